// Crash test: child processes edit cases over the real SQLite store, alone or as two windows on
// one store, and are killed (SIGKILL) at random points; a fresh manager must then find every
// edit whose markDirty had returned and every draft reported written, in the contract store or
// in the restored list of open cases.
#include "ManualClock.h"
#include "ManualTimerScheduler.h"
#include "session/WorkspaceManager.h"
#include "store/ContratSearch.h"
#include "store/JsonObjectText.h"
#include "store/LocalStores.h"
#include "store/StoreKeys.h"
#include "store/WorkspaceData.h"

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
    void killedSessionsLoseNoEdit_data();
    void killedSessionsLoseNoEdit();
};

namespace {

using EditCounts = std::map<QString, int>; // case -> latest edit or draft number

struct Reported {
    EditCounts edits;
    EditCounts drafts;
    // Contract records that the search index does not describe as they are.
    int unindexed = 0;
};

// Reads the complete "E|D <case> <n>" lines of the buffer, keeping an unfinished last line.
int takeLines(QByteArray& buffer, Reported& reported) {
    int lines = 0;
    qsizetype end;
    while ((end = buffer.indexOf('\n')) >= 0) {
        const QList<QByteArray> parts = buffer.left(end).split(' ');
        buffer.remove(0, end + 1);
        if (parts.size() != 3 || (parts[0] != "E" && parts[0] != "D"))
            continue;
        EditCounts& counts = parts[0] == "E" ? reported.edits : reported.drafts;
        int& latest = counts[QString::fromLatin1(parts[1])];
        latest = std::max(latest, parts[2].toInt());
        ++lines;
    }
    return lines;
}

void noteEdit(const Json& data, EditCounts& found) {
    if (!data.is_object() || !data.contains(workspaceKeys::corrections))
        return;
    const Json& corrections = data[workspaceKeys::corrections];
    if (!corrections.is_object() || !corrections.contains("case") || !corrections.contains("n"))
        return;
    int& latest = found[QString::fromStdString(corrections["case"].get<std::string>())];
    latest = std::max(latest, corrections["n"].get<int>());
}

// A draft's text is "<case>#<n>".
void noteDraft(const WorkspaceRecord& ws, EditCounts& found) {
    for (const auto& [field, text] : ws.drafts) {
        const qsizetype mark = text.lastIndexOf(u'#');
        if (mark < 0)
            continue;
        int& latest = found[text.left(mark)];
        latest = std::max(latest, text.mid(mark + 1).toInt());
    }
}

// What the next start of the program finds: restored cases, then every contract record.
Reported restored(const QString& path, bool* listRestored) {
    auto clock = std::make_unique<ManualClock>();
    ManualClock& time = *clock;
    LocalStores stores(LocalStores::openSqlite(path), std::move(clock));
    ManualTimerScheduler timers(time);
    WorkspaceManager manager(stores, timers);
    *listRestored = manager.restoreFromLS();
    Reported found;
    for (const WorkspaceRecord* ws : manager.workspaces()) {
        noteEdit(ws->data, found.edits);
        noteDraft(*ws, found.drafts);
    }
    if (const auto map = stores.kv().get(keys::contrats)) {
        forEachObjectMember(*map, [&](std::string, std::string record) {
            const auto parsed = parseJson(record);
            if (!parsed || !parsed->is_object())
                return;
            noteEdit(parsed->value("data", Json()), found.edits);
            const ContratMatch stored =
                contratSearch::matchFromSummary(contratSearch::termsOf(*parsed).summary);
            const auto indexed = stores.contrats().findContrats(stored.reference, 1);
            if (indexed.empty() || indexed.front() != stored)
                ++found.unindexed;
        });
    }
    return found;
}

// How many reported numbers are missing from what was found.
int lost(const EditCounts& reported, const EditCounts& found, const char* what, int run) {
    int missing = 0;
    for (const auto& [name, latest] : reported) {
        const auto it = found.find(name);
        const int kept = it == found.end() ? 0 : it->second;
        if (kept < latest) {
            missing += latest - kept;
            qWarning("run %d: %s %s %d reported, %d found", run, qPrintable(name), what, latest,
                     kept);
        }
    }
    return missing;
}

struct Session {
    std::unique_ptr<QProcess> process = std::make_unique<QProcess>();
    int killAfter = 0;
    int lines = 0;
    QByteArray buffer;
};

} // namespace

