/*
 * Lists the kept states of one case in a modal layer and, once the user confirms, hands the chosen
 * one to the manager to restore. The constructor calls fill(), which reads the versions into
 * m_versions and adds one row for each, so a row number is also an index into that vector.
 * keptVersionLines turns a record and the next older one into text, both for the rows and for the
 * confirmation question. The case is held by its id and looked up at each use, since it can close
 * while the list is open.
 */
#include "ui/workspace/VersionsDialog.h"

#include "session/WorkspaceManager.h"
#include "store/ContratVersion.h"
#include "store/VersionSummary.h"
#include "ui/appearance/FocusRing.h"
#include "ui/appearance/StyleProperty.h"
#include "ui/common/ConfirmDialog.h"
#include "ui/common/ConfirmStore.h"
#include "ui/common/DialogParts.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace ravelune::ui {

namespace {

constexpr ModalLayer::Look kLook{Token::OverlayStrong, 560, 24, 20, 14};
constexpr int kListHeight = 300;

// A null QString stands for a record that is not an object, a missing member or a member that is
// not a string, so callers need no check of their own.
QString text(const Json& record, const char* member) {
    const auto it = record.is_object() ? record.find(member) : record.end();
    return it != record.end() && it->is_string() ? QString::fromStdString(it->get<std::string>())
                                                 : QString();
}

// A missing or unreadable timestamp gives the fallback text instead of an empty date. For example,
// 2026-12-15T13:03:00.000Z reads "15/12/2026 à 14:03" in a zone one hour ahead of UTC.
QString savedAt(const Json& record) {
    const QDateTime at = QDateTime::fromString(text(record, "updated_at"), Qt::ISODateWithMs);
    if (!at.isValid())
        return QStringLiteral("Date inconnue");
    const QDateTime local = at.toLocalTime();
    return local.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" à ") +
           local.toString(QStringLiteral("HH:mm"));
}

QLabel* entryLine(const QString& line, const char* tone, QWidget* parent) {
    auto* label = new QLabel(line, parent);
    // A QLabel guesses at rich text by default; plain text shows a character such as < as it is.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    // A null tone leaves the property unset, as for the content line.
    if (tone)
        setStyleProperty(label, "tone", QString::fromLatin1(tone));
    return label;
}

// One entry of the list, drawn over its item (which draws the hover and the current mark).
QWidget* entryWidget(const KeptVersionLines& lines, QWidget* parent) {
    auto* entry = new QWidget(parent);
    entry->setObjectName(QStringLiteral("versionEntry"));
    // Mouse events go through to the list underneath, so the item can still be hovered, chosen and
    // activated although this widget covers it.
    entry->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* layout = new QVBoxLayout(entry);
    layout->setContentsMargins(10, 8, 10, 8);
    layout->setSpacing(2);
    QLabel* title = entryLine(lines.title, "accent", entry);
    title->setObjectName(QStringLiteral("versionTitle"));
    QLabel* content = entryLine(lines.content, nullptr, entry);
    content->setObjectName(QStringLiteral("versionContent"));
    QLabel* changes = entryLine(lines.changes, "muted", entry);
    changes->setObjectName(QStringLiteral("versionChanges"));
    layout->addWidget(title);
    layout->addWidget(content);
    layout->addWidget(changes);
    return entry;
}

} // namespace

KeptVersionLines keptVersionLines(const Json& record, const Json* older) {
    namespace summary = store::versionSummary;
    KeptVersionLines lines;
    lines.when = savedAt(record);
    // A record without a readable version number still gets its lines, numbered "?".
    const std::optional<int> version = store::contratVersion(record);
    lines.number = version ? QString::number(*version) : QStringLiteral("?");
    lines.title = lines.when + QStringLiteral(" · version ") + lines.number;
    // Any other reason, or none, adds nothing to the title.
    const QString because = text(record, "kept_because");
    if (because == QLatin1String("other_window"))
        lines.title += QStringLiteral(" · autre fenêtre");
    else if (because == QLatin1String("import"))
        lines.title += QStringLiteral(" · avant l'import d'un relevé");
    lines.content = summary::contentText(summary::versionContent(record));
    // A null pointer means the end of the list, with nothing to compare to. That is kept apart
    // from a comparison that finds no difference, which has a text of its own.
    if (!older) {
        lines.changes = QStringLiteral("Plus ancienne version gardée");
    } else {
        const QString changes = summary::changesText(*older, record);
        lines.changes = changes.isEmpty() ? QStringLiteral("Sans différence avec la précédente")
                                          : QStringLiteral("Depuis la précédente : ") + changes;
    }
    return lines;
}

