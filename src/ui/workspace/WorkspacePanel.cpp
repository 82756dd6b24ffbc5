/*
 * Lays out the screen of one case and keeps it in step with the manager's signals. A change of
 * save state chooses between the start text and the three-column body; a change of content
 * refreshes the header, the comment card and, when the mode differs, the history column. Both
 * signals carry a case id, and the panel ignores those of other cases. It keeps only the id and
 * asks the manager for the record each time, so a null record is handled at each use. The body is
 * built once and then hidden or shown, while the start text is deleted and made again.
 */
#include "ui/workspace/WorkspacePanel.h"

#include "session/WorkspaceManager.h"
#include "store/ConfigStore.h"
#include "ui/appearance/Appearance.h"
#include "ui/appearance/WorkspaceGlyphs.h"
#include "ui/common/PanelStyle.h"
#include "ui/timeline/CommentCard.h"
#include "ui/workspace/LargeursColonnes.h"
#include "ui/workspace/PlaceholderColumns.h"
#include "ui/workspace/ReleveDrop.h"
#include "ui/workspace/ReleveFiles.h"
#include "ui/workspace/ReleveImportDialog.h"
#include "ui/workspace/WorkspaceBody.h"
#include "ui/workspace/WorkspaceHeader.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QVBoxLayout>
#include <utility>

