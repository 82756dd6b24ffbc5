#include "ui/appearance/CommitField.h"

#include "rules/FormatsFR.h"
#include "ui/appearance/StyleProperty.h"

#include <QKeyEvent>
#include <QPainter>
#include <QTextBoundaryFinder>
#include <QValidator>
#include <algorithm>
#include <utility>
#include <vector>

namespace ravelune::ui {

namespace {

bool isRegionalIndicator(const QString& text, qsizetype i) {
    return i >= 0 && i + 1 < text.size() && text[i].isHighSurrogate() &&
           text[i + 1].isLowSurrogate() &&
           QChar::surrogateToUcs4(text[i], text[i + 1]) >= 0x1F1E6 &&
           QChar::surrogateToUcs4(text[i], text[i + 1]) <= 0x1F1FF;
}

// Where the text may be cut: the starts of its user-perceived characters, then its end. Qt 6.4
// pairs the regional indicators of a flag wrongly after an emoji ("🚗🇫🇷" gives three
// clusters): runs of them are cut after every second one here.
std::vector<qsizetype> characterBounds(const QString& text) {
    std::vector<qsizetype> bounds;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    for (qsizetype b = 0; b >= 0; b = finder.toNextBoundary()) {
        if (!isRegionalIndicator(text, b) || !isRegionalIndicator(text, b - 2))
            bounds.push_back(b);
    }
    for (qsizetype i = 0; i < text.size();) {
        if (!isRegionalIndicator(text, i)) {
            ++i;
            continue;
        }
        for (int count = 1; isRegionalIndicator(text, i); ++count) {
            i += 2;
            if (count % 2 == 0)
                bounds.push_back(i);
        }
    }
    std::sort(bounds.begin(), bounds.end());
    bounds.erase(std::unique(bounds.begin(), bounds.end()), bounds.end());
    return bounds;
}

// A bound on the UTF-16 units of one character as the broker sees it: an emoji sequence or a
// letter under several accents. Only text past this many units per character is cut unseen.
constexpr int kUnitsPerCharacter = 16;
// QLineEdit's own default length.
constexpr int kLineEditMaxLength = 32767;

} // namespace

// The field's text as a whole after each change, with the cursor where the change left it.
class CommitField::Input final : public QValidator {
public:
    using QValidator::QValidator;

    int maxCharacters = 0;
    bool upperCase = false;
    // Set when a validation changed the text: QLineEdit then sets the text anew, which forgets
    // that the broker modified it.
    mutable bool rewritten = false;

    State validate(QString& text, int& pos) const override {
        pos = std::clamp(pos, 0, static_cast<int>(text.size()));
        // Each side of the cursor is changed on its own, so that the cursor stays after the text
        // it followed even when a change alters the length ("ß" -> "SS", a dropped tab).
        const QString before = adapt(text.first(pos));
        const QString after = adapt(text.sliced(pos));
        QString result = before + after;
        int resultPos = static_cast<int>(before.size());
        limit(result, resultPos);
        if (result != text)
            rewritten = true;
        text = result;
        pos = resultPos;
        return Acceptable;
    }

private:
    QString adapt(const QString& part) const {
        const QString line = rules::FormatsFR::cleanLine(part);
        return upperCase ? line.toUpper() : line;
    }

