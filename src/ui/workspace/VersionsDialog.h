#pragma once

#include "rules/Json.h"
#include "ui/common/ModalLayer.h"

#include <QString>
#include <vector>

class QLabel;
class QListWidget;
class QPushButton;

namespace ravelune::store {
class WorkspaceManager;
}

namespace ravelune::ui {

class ConfirmDialog;
class ConfirmStore;

// The three lines of a kept version in the list.
struct KeptVersionLines {
    QString when;   // "15/12/2026 à 14:03", local time of its save
    QString number; // "12"
    // "15/12/2026 à 14:03 · version 12" (local time of its save), with " · autre fenêtre" for a
    // record another window's save replaced, " · avant l'import d'un relevé" for the state an
    // import replaced.
    QString title;
    // "Dupont Jean · 2 périodes · 1 sinistre · CRM 0,85"
    QString content;
    // "Depuis la précédente : Nom, 2 périodes, CRM"; for the oldest, "Plus ancienne version
    // gardée".
    QString changes;
};
// `older` is the next version down the list, none for the oldest.
KeptVersionLines keptVersionLines(const Json& record, const Json* older);

// "Versions précédentes…": the states kept of the case's reference, newest first, each with
// what it holds and what changed since the one before. Arrows move in the list, Enter (or
// "Restaurer cette version", or a double click) asks to restore the chosen one, which is then
// saved as a new version; Escape, "Fermer" or a click beside it close the dialog (and delete it).
class VersionsDialog final : public ModalLayer {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VersionsDialog)

public:
    VersionsDialog(const Appearance& appearance, store::WorkspaceManager& manager,
                   const QString& wsId, QWidget* window);

    QLabel* message() const { return m_message; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fill();
    void fitEntries();
    void askRestore();

    store::WorkspaceManager& m_manager;
    QString m_wsId;
    std::vector<Json> m_versions;
    QLabel* m_message;
    QListWidget* m_list;
    QPushButton* m_restore;
    ConfirmStore* m_confirm;
    ConfirmDialog* m_confirmation;
};

} // namespace ravelune::ui