// Members are initialised in the order the class declares them: m_confirm must stay declared
// before m_confirmation, whose construction dereferences it.
VersionsDialog::VersionsDialog(const Appearance& appearance, store::WorkspaceManager& manager,
                               const QString& wsId, QWidget* window)
    : ModalLayer(appearance, kLook, window), m_manager(manager), m_wsId(wsId),
      m_message(makeDialogMessage(card())), m_list(new QListWidget(card())),
      m_restore(makeDialogButton(QStringLiteral("Restaurer cette version"), ButtonRole::Primary,
                                 QStringLiteral("versionsRestore"), card())),
      m_confirm(new ConfirmStore(this)),
      m_confirmation(new ConfirmDialog(appearance, *m_confirm, window)) {
    setObjectName(QStringLiteral("versionsDialog"));
    // close() therefore also deletes the dialog, so the paths that end it only have to call that.
    setAttribute(Qt::WA_DeleteOnClose);
    m_confirmation->setObjectName(QStringLiteral("versionsConfirmation"));
    // Lets eventFilter see Enter before the confirmation handles it.
    m_confirmation->installEventFilter(this);
    // The question lives on the window, beside this layer: it goes with it (later, since the
    // window may be deleting both).
    connect(this, &QObject::destroyed, m_confirmation, &QObject::deleteLater);
    auto* title = makeDialogTitle(card());
    title->setText(QStringLiteral("Versions précédentes"));
    auto* closeButton = makeDialogButton(QStringLiteral("Fermer"), ButtonRole::Secondary,
                                         QStringLiteral("versionsClose"), card());
    auto* rule =
        new QLabel(QStringLiteral("Gardés : l'état d'avant chaque reprise de saisie, celui "
                                  "d'avant une restauration ou l'import d'un relevé et ceux "
                                  "d'une autre fenêtre ; "
                                  "tous ceux du dernier jour, puis un par jour pendant un "
                                  "mois et un par mois pendant un an."),
                   card());
    rule->setObjectName(QStringLiteral("versionsRule"));
    rule->setWordWrap(true);
    setStyleProperty(rule, "tone", QStringLiteral("muted"));
    m_list->setObjectName(QStringLiteral("versionsList"));
    m_list->setAccessibleName(QStringLiteral("Versions précédentes"));
    m_list->setMinimumHeight(kListHeight);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Its accent border and its current entry show the focus: no second ring around it.
    m_list->setProperty(FocusRing::kOwnRing, true);

    // Comes before the test on m_versions below, which decides what is shown and which widget
    // takes the focus.
    fill();
    // Entries wrap their lines to the list's width: their heights follow it.
    m_list->viewport()->installEventFilter(this);
    const store::WorkspaceRecord* ws = manager.getWs(wsId);
    // With nothing kept, only the title, the message and the close button stay, and that button
    // takes the focus since a hidden list cannot.
    if (m_versions.empty()) {
        m_message->setText(QStringLiteral("Aucune version précédente n'est gardée pour ce "
                                          "dossier."));
        m_list->hide();
        m_restore->hide();
        rule->hide();
        setFocusProxy(closeButton);
    } else {
        // The message has an empty reference if the case is no longer found.
        m_message->setText(
            QStringLiteral("Les états gardés de %1, du plus récent au plus ancien. Restaurer une "
                           "version l'enregistre comme nouvelle version ; l'état actuel est gardé "
                           "à son tour.")
                .arg(ws ? ws->ref : QString()));
        // The newest version is chosen at once, so Enter has a row to act on. This runs before
        // currentRowChanged is connected below, so the first choice does not pass through that
        // handler.
        m_list->setCurrentRow(0);
        // The keys go to the list: arrows move, Enter asks to restore, Escape closes.
        setFocusProxy(m_list);
    }

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(closeButton);
    buttons->addWidget(m_restore);
    cardLayout()->addWidget(title);
    cardLayout()->addWidget(m_message);
    cardLayout()->addWidget(m_list);
    cardLayout()->addWidget(rule);
    cardLayout()->addLayout(buttons);

    // Tab goes as the eye reads: the list, then the buttons left to right.
    setTabOrder(m_list, closeButton);
    setTabOrder(closeButton, m_restore);

    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
    connect(m_restore, &QPushButton::clicked, this, &VersionsDialog::askRestore);
    // Activating a row takes the same path as the button, with the same confirmation.
    connect(m_list, &QListWidget::itemActivated, this, &VersionsDialog::askRestore);
    // Without a current row there is nothing to restore; askRestore makes the same test for
    // itself.
    connect(m_list, &QListWidget::currentRowChanged, this,
            [this](int row) { m_restore->setEnabled(row >= 0); });
    connect(this, &ModalLayer::escapePressed, this, &QWidget::close);
    connect(this, &ModalLayer::backdropClicked, this, &QWidget::close);
    // The case may close while the list is open (another window's eviction, a shortcut).
    connect(&manager, &store::WorkspaceManager::workspacesChanged, this, [this] {
        // The handler gets no word of which case changed, so it looks its own up: a null record
        // means that this one has gone.
        if (!m_manager.getWs(m_wsId))
            close();
    });
}

