#pragma once

#include "store/WorkspaceData.h"
#include "ui/common/PanelServices.h"

#include <QWidget>

class QLabel;

namespace ravelune::ui {

class CommentCard;
class WorkspaceBody;
class WorkspaceHeader;

// The screen of the active case: the header card, then either the text telling how to start
// (while the case is "empty") or the body of three resizable columns. The panel edits the case
// record held by the manager and keeps no case data of its own; the shell builds a new panel
// each time another case becomes active.
class WorkspacePanel final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WorkspacePanel)

public:
    WorkspacePanel(const PanelServices& services, store::WorkspaceRecord& ws,
                   QWidget* parent = nullptr);
    ~WorkspacePanel() override;

    const QString& wsId() const { return m_wsId; }
    WorkspaceHeader* header() const { return m_header; }
    // Built the first time the case has content; null before.
    WorkspaceBody* body() const { return m_body; }
    // Whether the body (rather than the text telling how to start) is shown.
    bool isBodyShown() const;

protected:
    void showEvent(QShowEvent* event) override;
    // A statement (PDF or picture) dropped on the case is read and reviewed for it.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QWidget* buildStartHint();
    void buildBody();
    void followSaveState(const QString& wsId);
    void followContent(const QString& wsId, store::WorkspaceSections sections);
    void showBodyOrStartHint();
    QWidget* columnOrPlaceholder(const ColumnFactory& factory, const ColumnFactory& placeholder,
                                 store::WorkspaceRecord& ws, QWidget* parent);

    PanelServices m_services;
    PanelColumns m_placeholders;
    QString m_wsId;
    WorkspaceHeader* m_header;
    QWidget* m_pending = nullptr;
    WorkspaceBody* m_body = nullptr;
    CommentCard* m_commentaire = nullptr;
    bool m_builtForMoto = false;
};

} // namespace ravelune::ui
