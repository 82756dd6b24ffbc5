/*
 * Takes a list of statements one at a time through reading, review and import. readNext() moves to
 * the next file and starts the job; its result leads either to a reason for failure or to a list
 * of values to tick, and importing or cancelling comes back to readNext(), which closes after the
 * last file. setStage() decides what is visible and what the cancel button says. The case is
 * looked up by id at each step because it may close in the meantime, which also closes the dialog.
 */
#include "ui/workspace/ReleveImportDialog.h"

#include "session/ReleveImportEditor.h"
#include "session/ReleveReadJob.h"
#include "session/WorkspaceManager.h"
#include "store/ConfigStore.h"
#include "ui/appearance/Appearance.h"
#include "ui/appearance/StyleSheet.h"
#include "ui/common/DialogParts.h"
#include "ui/workspace/Logging.h"
#include "ui/workspace/ReleveReview.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

namespace ravelune::ui {

namespace {

constexpr ModalLayer::Look kLook{Token::OverlayStrong, 900, 24, 20, 14};
// Room the card keeps around the list of values for its title, messages and buttons.
constexpr int kCardChrome = 300;
// Floor for the list in a low window: at 400 pixels high, 400 - 300 leaves 100, so 160 is used.
constexpr int kMinListHeight = 160;

// Names between @ signs are replaced with the current tokens by restyle(). The # selectors rely on
// the object names given to the widgets, so a renamed widget loses its look.
constexpr char kSheet[] = R"(
QLabel#releveNote { color: @amber@; background: @amberBg@; border: 1px solid @amber@;
  border-radius: 8px; padding: 8px 10px; font-weight: 600; }
QLabel#releveRaison { color: @red@; background: @redBg@; border-radius: 8px; padding: 8px 10px;
  font-weight: 600; }
QLabel#releveCrop { background: @bg@; border: 1px solid @border@; border-radius: 6px; }
QLabel#releveValeur { font-weight: 600; }
QLabel[tone="amber"] { color: @amber@; }
QScrollArea#releveListe { background: transparent; border: none; }
QWidget#releveReview { background: transparent; }
QProgressBar#releveProgression { background: @bg@; border: 1px solid @border@; border-radius: 6px;
  min-height: 12px; max-height: 12px; text-align: center; color: transparent; }
QProgressBar#releveProgression::chunk { background: @accent@; border-radius: 5px; }
)";

QString capitalised(const QString& text) {
    return text.isEmpty() ? text : text.left(1).toUpper() + text.mid(1);
}

} // namespace

// Returns null for an empty list, so the constructor, which starts reading at once, has a file to
// read. The dialog deletes itself on closing, so a caller shouldn't keep the bare pointer.
ReleveImportDialog* ReleveImportDialog::start(const PanelServices& services, const QString& wsId,
                                              const QStringList& files, QWidget* inside) {
    if (files.isEmpty())
        return nullptr;
    auto* dialog = new ReleveImportDialog(services, wsId, files, ModalLayer::hostFor(inside));
    dialog->open();
    return dialog;
}