void TestWorkspaceCrash::killedSessionsLoseNoEdit_data() {
    QTest::addColumn<int>("windows");
    QTest::addColumn<int>("runs");
    QTest::addColumn<bool>("comment"); // only typing in a comment, without a pause
    QTest::newRow("one window") << 1 << 50 << false;
    QTest::newRow("two windows on one store") << 2 << 30 << false;
    QTest::newRow("typing in a comment") << 1 << 10 << true;
}

void TestWorkspaceCrash::killedSessionsLoseNoEdit() {
    QFETCH(int, windows);
    QFETCH(int, runs);
    QFETCH(bool, comment);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    std::mt19937 rng(20261215 + windows);
    int editsReported = 0;
    int draftsReported = 0;
    int lostEdits = 0;
    int killedMidSession = 0;
    for (int run = 0; run < runs; ++run) {
        const QString path = dir.filePath(QStringLiteral("run%1.sqlite3").arg(run));
        std::vector<Session> sessions(static_cast<std::size_t>(windows));
        for (int w = 0; w < windows; ++w) {
            Session& session = sessions[static_cast<std::size_t>(w)];
            QStringList arguments{path, QString::number(run * windows + w + 1)};
            if (windows > 1)
                arguments << QStringLiteral("w%1").arg(w + 1);
            if (comment)
                arguments << QStringLiteral("--comment");
            session.process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            session.process->start(QStringLiteral(WORKSPACE_SESSION_CHILD), arguments);
            QVERIFY2(session.process->waitForStarted(), qPrintable(session.process->errorString()));
            // Killed after a random number of returned edits: somewhere inside the following
            // operations. Two windows refuse each other's writes now and then, so fewer edits
            // return before the session's end.
            session.killAfter = 1 + static_cast<int>(rng() % (comment       ? 300
                                                              : windows > 1 ? 15
                                                                            : 30));
        }

        Reported reported;
        const auto read = [&](Session& session) {
            session.buffer += session.process->readAllStandardOutput();
            session.lines += takeLines(session.buffer, reported);
        };
        for (bool waiting = true; waiting;) {
            waiting = false;
            for (Session& session : sessions) {
                if (session.lines >= session.killAfter ||
                    session.process->state() != QProcess::Running)
                    continue;
                waiting = true;
                session.process->waitForReadyRead(windows > 1 ? 5 : 20'000);
                read(session);
                if (session.lines >= session.killAfter) {
                    ++killedMidSession;
                    session.process->kill();
                }
            }
        }
        for (Session& session : sessions) {
            if (session.process->state() != QProcess::NotRunning) {
                session.process->kill();
                QVERIFY(session.process->waitForFinished(20'000));
            }
            // A session that ended on its own before the kill must have ended well.
            QVERIFY(session.process->exitStatus() == QProcess::CrashExit ||
                    session.process->exitCode() == 0);
            read(session);
        }

        bool listRestored = false;
        const Reported found = restored(path, &listRestored);
        QVERIFY2(listRestored || reported.edits.empty(), qPrintable(path));
        for (const auto& [name, latest] : reported.edits)
            editsReported += latest;
        for (const auto& [name, latest] : reported.drafts)
            draftsReported += latest;
        lostEdits += lost(reported.edits, found.edits, "edit", run);
        lostEdits += lost(reported.drafts, found.drafts, "draft", run);
        QCOMPARE(found.unindexed, 0);
    }
    qInfo("crash test, %d window(s): %d runs, %d sessions killed mid-session, %d edits and %d "
          "drafts returned, %d lost",
          windows, runs, killedMidSession, editsReported, draftsReported, lostEdits);
    QVERIFY(killedMidSession >= runs * windows * 9 / 10);
    QCOMPARE(lostEdits, 0);
}

QTEST_GUILESS_MAIN(TestWorkspaceCrash)
#include "tst_workspace_crash.moc"
