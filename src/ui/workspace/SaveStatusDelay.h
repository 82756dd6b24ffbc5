#pragma once

#include "session/WorkspaceRecord.h"
#include "store/TimerScheduler.h"

#include <QObject>
#include <QString>

namespace ravelune::ui {

// Delay before a case's change shows as "Non sauvegardé": a save that follows quickly never
// makes the status blink.
inline constexpr int kDirtyDelayMs = 700;

// The text next to a case's save dot ("Sauvegardé", "Non sauvegardé", ...).
QString saveStateText(store::SaveState state);

// What the status adds for a case notice: a few words after the state, and the whole story
// (tooltip). Both empty for none.
struct WorkspaceNoticeText {
    QString brief;
    QString detail;
};
WorkspaceNoticeText workspaceNoticeText(store::WorkspaceNotice notice);

// The save state a panel shows: the case's state, except that a change to "dirty" shows only
// kDirtyDelayMs later and is forgotten when any other state comes first.
class SaveStatusDelay final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SaveStatusDelay)

public:
    SaveStatusDelay(store::TimerScheduler& timers, store::SaveState initial,
                    QObject* parent = nullptr);
    // The pending change, if any, is cancelled with the panel.
    ~SaveStatusDelay() override;

    store::SaveState shown() const { return m_shown; }
    // The case's state changed.
    void follow(store::SaveState state);

Q_SIGNALS:
    void shownChanged();

private:
    void cancel();
    void setShown(store::SaveState state);

    store::TimerScheduler& m_timers;
    store::SaveState m_shown;
    store::TimerScheduler::TimerId m_pending = 0; // 0: none pending
};

} // namespace ravelune::ui