namespace ravelune::ui {

namespace {

constexpr int kMargin = 16;
constexpr int kGap = 12;
constexpr int kFriseGap = 10;
constexpr int kIconSize = 42;
// Used both as the label's fixed width and as the width its height is measured for; the two must
// agree or the text is cut or badly spaced.
constexpr int kTextWidth = 300;
constexpr qreal kTextPx = 13;
constexpr qreal kIconOpacity = 0.35;

// The faint table drawn above the text telling how to start.
class TableIcon final : public QWidget {
public:
    TableIcon(const Appearance& appearance, QWidget* parent)
        : QWidget(parent), m_appearance(appearance) {
        setFixedSize(kIconSize, kIconSize);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setOpacity(kIconOpacity);
        // The colour is read at each paint, so a new appearance shows at the next repaint. The
        // icon holds a reference to the appearance, which must outlive it.
        drawWorkspaceGlyph(painter, WorkspaceGlyph::Table, QRectF(rect()),
                           m_appearance.color(Token::Muted));
    }

private:
    const Appearance& m_appearance;
};

} // namespace

WorkspacePanel::WorkspacePanel(const PanelServices& services, store::WorkspaceRecord& ws,
                               QWidget* parent)
    : QWidget(parent), m_services(services),
      m_placeholders(placeholderColumns(services.manager, services.config)), m_wsId(ws.id),
      m_header(new WorkspaceHeader(services, ws.id, this)) {
    setObjectName(QStringLiteral("panneauDossier"));
    // Without this Qt would not send the panel the drag and drop events handled at the end of this
    // file.
    setAcceptDrops(true);
    // A statement dropped on one of the case's fields is imported, not pasted as its path.
    new ReleveDrop(*this, [this](const QStringList& files) {
        ReleveImportDialog::start(m_services, m_wsId, files, this);
    });
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    column->setSpacing(kGap);
    column->addWidget(m_header);

    store::WorkspaceManager& manager = services.manager;
    connect(&manager, &store::WorkspaceManager::saveStateChanged, this,
            &WorkspacePanel::followSaveState);
    connect(&manager, &store::WorkspaceManager::workspaceChanged, this,
            &WorkspacePanel::followContent);
    connect(&services.config, &store::ConfigStore::configChanged, m_header,
            &WorkspaceHeader::refresh);
    // Called last, under a header already in the layout. It gives the panel its first state
    // without waiting for a signal.
    showBodyOrStartHint();
}

WorkspacePanel::~WorkspacePanel() = default;

// Returns the widget without placing it; showBodyOrStartHint puts it in the layout. The equal
// stretches above and below keep the icon and the text in the middle of the height.
QWidget* WorkspacePanel::buildStartHint() {
    auto* startHint = new QWidget(this);
    startHint->setObjectName(QStringLiteral("attenteDossier"));
    auto* column = new QVBoxLayout(startHint);
    column->setSpacing(kGap);
    column->addStretch(1);
    column->addWidget(new TableIcon(m_services.appearance, startHint), 0, Qt::AlignHCenter);
    auto* text = new QLabel(startHint);
    text->setObjectName(QStringLiteral("texteAttente"));
    text->setTextFormat(Qt::RichText);
    text->setText(QStringLiteral(
        "<p style=\"line-height:160%\" align=\"center\">Saisissez une référence contrat pour "
        "charger un dossier existant,<br>ou une date d'effet pour démarrer une affaire "
        "nouvelle.</p>"));
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignCenter);
    // Wrapped text measures its height at its own width: give it the whole 300 px.
    text->setFixedWidth(kTextWidth);
    text->setProperty("tone", QStringLiteral("muted"));
    // The font size must be set before the height is measured below, since heightForWidth depends
    // on the font.
    setPixelSize(text, kTextPx);
    // In a centred layout the label gets its size hint, which does not follow the wrapping.
    text->setMinimumHeight(text->heightForWidth(kTextWidth));
    column->addWidget(text, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return startHint;
}

bool WorkspacePanel::isBodyShown() const {
    // isHidden tells the body's own state, where isVisible would also be false while the panel
    // itself is not on screen.
    return m_body && !m_body->isHidden();
}

QWidget* WorkspacePanel::columnOrPlaceholder(const ColumnFactory& factory,
                                             const ColumnFactory& placeholder,
                                             store::WorkspaceRecord& ws, QWidget* parent) {
    // A column whose factory is not set gets its placeholder, built with the same record and
    // parent.
    return (factory ? factory : placeholder)(ws, parent);
}

// Does nothing when the body exists or the case is gone, so it can be called at each save state.
// The mode the history form is built for is noted in m_builtForMoto, which followContent compares
// later.
void WorkspacePanel::buildBody() {
    store::WorkspaceRecord* ws = m_services.manager.getWs(m_wsId);
    if (m_body || !ws)
        return;
    const PanelColumns& colonnes = m_services.colonnes;
    m_body = new WorkspaceBody(m_services.appearance, m_services.largeurs, this);
    // Built in the order of the row, so that the Tab key goes from left to right.
    m_builtForMoto = ws->motoMode;
    m_body->setContent(WorkspaceBody::History,
                       columnOrPlaceholder(colonnes.history, m_placeholders.history, *ws,
                                           m_body->contentParent(WorkspaceBody::History)));
    m_body->setContent(WorkspaceBody::Periodes,
                       columnOrPlaceholder(colonnes.periodes, m_placeholders.periodes, *ws,
                                           m_body->contentParent(WorkspaceBody::Periodes)));
    auto* frise = new QWidget(m_body->contentParent(WorkspaceBody::Frise));
    frise->setObjectName(QStringLiteral("contenuColonne"));
    auto* stack = new QVBoxLayout(frise);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(kFriseGap);
    stack->addWidget(columnOrPlaceholder(colonnes.frise, m_placeholders.frise, *ws, frise));
    // The comment card comes from no factory: it is there even when the timeline above it is a
    // placeholder.
    m_commentaire = new CommentCard(m_services.appearance, m_services.manager, m_services.timers,
                                    m_wsId, m_services.clipboard, frise);
    stack->addWidget(m_commentaire);
    // Takes the spare height, so the timeline and the comment stay at the top.
    stack->addStretch(1);
    m_body->setContent(WorkspaceBody::Frise, frise);
    // The cast holds because the constructor installs a QVBoxLayout. The stretch of 1 gives the
    // body the height the header leaves.
    static_cast<QBoxLayout*>(layout())->addWidget(m_body, 1);
}

void WorkspacePanel::showBodyOrStartHint() {
    const store::WorkspaceRecord* ws = m_services.manager.getWs(m_wsId);
    // A missing record counts as empty. Any other state, Loading included, shows the body.
    const bool body = ws && ws->saveState != store::SaveState::Empty;
    if (body)
        buildBody();
    // The text telling how to start is made when a case has nothing to show, and goes once it
    // has: most cases are loaded soon after their tab opens and never empty again, and a case
    // emptied makes it again.
    if (!body && !m_pending) {
        m_pending = buildStartHint();
        // Index 1 is just under the header. For a case emptied after use, the header stays at 0,
        // the start text takes 1 and the hidden body moves to 2.
        static_cast<QBoxLayout*>(layout())->insertWidget(1, m_pending, 1);
    }
    // Deleting the widget also takes it out of the layout, and the exchange leaves m_pending null
    // so that a later emptying can make a new one.
    if (m_pending && body)
        delete std::exchange(m_pending, nullptr);
    if (m_pending)
        m_pending->setVisible(true);
    // The body is only hidden when the case is emptied: its columns stay built for the next
    // content.
    if (m_body)
        m_body->setVisible(body);
}

void WorkspacePanel::followSaveState(const QString& wsId) {
    if (wsId != m_wsId)
        return;
    m_header->followSaveState();
    showBodyOrStartHint();
}

void WorkspacePanel::followContent(const QString& wsId, store::WorkspaceSections sections) {
    if (wsId != m_wsId)
        return;
    // The header shows the reference, the date and the mode; "Effacer" follows any input.
    if (sections & (store::WorkspaceSection::Reference | store::WorkspaceSection::DateEffet |
                    store::WorkspaceSection::MotoMode))
        m_header->refresh();
    else
        m_header->refreshActions();
    // The header is updated before this test because it exists without a body; the rest concerns
    // the columns only.
    store::WorkspaceRecord* ws = m_services.manager.getWs(m_wsId);
    if (!ws || !m_body)
        return;
    // A change of the comment alone, for example, reaches refreshActions above and this refresh,
    // and leaves the history form in place.
    if (m_commentaire && sections & store::WorkspaceSection::Commentaire)
        m_commentaire->refresh();
    // The history form belongs to the mode: another mode, another form.
    if (ws->motoMode != m_builtForMoto) {
        m_builtForMoto = ws->motoMode;
        // Only the history column is replaced; the periods, the timeline and the comment card are
        // kept.
        m_body->setContent(WorkspaceBody::History,
                           columnOrPlaceholder(m_services.colonnes.history, m_placeholders.history,
                                               *ws, m_body->contentParent(WorkspaceBody::History)));
    }
}

void WorkspacePanel::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The shared widths are read once per run, when the first panel shows.
    m_services.largeurs.charger();
}

void WorkspacePanel::dragEnterEvent(QDragEnterEvent* event) {
    // One usable file among those dragged is enough. If the drag is not accepted here, Qt sends
    // neither moves nor a drop.
    if (event->mimeData()->hasUrls() && !releveFilesOf(event->mimeData()->urls()).isEmpty())
        event->acceptProposedAction();
}

void WorkspacePanel::dragMoveEvent(QDragMoveEvent* event) {
    // Qt asks again as the pointer moves, so the answer must match the one given on entering.
    if (event->mimeData()->hasUrls() && !releveFilesOf(event->mimeData()->urls()).isEmpty())
        event->acceptProposedAction();
}

void WorkspacePanel::dropEvent(QDropEvent* event) {
    const QStringList files = releveFilesOf(event->mimeData()->urls());
    // The files are filtered again, and only those releveFilesOf returns go to the import.
    if (files.isEmpty())
        return;
    event->acceptProposedAction();
    ReleveImportDialog::start(m_services, m_wsId, files, this);
}

} // namespace ravelune::ui