    // Too many characters: the last ones before the cursor go, i.e. the end of what was just
    // typed or pasted, as QLineEdit itself would; whole characters only.
    void limit(QString& text, int& pos) const {
        if (maxCharacters <= 0 || text.size() <= maxCharacters)
            return;
        const std::vector<qsizetype> bounds = characterBounds(text);
        const auto characters = static_cast<qsizetype>(bounds.size()) - 1;
        const qsizetype excess = characters - maxCharacters;
        if (excess <= 0)
            return;
        // The first boundary at or after the cursor.
        qsizetype end = 0;
        while (bounds[static_cast<std::size_t>(end)] < pos)
            ++end;
        if (end < excess)
            end = characters; // nothing typed before the cursor to take back: the end goes
        const qsizetype from = bounds[static_cast<std::size_t>(end - excess)];
        const qsizetype to = bounds[static_cast<std::size_t>(end)];
        text.remove(from, to - from);
        pos = static_cast<int>(std::min<qsizetype>(pos, from));
    }
};

CommitField::CommitField(QWidget* parent) : QLineEdit(parent), m_input(new Input(this)) {
    // References, dates and short codes: no predictions, no automatic capitals.
    setInputMethodHints(Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
    setValidator(m_input);
    connect(this, &QLineEdit::textChanged, this, [this] {
        // A text the broker is typing stays theirs once adapted.
        if (std::exchange(m_input->rewritten, false) && hasFocus())
            setModified(true);
        // A value given while the broker is elsewhere (loaded, normalised on commit) is read
        // from its start, not scrolled to its end where QLineEdit leaves the cursor. What the
        // broker edits without the focus (a paste from the context menu) keeps its cursor.
        if (!hasFocus() && !isModified())
            setCursorPosition(0);
    });
    connect(this, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (!m_replacing)
            Q_EMIT typed(text);
    });
}

void CommitField::setMaxCharacters(int count) {
    m_input->maxCharacters = count;
    setMaxLength(count > 0 ? std::min(count * kUnitsPerCharacter, kLineEditMaxLength)
                           : kLineEditMaxLength);
    // Text already there is cut to the new length; an empty field has nothing to redo.
    if (!text().isEmpty())
        setText(text());
}

int CommitField::maxCharacters() const {
    return m_input->maxCharacters;
}

void CommitField::setUpperCase(bool upper) {
    m_input->upperCase = upper;
    if (!text().isEmpty())
        setText(text());
}

void CommitField::setMark(const char* mark, bool on) {
    // An unset mark reads as off: setting it off is no change.
    if (property(mark).toBool() != on)
        setStyleProperty(this, mark, on);
}

void CommitField::replaceText(const QString& value) {
    if (value == text())
        return;
    const bool replacing = std::exchange(m_replacing, true);
    selectAll();
    insert(value);
    m_replacing = replacing;
    // A value put back is read from its start.
    setCursorPosition(0);
}

void CommitField::setDraft(bool draft) {
    if (m_draft == draft)
        return;
    m_draft = draft;
    if (draft) {
        m_tipBeforeDraft = toolTip();
        setToolTip(QString::fromUtf8(kDraftTip));
    } else {
        setToolTip(m_tipBeforeDraft);
    }
    setStyleProperty(this, kDraft, draft);
    update();
}

void CommitField::setDraftColour(const QColor& colour) {
    if (m_draftColour == colour)
        return;
    m_draftColour = colour;
    if (m_draft)
        update();
}

void CommitField::paintEvent(QPaintEvent* event) {
    QLineEdit::paintEvent(event);
    if (!m_draft)
        return;
    QPainter painter(this);
    drawDraftUnderline(painter, rect(),
                       m_draftColour.isValid() ? m_draftColour
                                               : palette().color(QPalette::PlaceholderText));
}

QLine draftUnderline(const QRect& field) {
    constexpr int kInset = 6;
    constexpr int kAboveEdge = 2;
    const int y = field.bottom() - kAboveEdge;
    return {field.left() + kInset, y, field.right() - kInset, y};
}

void drawDraftUnderline(QPainter& painter, const QRect& field, const QColor& colour) {
    QPen pen(colour, 1);
    pen.setDashPattern({3, 2});
    pen.setCapStyle(Qt::FlatCap);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(pen);
    painter.drawLine(draftUnderline(field));
    painter.restore();
}

void CommitField::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        clearFocus();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void CommitField::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // A context menu of the field takes the focus only for a moment: the edit goes on.
    if (event->reason() == Qt::PopupFocusReason)
        return;
    // A field left shows the start of its text, as it was before the broker typed at its end;
    // one left only for another window keeps its cursor, which the broker comes back to.
    if (event->reason() != Qt::ActiveWindowFocusReason)
        setCursorPosition(0);
    // What the field shows is committed now: no longer a draft.
    setDraft(false);
    Q_EMIT committed();
}

} // namespace ravelune::ui
