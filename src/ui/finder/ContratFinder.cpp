#include "ui/finder/ContratFinder.h"

#include "session/WorkspaceManager.h"
#include "store/ContratIndexWorker.h"
#include "store/ContratSearch.h"
#include "store/ContratStore.h"
#include "store/LocalStores.h"
#include "store/StoreError.h"
#include "ui/appearance/Appearance.h"
#include "ui/appearance/StyleSheet.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>

namespace ravelune::ui {
namespace {

// Short enough to be read whole in the field at the smallest window; what the field is for is
// said by its tooltip and its accessible name.
constexpr char kPlaceholder[] = "Référence, nom ou immatriculation…";

constexpr char kSheet[] = R"(
QLineEdit#caseSearchField { background: @bg@; color: @text@; border: 1px solid @border2@;
  border-radius: 8px; padding: 4px 10px; }
QLineEdit#caseSearchField:focus { border-color: @accent@; }
QListWidget#caseSearchResults { background: @card@; color: @text@; border: 1px solid @border2@;
  border-radius: 8px; padding: 4px; outline: none; }
QListWidget#caseSearchResults::item { padding: 6px 8px; border-radius: 6px; }
QListWidget#caseSearchResults::item:selected { background: @accentBg@; color: @text@; }
QListWidget#caseSearchResults::item:disabled { color: @muted@; }
)";

// Rows that are not a case (no match, the search unavailable) carry no reference.
constexpr int kReferenceRole = Qt::UserRole;

} // namespace

ContratFinder::ContratFinder(Appearance& appearance, store::LocalStores& stores, QWidget* parent)
    : QWidget(parent), m_appearance(appearance), m_stores(stores), m_field(new QLineEdit(this)) {
    setObjectName(QStringLiteral("caseFinder"));
    m_field->setObjectName(QStringLiteral("caseSearchField"));
    m_field->setPlaceholderText(QString::fromUtf8(kPlaceholder));
    m_field->setAccessibleName(QStringLiteral("Rechercher un dossier"));
    m_field->setToolTip(QStringLiteral("Rechercher un dossier enregistré (Ctrl+K)"));
    m_field->setClearButtonEnabled(true);
    // Takes the room the header has left, up to its width: a narrow window keeps its other
    // controls whole.
    m_field->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    setMaximumWidth(kFieldWidth);
    m_field->installEventFilter(this);
    // Reached by Ctrl+K, Ctrl+F or a click. As the first field of the window it would otherwise
    // take the focus at start and the keys typed before the broker chose where to type.
    m_field->setFocusPolicy(Qt::ClickFocus);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_field);

    connect(m_field, &QLineEdit::textEdited, this, &ContratFinder::refresh);
    connect(&appearance, &Appearance::changed, this, &ContratFinder::applyAppearance);
    applyAppearance();
}

ContratFinder::~ContratFinder() = default;

QListWidget* ContratFinder::results() {
    if (m_results)
        return m_results;
    // A window of its own so that it may hang below the header, but one that never takes the
    // focus: the typing stays in the field.
    m_results = new QListWidget(this);
    m_results->setObjectName(QStringLiteral("caseSearchResults"));
    m_results->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint);
    m_results->setAttribute(Qt::WA_ShowWithoutActivating);
    m_results->setFocusPolicy(Qt::NoFocus);
    m_results->setFixedWidth(kListWidth);
    m_results->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_results->setUniformItemSizes(true);
    m_results->hide();
    connect(m_results, &QListWidget::itemClicked, this, &ContratFinder::choose);
    styleResults();
    return m_results;
}

void ContratFinder::start() {
    m_field->setFocus(Qt::ShortcutFocusReason);
    m_field->selectAll();
    if (!m_field->text().trimmed().isEmpty())
        refresh();
}

void ContratFinder::refreshIndex() {
    try {
        if (m_indexing || m_stores.contrats().indexIsCurrent())
            return;
    } catch (const store::StoreError&) {
        // An unreadable store: the search says so when asked.
        return;
    }
    if (!m_indexer) {
        m_indexer = new store::ContratIndexWorker(m_stores.kv(), this);
        connect(m_indexer, &store::ContratIndexWorker::progressed, this,
                &ContratFinder::showIndexing);
        connect(m_indexer, &store::ContratIndexWorker::finished, this, &ContratFinder::endIndexing);
    }
    m_indexing = true;
    m_indexPercent = -1;
    m_placeholder = m_field->placeholderText();
    m_field->setPlaceholderText(indexingText(m_indexPercent));
    // Once the events waiting are handled (the window's first frame among them at start-up). A
    // store without another connection is then indexed in place.
    QTimer::singleShot(0, m_indexer, &store::ContratIndexWorker::start);
}

QString ContratFinder::indexingText(int percent) {
    const QString text = QStringLiteral("Index en cours de construction…");
    return percent < 0 ? text : text + QStringLiteral(" %1 %").arg(percent);
}

void ContratFinder::showIndexing(qint64 done, qint64 total) {
    if (!m_indexing)
        return;
    m_indexPercent = total > 0 ? static_cast<int>(std::min(done, total) * 100 / total) : 100;
    m_field->setPlaceholderText(indexingText(m_indexPercent));
    // The list shown is searched again (more may be indexed now) and keeps its choice.
    if (m_results && m_results->isVisible()) {
        const int chosen = m_results->currentRow();
        refresh();
        if (chosen >= 0 && chosen < m_results->count() &&
            m_results->item(chosen)->flags() != Qt::NoItemFlags)
            m_results->setCurrentRow(chosen);
    }
}

