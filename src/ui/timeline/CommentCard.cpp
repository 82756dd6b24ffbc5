/*
 * Shows one case's comment in an editable card and passes each edit on to the comment editor,
 * which works on the workspace record. The record is looked up by its id at each use, and an
 * action does nothing when the manager yields none. Text flows from the record to the area in
 * refresh, and back in onEdited, except while the area is read only because the stored text is
 * over the limit. The counter, notice, shorten button and copy confirmation are created on first
 * need, and each finds its place among those already there, so they can appear in whatever order.
 */
#include "ui/timeline/CommentCard.h"

#include "session/CommentaireEditor.h"
#include "session/WorkspaceManager.h"
#include "store/CommentaireLimit.h"
#include "ui/appearance/Appearance.h"
#include "ui/appearance/CardShadow.h"
#include "ui/appearance/ColorMath.h"
#include "ui/appearance/StyleProperty.h"
#include "ui/appearance/WorkspaceGlyphs.h"
#include "ui/common/PanelStyle.h"
#include "ui/timeline/GrowingTextEdit.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <utility>

namespace ravelune::ui {

namespace {

constexpr int kMarginTop = 10;
constexpr int kMarginSide = 14;
constexpr int kMarginBottom = 12;
constexpr int kGap = 7;
constexpr int kButton = 26;
constexpr int kMinLines = 2;
constexpr int kMinHeight = 46;
constexpr qreal kTextPx = 12.5;
constexpr qreal kConfirmationPx = 11;
constexpr int kLineHeight = 150;
constexpr qreal kHintOpacity = 0.6;

namespace limit = store::commentaireLimit;

// Yields false when there is no clipboard, or when what it holds afterwards differs from the text,
// so that the card confirms only a copy that took place.
bool systemClipboard(const QString& text) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return false;
    clipboard->setText(text);
    // Read back: a clipboard held by another program may refuse the text silently.
    return clipboard->text() == text;
}

} // namespace

