#pragma once

#include "rules/Json.h"
#include "ui/workspace/ModalLayer.h"

#include <QString>
#include <vector>

class QLabel;
class QListWidget;
class QPushButton;

namespace ravelune::store {
class WorkspaceManager;
}

namespace ravelune::ui {

// One line of the list: "Version 12 — enregistrée le 15/12/2026 à 14:03" (local time).
QString keptVersionLabel(const Json& record);

// "Versions précédentes…": the records that saves of the case's reference replaced, newest
// first; "Restaurer cette version" puts the chosen one back as a new save. Closes itself (and
// goes) on "Fermer", Escape, a click beside it, or a restore.
class VersionsDialog final : public ModalLayer {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VersionsDialog)

public:
    VersionsDialog(const Appearance& appearance, store::WorkspaceManager& manager,
                   const QString& wsId, QWidget* window);

    QListWidget* list() const { return m_list; }
    QPushButton* restoreButton() const { return m_restore; }
    QLabel* message() const { return m_message; }

private:
    void restoreChosen();

    store::WorkspaceManager& m_manager;
    QString m_wsId;
    std::vector<Json> m_versions;
    QLabel* m_message;
    QListWidget* m_list;
    QPushButton* m_restore;
};

} // namespace ravelune::ui
