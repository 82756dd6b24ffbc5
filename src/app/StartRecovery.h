#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <vector>

namespace ravelune::store {
class WorkspaceManager;
}

namespace ravelune::app {

// After a start that failed before its first frame, the cases that were open are left in the
// stored list unopened; this holds those the broker may bring back, one at a time, so that a
// case that brings the program down again is known by the one reopened last.
class StartRecovery final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StartRecovery)

public:
    struct Entry {
        QString wsId;
        QString text; // as its tab named it
    };

    explicit StartRecovery(store::WorkspaceManager& manager, QObject* parent = nullptr);

    // Takes the stored cases that hold something (a reference, or content of a new case), none
    // of them opened; the notice is shown from now on.
    void capture();
    // Run before every reopening (the start marker put back: a reopening that brings the
    // program down counts as a failed start).
    void setBeforeReopen(std::function<void()> before) { m_beforeReopen = std::move(before); }

    bool isShown() const { return m_shown; }
    const std::vector<Entry>& entries() const { return m_entries; }

    // Opens the case in a tab; it leaves the notice once open, or once the stored list no
    // longer holds it. False when it stays (no case could be opened now).
    bool reopen(const QString& wsId);
    void reopenAll();
    // The notice goes; the cases stay in the stored list (the next start restores them).
    void dismiss();

Q_SIGNALS:
    void changed();

private:
    void drop(const QString& wsId);

    store::WorkspaceManager& m_manager;
    std::function<void()> m_beforeReopen;
    std::vector<Entry> m_entries;
    bool m_shown = false;
};

} // namespace ravelune::app