CommentCard::CommentCard(const Appearance& appearance, store::WorkspaceManager& manager,
                         store::TimerScheduler& timers, const QString& wsId, Clipboard clipboard,
                         QWidget* parent)
    : QFrame(parent), m_appearance(appearance), m_manager(manager), m_editor(manager),
      m_timers(timers), m_wsId(wsId),
      m_clipboard(clipboard ? std::move(clipboard) : Clipboard(systemClipboard)),
      m_edit(new GrowingTextEdit(kMinLines, kMinHeight, this)),
      m_copyButton(new QPushButton(this)) {
    setObjectName(QStringLiteral("carteCommentaire"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(kMarginSide, kMarginTop, kMarginSide, kMarginBottom);
    m_column->setSpacing(kGap);

    m_header = new QHBoxLayout;
    m_header->setSpacing(kGap);
    auto* title = new QLabel(QStringLiteral("Commentaire"), this);
    styleFieldLabel(title);
    m_header->addWidget(title);
    m_header->addStretch(1);
    m_copyButton->setObjectName(QStringLiteral("boutonCopier"));
    m_copyButton->setFixedSize(kButton, kButton);
    m_copyButton->setToolTip(QStringLiteral("Copier le commentaire"));
    m_copyButton->setAccessibleName(QStringLiteral("Copier le commentaire"));
    m_copyButton->setCursor(Qt::PointingHandCursor);
    m_header->addWidget(m_copyButton);
    m_column->addLayout(m_header);

    m_edit->setObjectName(QStringLiteral("zoneCommentaire"));
    m_edit->setHint(QStringLiteral("MV // dmd RI supp X / X // PC XX/XX/XX // reste ok"));
    setPixelSize(m_edit, kTextPx);
    m_edit->setLineHeight(kLineHeight);
    m_edit->setMaxLength(limit::kMax);
    m_column->addWidget(m_edit);

    connect(m_edit, &QTextEdit::textChanged, this, &CommentCard::onEdited);
    connect(m_edit, &GrowingTextEdit::focusLost, this, &CommentCard::leave);
    connect(m_edit, &GrowingTextEdit::inputCut, this, [this] { setNotice(limit::cutNotice()); });
    connect(m_edit, &GrowingTextEdit::inputRefused, this,
            [this] { setNotice(limit::fullNotice()); });
    connect(m_copyButton, &QPushButton::clicked, this, &CommentCard::copy);
    new CardShadow(*this, appearance, kCardRadius);
    connect(&appearance, &Appearance::changed, this, &CommentCard::applyColors);
    applyColors();
    refresh();
}

// The pending callback captures this card, so it must not fire once the card is gone.
CommentCard::~CommentCard() {
    if (m_timer != 0)
        m_timers.cancel(m_timer);
}

QLabel* CommentCard::confirmation() {
    if (!m_confirmation) {
        m_confirmation = new QLabel(QStringLiteral("Copié !"), this);
        m_confirmation->setObjectName(QStringLiteral("copieConfirmee"));
        setPixelSize(m_confirmation, kConfirmationPx, QFont::Bold);
        m_confirmation->hide();
        // Inserted directly before the copy button, hence after a counter made earlier: the row
        // reads counter, confirmation, button whichever label came first.
        m_header->insertWidget(m_header->indexOf(m_copyButton), m_confirmation);
    }
    return m_confirmation;
}

QLabel* CommentCard::counter() {
    if (!m_counter) {
        m_counter = new QLabel(this);
        m_counter->setObjectName(QStringLiteral("compteurCommentaire"));
        setPixelSize(m_counter, kConfirmationPx);
        m_counter->hide();
        // With a confirmation already in the row, the counter goes before it, which gives the same
        // order as when the counter is made first.
        QWidget* after = m_confirmation ? static_cast<QWidget*>(m_confirmation) : m_copyButton;
        m_header->insertWidget(m_header->indexOf(after), m_counter);
    }
    return m_counter;
}

// Above the text, beside the counter: a full comment is taller than the column.
QLabel* CommentCard::notice() {
    if (!m_notice) {
        m_notice = new QLabel(this);
        m_notice->setObjectName(QStringLiteral("avisCommentaire"));
        m_notice->setWordWrap(true);
        setPixelSize(m_notice, kConfirmationPx);
        m_notice->hide();
        // The notice goes above the shorten button when there is one. A button made later is
        // inserted directly above the text, so it still ends up under the notice.
        QWidget* after = m_shortenButton ? static_cast<QWidget*>(m_shortenButton) : m_edit;
        m_column->insertWidget(m_column->indexOf(after), m_notice);
    }
    return m_notice;
}

// Every save of such a case writes the whole text again: the way back to quick typing.
QPushButton* CommentCard::shortenButton() {
    if (!m_shortenButton) {
        m_shortenButton = new QPushButton(limit::shortenLabel(), this);
        m_shortenButton->setObjectName(QStringLiteral("boutonRaccourcir"));
        m_shortenButton->setToolTip(limit::shortenHint());
        m_shortenButton->setCursor(Qt::PointingHandCursor);
        m_shortenButton->hide();
        m_column->insertWidget(m_column->indexOf(m_edit), m_shortenButton, 0, Qt::AlignLeft);
        // Where the card made with it had it: after the copy button.
        QWidget::setTabOrder(m_copyButton, m_shortenButton);
        connect(m_shortenButton, &QPushButton::clicked, this, [this] {
            if (store::WorkspaceRecord* workspace = ws();
                workspace && m_editor.shorten(*workspace)) {
                // Shows the record's new text and decides again whether the button and the
                // read-only state still apply. The focus then goes to the text, since the button
                // just clicked may have been hidden.
                refresh();
                m_edit->setFocus(Qt::OtherFocusReason);
            }
        });
    }
    return m_shortenButton;
}

store::WorkspaceRecord* CommentCard::ws() const {
    return m_manager.getWs(m_wsId);
}

// Brings the whole card in line with the record: text, read-only state, notice, shorten button and
// counter. The card is left as it is when the case is not found.
void CommentCard::refresh() {
    const store::WorkspaceRecord* workspace = ws();
    if (!workspace)
        return;
    const QString text = store::CommentaireEditor::commentaire(*workspace);
    // An earlier version let longer comments in: laying one out whole would hold the window
    // (and every start that shows it). Its start is shown; the store keeps it whole, since
    // nothing here writes a text the broker did not edit.
    const bool tooLong = text.size() > limit::kMax;
    // Set before the text is replaced: onEdited ignores a read-only area, so the partial text put
    // in on the next line cannot be saved over the whole comment.
    m_edit->setReadOnly(tooLong);
    m_edit->replaceText(tooLong ? text.left(limit::fittingLength(text, limit::kMax)) : text);
    setNotice(tooLong ? limit::tooLongNotice(text.size()) : QString());
    const bool canShorten = store::CommentaireEditor::canShorten(*workspace);
    // An existing button must also be updated when shortening is no longer possible; otherwise
    // none is created just to be hidden.
    if (canShorten || m_shortenButton)
        shortenButton()->setVisible(canShorten);
    // For a comment shown in part the notice receives the full length, so the counter is given 0
    // instead of a second figure.
    showLength(tooLong ? 0 : text.size());
}

// Runs at each change of the text and hands the whole text to the editor, not just the difference.
void CommentCard::onEdited() {
    store::WorkspaceRecord* workspace = ws();
    if (!workspace || m_edit->isReadOnly())
        return;
    const QString text = m_edit->toPlainText();
    m_editor.setCommentaire(*workspace, text);
    showLength(text.size());
    // The notice of a cut or refused input lasts while the comment is full.
    if (text.size() < limit::kMax)
        setNotice(QString());
}

// The label is created only once the length reaches the threshold. The second test is on the label
// itself, so that one made earlier is hidden again when the text gets shorter.
void CommentCard::showLength(qsizetype length) {
    const bool near = length >= limit::kCounterFrom;
    if (near)
        counter()->setText(limit::counterText(length));
    if (m_counter)
        m_counter->setVisible(near);
}

void CommentCard::setNotice(const QString& text) {
    // Clearing a notice that was never shown must not create its label; onEdited comes here at
    // nearly every key.
    if (text.isEmpty() && !m_notice)
        return;
    notice()->setText(text);
    m_notice->setVisible(!text.isEmpty());
}

void CommentCard::leave() {
    if (store::WorkspaceRecord* workspace = ws())
        m_editor.leave(*workspace);
}

// Takes the text from the record and not from the area, so a comment shown only in part is still
// copied whole. A blank text or a refused copy leaves the confirmation as it was.
void CommentCard::copy() {
    const store::WorkspaceRecord* workspace = ws();
    if (!workspace)
        return;
    const QString text = store::CommentaireEditor::commentaire(*workspace).trimmed();
    if (text.isEmpty() || !m_clipboard(text))
        return;
    setCopied(true);
    // A second copy starts the delay again: with copies at 0 and 1000 ms, the confirmation goes at
    // 2800 ms, not at 1800 ms.
    if (m_timer != 0)
        m_timers.cancel(m_timer);
    m_timer = m_timers.start(kCopyConfirmMs, [this] {
        // This timer has fired, so its id is forgotten before anything else could try to cancel
        // it.
        m_timer = 0;
        setCopied(false);
    });
}

void CommentCard::setCopied(bool copied) {
    m_copied = copied;
    // As with the other optional labels, hiding does not create it. The button's icon and its
    // "copie" style property change along with the label.
    if (copied || m_confirmation)
        confirmation()->setVisible(copied);
    setStyleProperty(m_copyButton, "copie", copied);
    applyColors();
}

// Serves both a change of appearance and a change of the copied state, since the icon's glyph and
// colour depend on the two together.
void CommentCard::applyColors() {
    const QColor muted = m_appearance.color(Token::Muted);
    m_copyButton->setIcon(
        m_copied ? workspaceGlyphIcon(WorkspaceGlyph::Check, m_appearance.color(Token::Green))
                 : workspaceGlyphIcon(WorkspaceGlyph::Copy, muted));
    m_edit->setHintColor(colors::withAlpha(muted, kHintOpacity));
}

} // namespace ravelune::ui
