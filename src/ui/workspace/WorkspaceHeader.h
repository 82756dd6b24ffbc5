#pragma once

#include "session/WorkspaceEditor.h"
#include "session/WorkspaceManager.h"
#include "ui/common/PanelServices.h"
#include "ui/workspace/ActionsMenu.h"

#include <QFrame>
#include <QPointer>

class QAction;
class QLabel;
class QPushButton;

namespace ravelune::ui {

class SaveStatusDelay;
class CommitField;
class LoadingRing;
class SaveStatusView;
class MergeChoicesDialog;
class ReferenceChoiceDialog;
class WrapRow;

// The header card of a case panel: reference, effect date, motorcycle mode, the company of the
// reference, the save status with its "Sauvegarder" button, and the actions menu. Fields commit
// through the manager when they lose the focus; the header keeps no case data of its own.
class WorkspaceHeader final : public QFrame {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WorkspaceHeader)

public:
    WorkspaceHeader(const PanelServices& services, const QString& wsId, QWidget* parent = nullptr);
    ~WorkspaceHeader() override;

    // Shows the case's fields again (after a change made elsewhere); a field being edited is
    // left alone.
    void refresh();
    // Only what follows the case's content: whether "Effacer" is offered.
    void refreshActions();
    // The case's save state changed.
    void followSaveState();

    bool dateError() const { return m_dateError; }
    bool isMenuOpen() const;

private:
    void buildFields();
    QWidget* buildStatus();
    void colorIcons();
    void commitReference();
    void askAboutStoredContrat(const QString& reference);
    void commitDate();
    void toggleMenu();
    void showStatus();
    void showCompagnie(const QString& compagnie);
    QLabel* elsewhereLabel(QLabel*& label, const char* name);
    // Another workstation changed the same fields: the broker chooses (asked once per save).
    void askMergeChoices();
    store::WorkspaceRecord* ws() const;

    PanelServices m_services;
    store::WorkspaceEditor m_editor;
    QString m_wsId;
    CommitField* m_reference = nullptr;
    CommitField* m_date = nullptr;
    QAction* m_referenceIcon = nullptr;
    QAction* m_dateIcon = nullptr;
    QPushButton* m_moto = nullptr;
    QWidget* m_compagnie = nullptr;
    QLabel* m_compagnieValue = nullptr;
    SaveStatusView* m_status = nullptr;
    QPushButton* m_save = nullptr;
    LoadingRing* m_ring = nullptr;
    QPushButton* m_actions = nullptr;
    WrapRow* m_row = nullptr;
    SaveStatusDelay* m_statusDelay = nullptr;
    QPointer<ActionsMenu> m_menu;
    QPointer<ReferenceChoiceDialog> m_choice;
    QLabel* m_changedElsewhere = nullptr;
    QLabel* m_openElsewhere = nullptr;
    QPushButton* m_chooseMerge = nullptr;
    QPointer<MergeChoicesDialog> m_mergeChoices;
    int m_mergeAskedFor = -1; // the other save whose clashes were last asked
    bool m_dateError = false;
};

} // namespace ravelune::ui
