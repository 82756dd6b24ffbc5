#pragma once

#include <QObject>
#include <QString>
#include <optional>

namespace ravelune::store {
class WorkspaceManager;
}

namespace ravelune::ui {

// A close or clear of a case that needs the user's decision.
struct WsAction {
    enum class Type { Close, Clear };
    Type type;
    QString wsId;
    // Asked again because the save that was to come first failed: the case stayed as it was.
    bool saveFailed = false;
    friend bool operator==(const WsAction&, const WsAction&) = default;
};

// Decides whether closing or clearing a case can happen at once or needs a question; holds the
// one pending question, shared by the tabs, the case panel and WsActionModal.
class WsActionRequests final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WsActionRequests)

public:
    explicit WsActionRequests(store::WorkspaceManager& manager, QObject* parent = nullptr);

    const std::optional<WsAction>& action() const { return m_action; }
    // From the close cross of a tab: closes at once what loses nothing, asks otherwise.
    void requestClose(const QString& wsId);
    // From the case panel's "Effacer": always asks, when there is something to clear.
    void requestClear(const QString& wsId);
    // The save before a close or clear failed: asks again, saying so.
    void requestAfterFailedSave(WsAction::Type type, const QString& wsId);
    void dismiss();

Q_SIGNALS:
    void actionChanged();

private:
    void setAction(std::optional<WsAction> action);

    store::WorkspaceManager& m_manager;
    std::optional<WsAction> m_action;
};

} // namespace ravelune::ui
