#include "ui/workspace/VersionsDialog.h"

#include "store/ContratStore.h"
#include "store/WorkspaceManager.h"
#include "ui/workspace/DialogParts.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace ravelune::ui {

namespace {

constexpr ModalLayer::Look kLook{Token::OverlayStrong, 520, 24, 20, 14};

} // namespace

QString keptVersionLabel(const Json& record) {
    const auto version = record.find("version");
    QString label =
        QStringLiteral("Version ") + (version != record.end() && version->is_number_integer()
                                          ? QString::number(version->get<int>())
                                          : QStringLiteral("?"));
    const auto updated = record.find("updated_at");
    if (updated != record.end() && updated->is_string()) {
        const QDateTime at = QDateTime::fromString(
            QString::fromStdString(updated->get<std::string>()), Qt::ISODateWithMs);
        if (at.isValid()) {
            const QDateTime local = at.toLocalTime();
            label += QStringLiteral(" — enregistrée le ") +
                     local.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" à ") +
                     local.toString(QStringLiteral("HH:mm"));
        }
    }
    return label;
}

VersionsDialog::VersionsDialog(const Appearance& appearance, store::WorkspaceManager& manager,
                               const QString& wsId, QWidget* window)
    : ModalLayer(appearance, kLook, window), m_manager(manager), m_wsId(wsId),
      m_message(makeDialogMessage(card())), m_list(new QListWidget(card())),
      m_restore(makeDialogButton(QStringLiteral("Restaurer cette version"), ButtonRole::Primary,
                                 QStringLiteral("versionsRestore"), card())) {
    setObjectName(QStringLiteral("versionsDialog"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* title = makeDialogTitle(card());
    title->setText(QStringLiteral("Versions précédentes"));
    auto* closeButton = makeDialogButton(QStringLiteral("Fermer"), ButtonRole::Secondary,
                                         QStringLiteral("versionsClose"), card());
    m_list->setObjectName(QStringLiteral("versionsList"));
    m_list->setAccessibleName(QStringLiteral("Versions précédentes"));
    m_list->setMinimumHeight(220);

    const store::WorkspaceRecord* ws = manager.getWs(wsId);
    m_versions = manager.keptVersions(ws);
    for (const Json& record : m_versions)
        m_list->addItem(keptVersionLabel(record));
    if (m_versions.empty()) {
        m_message->setText(QStringLiteral("Aucune version précédente n'est gardée pour ce "
                                          "dossier."));
        m_list->hide();
        m_restore->hide();
    } else {
        m_message->setText(
            QStringLiteral("Les versions de %1 remplacées par un enregistrement, de la plus "
                           "récente à la plus ancienne. Restaurer une version l'enregistre comme "
                           "nouvelle version ; la version actuelle est gardée à son tour.")
                .arg(ws ? ws->ref : QString()));
        m_list->setCurrentRow(0);
    }

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(closeButton);
    buttons->addWidget(m_restore);
    cardLayout()->addWidget(title);
    cardLayout()->addWidget(m_message);
    cardLayout()->addWidget(m_list);
    cardLayout()->addLayout(buttons);

    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
    connect(m_restore, &QPushButton::clicked, this, &VersionsDialog::restoreChosen);
    connect(m_list, &QListWidget::itemActivated, this, &VersionsDialog::restoreChosen);
    connect(m_list, &QListWidget::currentRowChanged, this,
            [this](int row) { m_restore->setEnabled(row >= 0); });
    connect(this, &ModalLayer::escapePressed, this, &QWidget::close);
    connect(this, &ModalLayer::backdropClicked, this, &QWidget::close);
    // The case may close while the list is open (another window's eviction, a shortcut).
    connect(&manager, &store::WorkspaceManager::workspacesChanged, this, [this] {
        if (!m_manager.getWs(m_wsId))
            close();
    });
}

void VersionsDialog::restoreChosen() {
    const int row = m_list->currentRow();
    if (row >= 0 && row < int(m_versions.size()))
        m_manager.restoreVersion(m_manager.getWs(m_wsId), m_versions[std::size_t(row)]);
    close();
}

} // namespace ravelune::ui