ReleveImportDialog::ReleveImportDialog(const PanelServices& services, const QString& wsId,
                                       QStringList files, QWidget* window)
    : ModalLayer(services.appearance, kLook, window), m_services(services), m_wsId(wsId),
      m_files(std::move(files)),
      m_job(new store::ReleveReadJob(services.timers, {.program = services.releveProgram}, this)),
      m_title(makeDialogTitle(card())), m_message(makeDialogMessage(card())),
      m_note(new QLabel(card())), m_reason(new QLabel(card())),
      m_progress(new QProgressBar(card())), m_scroll(new QScrollArea(card())),
      m_cancel(makeDialogButton(QStringLiteral("Annuler"), ButtonRole::Secondary,
                                QStringLiteral("releveAnnuler"), card())),
      m_import(makeDialogButton(QStringLiteral("Importer la sélection"), ButtonRole::Primary,
                                QStringLiteral("releveImporter"), card())) {
    setObjectName(QStringLiteral("releveDialog"));
    setAttribute(Qt::WA_DeleteOnClose);
    m_note->setObjectName(QStringLiteral("releveNote"));
    m_note->setWordWrap(true);
    m_reason->setObjectName(QStringLiteral("releveRaison"));
    m_reason->setWordWrap(true);
    // The reason comes from the reader, so it is shown literally, without being taken for rich
    // text.
    m_reason->setTextFormat(Qt::PlainText);
    m_progress->setObjectName(QStringLiteral("releveProgression"));
    m_progress->setAccessibleName(QStringLiteral("Lecture du relevé"));
    m_scroll->setObjectName(QStringLiteral("releveListe"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Keeps the scroll area out of the Tab order, which goes through its ticks instead.
    m_scroll->setFocusPolicy(Qt::NoFocus);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_import);
    cardLayout()->addWidget(m_title);
    cardLayout()->addWidget(m_message);
    cardLayout()->addWidget(m_note);
    cardLayout()->addWidget(m_reason);
    cardLayout()->addWidget(m_progress);
    cardLayout()->addWidget(m_scroll, 1);
    cardLayout()->addLayout(buttons);
    restyle();

    connect(m_job, &store::ReleveReadJob::progressed, this, &ReleveImportDialog::showProgress);
    connect(m_job, &store::ReleveReadJob::finished, this, &ReleveImportDialog::showResult);
    // A cancelled job leads on to the next file rather than to the end of the dialog.
    connect(m_job, &store::ReleveReadJob::cancelled, this, &ReleveImportDialog::readNext);
    connect(m_cancel, &QPushButton::clicked, this, &ReleveImportDialog::cancel);
    connect(m_import, &QPushButton::clicked, this, &ReleveImportDialog::importSelection);
    connect(this, &ModalLayer::escapePressed, this, &ReleveImportDialog::cancel);
    connect(&services.appearance, &Appearance::changed, this, &ReleveImportDialog::restyle);
    // The case may close while its statement is read (another window's eviction, a shortcut).
    connect(&services.manager, &store::WorkspaceManager::workspacesChanged, this, [this] {
        if (!m_services.manager.getWs(m_wsId))
            close();
    });
    readNext();
}

ReleveImportDialog::~ReleveImportDialog() = default;

void ReleveImportDialog::restyle() {
    setStyleSheet(fillStyleSheet(QLatin1String(kSheet), m_services.appearance.tokens()));
}

// Builds for example "a.pdf · relevé 1 sur 3 · page 2 sur 5"; the middle part is left out for a
// single file and the last one when extra is empty.
QString ReleveImportDialog::fileLine(const QString& extra) const {
    QString line = QFileInfo(m_files.value(m_current)).fileName();
    if (m_files.size() > 1)
        line += QStringLiteral(" · relevé %1 sur %2").arg(m_current + 1).arg(m_files.size());
    if (!extra.isEmpty())
        line += QStringLiteral(" · ") + extra;
    return line;
}

void ReleveImportDialog::readNext() {
    // The index moves before it is used, so each call consumes one file, whatever became of the
    // previous one.
    if (++m_current >= m_files.size()) {
        close();
        return;
    }
    setStage(Stage::Reading);
    m_title->setText(QStringLiteral("Lecture du relevé…"));
    m_message->setText(fileLine());
    // Until the reader tells its pages, the bar only says that it works.
    m_progress->setRange(0, 0);
    // Started last, so the texts and the stage are already those of this file when the job
    // reports.
    m_job->start(m_files[m_current]);
}

void ReleveImportDialog::showProgress(int page, int pages) {
    // A real maximum takes the bar out of its busy state.
    m_progress->setRange(0, pages);
    m_progress->setValue(page);
    m_message->setText(fileLine(QStringLiteral("page %1 sur %2").arg(page).arg(pages)));
}

void ReleveImportDialog::showResult(const store::ReleveLu& releve) {
    if (!releve.ok) {
        qCInfo(lcWorkspaceScreen, "statement not read for %s", qPrintable(m_wsId));
        setStage(Stage::Failed);
        m_title->setText(QStringLiteral("Relevé non lu"));
        m_message->setText(fileLine());
        // The reader's message has its first letter raised and a full stop added: "fichier
        // illisible" becomes "Fichier illisible."
        m_reason->setText(capitalised(releve.error) + u'.');
        return;
    }
    showReview(releve);
}

void ReleveImportDialog::showReview(const store::ReleveLu& releve) {
    const store::WorkspaceRecord* ws = m_services.manager.getWs(m_wsId);
    if (!ws) {
        close();
        return;
    }
    const store::releveImport::Plan plan = store::releveImport::planImport(releve, *ws);
    const QString dated =
        plan.dateReleve.isEmpty() ? QString() : QStringLiteral("établi le ") + plan.dateReleve;
    m_message->setText(fileLine(dated));
    // Must be set before setStage(), which shows the note only when it has text.
    m_note->setText(plan.note);
    if (!plan.hasAnything()) {
        setStage(Stage::NothingFound);
        m_title->setText(QStringLiteral("Relevé sans valeur lisible"));
        m_reason->setText(QStringLiteral("Aucune valeur n'a été trouvée dans ce relevé."));
        return;
    }
    // The review of an earlier statement goes first; setWidget() then gives the new one to the
    // scroll area.
    delete m_review;
    m_review = new ReleveReview(m_services.appearance, plan, releve);
    m_scroll->setWidget(m_review);
    // As high as the list at the card's width (its texts wrap), within the window.
    const int room = std::max(kMinListHeight, parentWidget()->height() - kCardChrome);
    // The card is limited by its own maximum or by the window less both margins, and the list gets
    // what remains inside the padding.
    const int width = std::min(kLook.maxWidth, parentWidget()->width() - 2 * kLook.layerMargin) -
                      2 * kLook.padding;
    const int listHeight = m_review->hasHeightForWidth() ? m_review->heightForWidth(width)
                                                         : m_review->sizeHint().height();
    const int wanted = listHeight + 2 * m_scroll->frameWidth() + 2;
    // In a window 800 high, room is 500: a list wanting 350 gets 350 and no bar, while one wanting
    // 700 gets 500 and scrolls.
    m_scroll->setMinimumHeight(std::min(wanted, room));
    // A list that fits shows no scroll bar, not even while the card takes its height.
    m_scroll->setVerticalScrollBarPolicy(wanted > room ? Qt::ScrollBarAsNeeded
                                                       : Qt::ScrollBarAlwaysOff);
    connect(m_review, &ReleveReview::tickedChanged, this,
            [this](int count) { m_import->setEnabled(count > 0); });
    setStage(Stage::Review);
    m_title->setText(QStringLiteral("Relevé d'information"));
    // The signal only tells of later changes, so the state for the ticks set by the plan is worked
    // out here.
    m_import->setEnabled(m_review->plan().tickedCount() > 0);
    const auto& ticks = m_review->ticks();
    // Tab goes as the eye reads: the ticks from the top, then the buttons left to right.
    QWidget* previous = nullptr;
    for (QWidget* next : ticks) {
        if (previous)
            setTabOrder(previous, next);
        previous = next;
    }
    if (previous)
        setTabOrder(previous, m_cancel);
    setTabOrder(m_cancel, m_import);
    // A disabled tick can't take the focus, so the first enabled one is sought; with none, the
    // focus goes to the cancel button.
    const auto first =
        std::find_if(ticks.begin(), ticks.end(), [](QCheckBox* tick) { return tick->isEnabled(); });
    QWidget* focus = first != ticks.end() ? static_cast<QWidget*>(*first) : m_cancel;
    focus->setFocus(Qt::TabFocusReason);
}

// Call it once the note's text is set, and for a review once the list is in the scroll area,
// because the visibility and the card's height are worked out from them.
void ReleveImportDialog::setStage(Stage stage) {
    m_stage = stage;
    const bool review = stage == Stage::Review;
    m_progress->setVisible(stage == Stage::Reading);
    m_reason->setVisible(stage == Stage::Failed || stage == Stage::NothingFound);
    m_note->setVisible((review || stage == Stage::NothingFound) && !m_note->text().isEmpty());
    m_scroll->setVisible(review);
    m_import->setVisible(review);
    const bool last = m_current + 1 >= m_files.size();
    // After a failure the button tells what comes next. With three files, index 1 gives "Relevé
    // suivant" and index 2 gives "Fermer"; both run cancel().
    m_cancel->setText(stage == Stage::Reading || review ? QStringLiteral("Annuler")
                      : last                            ? QStringLiteral("Fermer")
                                                        : QStringLiteral("Relevé suivant"));
    // Outside the review the list is destroyed and its minimum height released, or the card would
    // stay as high as the last list. The focus then goes to the button that is still visible,
    // since it may have been on a deleted tick.
    if (!review) {
        delete m_review;
        m_review = nullptr;
        m_scroll->setMinimumHeight(0);
        if (stage != Stage::Reading)
            m_cancel->setFocus(Qt::OtherFocusReason);
    }
    if (stage == Stage::Reading) {
        m_note->clear();
        m_cancel->setFocus(Qt::OtherFocusReason);
    }
    // The card is as high as what it shows.
    QResizeEvent same(size(), size());
    // Called directly because resizing to the same size would send no event, and the card would
    // not be laid out again.
    resizeEvent(&same);
}

void ReleveImportDialog::cancel() {
    // Returning here matters: the job's cancelled signal calls readNext(), and calling it here as
    // well would skip a file.
    if (m_job->isRunning()) {
        // The next statement is read once this one's process has ended.
        m_job->cancel();
        return;
    }
    readNext();
}

void ReleveImportDialog::importSelection() {
    // Looked up again, since the review may have been open for a long time and the record found
    // then may be gone.
    store::WorkspaceRecord* ws = m_services.manager.getWs(m_wsId);
    if (!ws || !m_review) {
        close();
        return;
    }
    // The duration is read from the configuration when the rule asks for it, not copied
    // beforehand.
    const store::ReleveImportEditor editor(m_services.manager,
                                           rules::DureesFrise([&config = m_services.config] {
                                               return config.cfgFrise().reliquatJours;
                                           }));
    const int count = editor.apply(*ws, m_review->plan());
    // Emitted before readNext(), which may close the dialog if this was the last file.
    Q_EMIT imported(count);
    readNext();
}

} // namespace ravelune::ui
