// Crash test: a child process edits cases over the real SQLite store and is killed (SIGKILL) at
// random points; a fresh manager must then find every edit whose markDirty had returned, in the
// contract store or in the restored list of open cases.
#include "ManualClock.h"
#include "ManualTimerScheduler.h"
#include "store/JsonObjectText.h"
#include "store/LocalStores.h"
#include "store/StoreKeys.h"
#include "store/WorkspaceManager.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <map>
#include <random>

using namespace ravelune;
using namespace ravelune::store;
using namespace ravelune::testing;

class TestWorkspaceCrash : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void killedSessionsLoseNoEdit();
};

namespace {

using EditCounts = std::map<QString, int>; // case identifier -> latest edit number

// Reads the complete "E <wsId> <n>" lines of the buffer, keeping an unfinished last line.
int takeLines(QByteArray& buffer, EditCounts& reported) {
    int lines = 0;
    qsizetype end;
    while ((end = buffer.indexOf('\n')) >= 0) {
        const QList<QByteArray> parts = buffer.left(end).split(' ');
        buffer.remove(0, end + 1);
        if (parts.size() == 3 && parts[0] == "E") {
            int& latest = reported[QString::fromLatin1(parts[1])];
            latest = std::max(latest, parts[2].toInt());
            ++lines;
        }
    }
    return lines;
}

void noteEdit(const Json& data, EditCounts& found) {
    if (!data.is_object() || !data.contains("corrections"))
        return;
    const Json& corrections = data["corrections"];
    if (!corrections.is_object() || !corrections.contains("case") || !corrections.contains("n"))
        return;
    int& latest = found[QString::fromStdString(corrections["case"].get<std::string>())];
    latest = std::max(latest, corrections["n"].get<int>());
}

// What the next start of the program finds: restored cases, then every contract record.
EditCounts restoredEdits(const QString& path, bool* restored) {
    auto clock = std::make_unique<ManualClock>();
    ManualClock& time = *clock;
    LocalStores stores(LocalStores::openSqlite(path), std::move(clock));
    ManualTimerScheduler timers(time);
    WorkspaceManager manager(stores, timers);
    *restored = manager.restoreFromLS();
    EditCounts found;
    for (const WorkspaceRecord* ws : manager.workspaces())
        noteEdit(ws->data, found);
    if (const auto map = stores.kv().get(keys::contrats)) {
        forEachObjectMember(*map, [&](std::string, std::string record) {
            if (const auto parsed = parseJson(record); parsed && parsed->is_object())
                noteEdit(parsed->value("data", Json()), found);
        });
    }
    return found;
}

} // namespace

void TestWorkspaceCrash::killedSessionsLoseNoEdit() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    std::mt19937 rng(20261215);
    const int runs = 50;
    int editsReported = 0;
    int lostEdits = 0;
    int killedMidSession = 0;
    for (int run = 0; run < runs; ++run) {
        const QString path = dir.filePath(QStringLiteral("run%1.sqlite3").arg(run));
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QStringLiteral(WORKSPACE_SESSION_CHILD), {path, QString::number(run + 1)});
        QVERIFY2(child.waitForStarted(), qPrintable(child.errorString()));

        // Kill after a random number of returned edits: the child is then somewhere inside
        // the following operations.
        const int killAfter = 1 + static_cast<int>(rng() % 30);
        EditCounts reported;
        QByteArray buffer;
        int lines = 0;
        while (lines < killAfter && child.state() == QProcess::Running) {
            child.waitForReadyRead(20'000);
            buffer += child.readAllStandardOutput();
            lines += takeLines(buffer, reported);
        }
        if (child.state() == QProcess::Running)
            ++killedMidSession;
        child.kill();
        QVERIFY(child.waitForFinished(20'000));
        buffer += child.readAllStandardOutput();
        takeLines(buffer, reported);

        bool restored = false;
        const EditCounts found = restoredEdits(path, &restored);
        QVERIFY2(restored || reported.empty(), qPrintable(path));
        for (const auto& [wsId, latest] : reported) {
            editsReported += latest;
            const auto it = found.find(wsId);
            const int kept = it == found.end() ? 0 : it->second;
            if (kept < latest) {
                lostEdits += latest - kept;
                qWarning("run %d: %s edit %d reported, %d found", run, qPrintable(wsId), latest,
                         kept);
            }
        }
    }
    qInfo("crash test: %d runs, %d killed mid-session, %d edits returned, %d lost", runs,
          killedMidSession, editsReported, lostEdits);
    QVERIFY(killedMidSession >= runs * 9 / 10);
    QCOMPARE(lostEdits, 0);
}

QTEST_GUILESS_MAIN(TestWorkspaceCrash)
#include "tst_workspace_crash.moc"
