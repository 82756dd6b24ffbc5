/*
 * Ties the text typed in one line to one key of a case's record and draws the state of that pair.
 * User edits go through onEdited to the corrections editor, a commit goes through leave, and
 * refresh brings the stored value back. These paths and setVigil end in applyLook, which derives
 * one Look from the text and the warning. That Look then drives the style property, the
 * placeholder and the halo, so m_look has to be current before any of them is updated.
 */
#include "ui/history/CorrInput.h"

#include "session/WorkspaceManager.h"
#include "ui/appearance/Appearance.h"
#include "ui/appearance/ColorMath.h"
#include "ui/appearance/StyleProperty.h"
#include "ui/common/PanelStyle.h"
#include "ui/history/CorrLengths.h"
#include "ui/history/HistoryStyle.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

namespace ravelune::ui {

namespace st = historyStyle;

namespace {

constexpr qreal kHaloOpacity = 0.3;
constexpr qreal kOuterRadius = 8;

// The strings are the values the style sheet matches on. Plain gives a null string, which matches
// none of the three.
QString lookName(CorrInput::Look look) {
    switch (look) {
    case CorrInput::Look::Value:
        return QStringLiteral("valeur");
    case CorrInput::Look::Amber:
        return QStringLiteral("amber");
    case CorrInput::Look::Red:
        return QStringLiteral("red");
    case CorrInput::Look::Plain:
        break;
    }
    return QString();
}

} // namespace

CorrInput::CorrInput(const Appearance& appearance, CorrBinding binding, const QString& placeholder,
                     store::CorrKind kind, QWidget* parent)
    : CommitField(parent), m_appearance(appearance), m_binding(std::move(binding)),
      m_placeholder(placeholder), m_kind(kind) {
    // The binding parameter has been moved from by now, so the key is read from the member.
    setObjectName(QString::fromLatin1(m_binding.key));
    setProperty("corr", true);
    setFixedHeight(st::kRowHeight);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    setPixelSize(this, st::kControlPx);
    setPlaceholderText(placeholder);
    setMaxCharacters(corrMaxCharacters(m_binding.key, kind));
    // textEdited is emitted for user edits but not for setText, so showing a stored value in
    // refresh does not write it back.
    connect(this, &QLineEdit::textEdited, this, &CorrInput::onEdited);
    connect(this, &CommitField::committed, this, &CorrInput::leave);
    // The warning colour sits in the widget's palette and the halo is painted from the tokens, so
    // a new appearance needs both steps.
    connect(&appearance, &Appearance::changed, this, [this] {
        applyPlaceholderColour();
        update();
    });
}

void CorrInput::refresh(const store::WorkspaceRecord& ws) {
    // Both conditions are needed: a focused field with no edit still follows the record, and an
    // edited one does so once the focus is gone.
    if (!(hasFocus() && isModified())) {
        const QString stored = store::CorrectionsEditor::value(ws, m_binding.key);
        // setText moves the cursor to the end and drops the undo history, so it is skipped when
        // the text already matches.
        if (text() != stored)
            setText(stored);
        setModified(false);
    }
    applyLook();
}

void CorrInput::setVigil(const std::optional<rules::Vigil>& vigil) {
    if (vigil == m_vigil)
        return;
    m_vigil = vigil;
    applyLook();
}

void CorrInput::onEdited(const QString& text) {
    if (store::WorkspaceRecord* ws = m_binding.ws())
        m_binding.editor.setInput(*ws, m_binding.key, text);
    applyLook();
}

// Surrounding spaces alone cause no rewrite, because the normalised value is compared with the
// trimmed text.
void CorrInput::leave() {
    const QString normalised = store::CorrectionsEditor::normalizeValue(text(), m_kind);
    if (normalised != text().trimmed()) {
        replaceText(normalised);
        if (store::WorkspaceRecord* ws = m_binding.ws())
            m_binding.editor.setInput(*ws, m_binding.key, normalised);
    }
    // With the flag cleared, refresh may replace the text even if the field still has the focus.
    setModified(false);
    applyLook();
}

// Text wins over a warning, and spaces count as empty. For example, "  " with a Red warning gives
// Look::Red, while "7 CV" with the same warning gives Look::Value.
void CorrInput::applyLook() {
    const bool filled = !text().trimmed().isEmpty();
    Look look = Look::Plain;
    if (filled)
        look = Look::Value;
    else if (m_vigil)
        look = m_vigil->level == rules::VigilLevel::Red ? Look::Red : Look::Amber;
    const bool warned = look == Look::Amber || look == Look::Red;
    // Built from the original placeholder each time, so the prefix cannot pile up over repeated
    // calls.
    const QString placeholder = warned ? QStringLiteral("⚠ ") + m_placeholder : m_placeholder;
    if (placeholderText() != placeholder)
        setPlaceholderText(placeholder);
    if (look == m_look)
        return;
    // Set before restyling, because changeEvent and applyPlaceholderColour read it.
    m_look = look;
    setStyleProperty(this, "etat", lookName(look));
    applyPlaceholderColour();
    update();
}

void CorrInput::applyPlaceholderColour() {
    // The sheet draws the placeholder at half the text's opacity; a warning draws it in full.
    if (m_look != Look::Amber && m_look != Look::Red)
        return;
    const QColor colour = st::vigilColour(m_appearance.tokens(), m_vigil);
    // setPalette sends a PaletteChange, which leads back here through changeEvent; this comparison
    // ends that loop.
    if (palette().color(QPalette::PlaceholderText) == colour)
        return;
    QPalette withColour = palette();
    withColour.setColor(QPalette::PlaceholderText, colour);
    setPalette(withColour);
}

void CorrInput::changeEvent(QEvent* event) {
    CommitField::changeEvent(event);
    // The style sheet sets the palette again at each polish.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        applyPlaceholderColour();
}

void CorrInput::paintEvent(QPaintEvent* event) {
    const bool warned = m_look == Look::Amber || m_look == Look::Red;
    // A warning shows its halo with or without the focus, a stored value only with it, and a plain
    // field has none.
    if (warned || (m_look == Look::Value && hasFocus())) {
        const QColor colour = warned ? st::vigilColour(m_appearance.tokens(), m_vigil)
                                     : m_appearance.color(Token::Amber);
        // A ring in the room kept around the frame.
        const QRectF outer = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        const QRectF inner = QRectF(rect()).adjusted(st::kHalo, st::kHalo, -st::kHalo, -st::kHalo);
        // The path keeps its default odd-even fill, so the inner rectangle cuts a hole in the
        // outer one and only the band between them is filled.
        QPainterPath ring;
        ring.addRoundedRect(outer, kOuterRadius, kOuterRadius);
        ring.addRoundedRect(inner, kOuterRadius - st::kHalo, kOuterRadius - st::kHalo);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(ring, colors::withAlpha(colour, kHaloOpacity));
    }
    // The field is drawn last, over the halo.
    CommitField::paintEvent(event);
}

} // namespace ravelune::ui