void ContratFinder::endIndexing() {
    if (!m_indexing)
        return;
    m_indexing = false;
    m_field->setPlaceholderText(m_placeholder);
    // What was listed meanwhile may lack the cases indexed since.
    if (m_results && m_results->isVisible())
        refresh();
}

QString ContratFinder::describe(const store::ContratMatch& match, const QString& compagnie) {
    QStringList first{match.reference};
    if (!compagnie.isEmpty())
        first << compagnie;
    QStringList second;
    if (!match.nom.isEmpty())
        second << match.nom;
    if (!match.immats.isEmpty())
        second << match.immats.join(QStringLiteral(", "));
    if (!match.dateEffet.isEmpty())
        second << QStringLiteral("effet ") + match.dateEffet;
    if (const QDateTime saved = QDateTime::fromString(match.savedAt, Qt::ISODateWithMs);
        saved.isValid())
        second << saved.toLocalTime().toString(QStringLiteral("'enregistré le' dd/MM/yyyy HH:mm"));
    return first.join(QStringLiteral(" · ")) + QLatin1Char('\n') +
           second.join(QStringLiteral(" · "));
}

void ContratFinder::refresh() {
    const QString query = m_field->text();
    if (query.trimmed().isEmpty()) {
        if (m_results) {
            m_results->clear();
            m_results->hide();
        }
        return;
    }
    QListWidget* list = results();
    list->clear();
    auto addNote = [list](const QString& text) {
        auto* item = new QListWidgetItem(text, list);
        item->setFlags(Qt::NoItemFlags);
    };
    try {
        const auto matches = m_stores.contrats().findContrats(query, kResultLimit);
        for (const store::ContratMatch& match : matches) {
            const auto produit = m_stores.config().resolveProduit(match.reference);
            auto* item = new QListWidgetItem(
                describe(match, produit ? produit->compagnie : QString()), list);
            item->setData(kReferenceRole, match.reference);
        }
        if (matches.empty())
            addNote(QStringLiteral("Aucun dossier trouvé"));
        if (m_indexing) {
            // On top, seen however many cases follow: they are those indexed so far.
            addNote(indexingText(m_indexPercent));
            list->insertItem(0, list->takeItem(list->count() - 1));
        }
        if (!matches.empty())
            list->setCurrentRow(m_indexing ? 1 : 0);
    } catch (const store::StoreError&) {
        addNote(QStringLiteral("Recherche indisponible"));
    }
    placeResults();
}

void ContratFinder::placeResults() {
    const int rows = std::min(m_results->count(), kMaxRows);
    // With uniform sizes every row takes the height of the last (a note may be first).
    const int rowHeight = m_results->sizeHintForRow(m_results->count() - 1);
    const int frame = 2 * m_results->frameWidth() + 8;
    m_results->setFixedHeight(rows * rowHeight + frame);
    m_results->move(m_field->mapToGlobal(QPoint(0, m_field->height() + 4)));
    m_results->show();
    m_results->raise();
}

void ContratFinder::choose() {
    const QListWidgetItem* item = m_results ? m_results->currentItem() : nullptr;
    const QString reference = item ? item->data(kReferenceRole).toString() : QString();
    if (reference.isEmpty())
        return;
    leave();
    Q_EMIT openRequested(reference);
}

void ContratFinder::leave() {
    if (m_results)
        m_results->hide();
    m_field->clear();
    m_field->clearFocus();
}

bool ContratFinder::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_field && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool listed = m_results && m_results->isVisible();
        const int count = listed ? m_results->count() : 0;
        switch (key->key()) {
        case Qt::Key_Down:
        case Qt::Key_Up:
            if (count > 0) {
                // A note on top is not chosen.
                const int first =
                    m_results->item(0)->flags() == Qt::NoItemFlags ? std::min(1, count - 1) : 0;
                const int step = key->key() == Qt::Key_Down ? 1 : -1;
                m_results->setCurrentRow(
                    std::clamp(m_results->currentRow() + step, first, count - 1));
            }
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (listed)
                choose();
            return true;
        case Qt::Key_Escape:
            leave();
            return true;
        default:
            break;
        }
    }
    if (watched == m_field && event->type() == QEvent::FocusOut) {
        // Not when the window loses the activation: a click in the list may cause that.
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (m_results && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            m_results->hide();
    }
    return QWidget::eventFilter(watched, event);
}

void ContratFinder::applyAppearance() {
    setStyleSheet(fillStyleSheet(QLatin1String(kSheet), m_appearance.tokens()));
    if (m_results)
        styleResults();
}

void ContratFinder::styleResults() {
    // A window of its own does not inherit the sheet nor the font of its parent.
    m_results->setStyleSheet(styleSheet());
    m_results->setFont(m_appearance.font());
}

bool openSavedContrat(store::WorkspaceManager& manager, const QString& reference) {
    return manager.openReference(reference) != nullptr;
}

} // namespace ravelune::ui