// Appends without clearing the list, so a second call would repeat the rows.
void VersionsDialog::fill() {
    m_versions = m_manager.keptVersions(m_manager.getWs(m_wsId));
    for (std::size_t i = 0; i < m_versions.size(); ++i) {
        // The versions run from newest to oldest, so the one before row i is at i + 1. With three
        // versions, 0 is compared with 1, 1 with 2, and 2 gets a null pointer.
        const Json* older = i + 1 < m_versions.size() ? &m_versions[i + 1] : nullptr;
        const KeptVersionLines lines = keptVersionLines(m_versions[i], older);
        // Giving the list as parent already appends the item.
        auto* item = new QListWidgetItem(m_list);
        // The item has no text of its own, as its lines are drawn by the widget over it; a screen
        // reader gets them joined into one string.
        const QString spoken = lines.title + QStringLiteral(". ") + lines.content +
                               QStringLiteral(". ") + lines.changes;
        item->setData(Qt::AccessibleTextRole, spoken);
        item->setToolTip(lines.changes);
        QWidget* entry = entryWidget(lines, m_list);
        // A first size, taken before the list has its final width; fitEntries replaces it when the
        // viewport is resized.
        item->setSizeHint(entry->sizeHint());
        m_list->setItemWidget(item, entry);
    }
}

// Gives each item the viewport's width and the height its wrapped lines need there, so a line that
// breaks in two makes its row taller. The list places its rows by the size hints, not by the
// widgets over them, hence the hint is what must change.
void VersionsDialog::fitEntries() {
    const int width = m_list->viewport()->width();
    for (int row = 0; row < m_list->count(); ++row) {
        QListWidgetItem* item = m_list->item(row);
        if (QWidget* entry = m_list->itemWidget(item)) {
            // Measured in the fonts of the style sheet.
            entry->ensurePolished();
            item->setSizeHint(QSize(width, entry->heightForWidth(width)));
        }
    }
}

void VersionsDialog::askRestore() {
    const int row = m_list->currentRow();
    // Covers an empty list, whose current row is -1, as well as a row beyond the records.
    if (row < 0 || row >= int(m_versions.size()))
        return;
    // The callback below captures this copy, so the version restored is the one named in the
    // question, even if the current row changes before the answer.
    const Json record = m_versions[std::size_t(row)];
    const Json* older =
        row + 1 < int(m_versions.size()) ? &m_versions[std::size_t(row) + 1] : nullptr;
    const KeptVersionLines lines = keptVersionLines(record, older);
    ConfirmOptions question;
    question.titre = QStringLiteral("Restaurer cette version ?");
    question.message = QStringLiteral("Le dossier reprend la version %1 du %2 (%3). L'état "
                                      "actuel est gardé dans les versions précédentes.")
                           .arg(lines.number, lines.when, lines.content);
    question.confirmer = QStringLiteral("Restaurer");
    m_confirm->demander(question, [this, record](bool confirmed) {
        if (!confirmed) {
            // A refusal leaves the dialog open, with the arrow keys back in the list.
            m_list->setFocus(Qt::OtherFocusReason);
            return;
        }
        // The case is looked up again instead of keeping a pointer to it across the wait for the
        // answer.
        m_manager.restoreVersion(m_manager.getWs(m_wsId), record);
        close();
    });
    // Enter answers with the button that has the focus: "Restaurer" to begin with.
    if (auto* accept = m_confirmation->findChild<QPushButton*>(QStringLiteral("confirmAccept")))
        accept->setFocus(Qt::OtherFocusReason);
}

// Serves two watched objects: the list's viewport, whose resizes measure the rows again, and the
// confirmation, where Enter clicks the focused button. Only that handled key is swallowed; other
// events go on to ModalLayer.
bool VersionsDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_list->viewport() && event->type() == QEvent::Resize)
        fitEntries();
    if (watched == m_confirmation && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (auto* button = qobject_cast<QPushButton*>(m_confirmation->focusWidget())) {
                button->click();
                // The key stops here, so that one press gives one answer.
                return true;
            }
        }
    }
    return ModalLayer::eventFilter(watched, event);
}

} // namespace ravelune::ui
