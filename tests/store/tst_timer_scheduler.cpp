// The Qt timers behind the manager's delayed saves and retries (zero delays: no waiting).
#include "store/TimerScheduler.h"

#include <QTest>
#include <vector>

using namespace ravelune::store;

class TestTimerScheduler : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void firesOnceUnlessCancelled();
    void callbacksMayStartAndCancelTimers();
    void destroyedWithPendingTimers();
};

void TestTimerScheduler::firesOnceUnlessCancelled() {
    auto timers = makeQtTimerScheduler();
    std::vector<int> fired;
    const auto a = timers->start(0, [&] { fired.push_back(1); });
    const auto b = timers->start(0, [&] { fired.push_back(2); });
    const auto c = timers->start(0, [&] { fired.push_back(3); });
    // Zero stands for no timer, as in the initial value of victim below, so a started timer must
    // get another id.
    QVERIFY(a != 0 && a != b && b != c);
    timers->cancel(b);
    timers->cancel(b);    // twice: ignored
    timers->cancel(9999); // unknown: ignored
    QTRY_COMPARE(fired.size(), size_t(2));
    // The wait above ends as soon as two callbacks have run; this extra pass gives a wrongly
    // surviving b the chance to show.
    QCoreApplication::processEvents();
    QCOMPARE(fired, (std::vector<int>{1, 3}));
    timers->cancel(a); // already fired: ignored
}

void TestTimerScheduler::callbacksMayStartAndCancelTimers() {
    auto timers = makeQtTimerScheduler();
    int chained = 0;
    TimerScheduler::TimerId victim = 0;
    timers->start(0, [&] {
        // Captured by reference and run only from the event loop, so victim already holds the
        // second timer's id here, not 0.
        timers->cancel(victim);
        timers->start(0, [&] { ++chained; });
    });
    // Adding 100 tells a failed cancel (101 with the chained timer) from the expected 1.
    victim = timers->start(0, [&] { chained += 100; });
    QTRY_COMPARE(chained, 1);
    QCoreApplication::processEvents();
    QCOMPARE(chained, 1);
}

void TestTimerScheduler::destroyedWithPendingTimers() {
    int fired = 0;
    {
        auto timers = makeQtTimerScheduler();
        // No events run before the block ends, so the timer is still pending when its scheduler
        // goes; fired outlives both to count a stray call.
        timers->start(0, [&] { ++fired; });
    }
    QCoreApplication::processEvents();
    QCOMPARE(fired, 0);
}

QTEST_GUILESS_MAIN(TestTimerScheduler)
#include "tst_timer_scheduler.moc"
