// Indexing the saved contracts a few at a time away from the interface thread: the same index as
// a rebuild in one unit, saves made meanwhile kept, a rebuild stopped midway resumed by the next
// run, and the worker telling its progress over its own connection.
#include "ManualClock.h"
#include "MemoryStores.h"
#include "SqliteRows.h"
#include "rules/CorrectionsCles.h"
#include "store/ContratIndexWorker.h"
#include "store/ContratSearch.h"
#include "store/ContratStore.h"
#include "store/LocalStores.h"
#include "store/SqliteKeyValueStore.h"
#include "store/StoreKeys.h"
#include "store/WorkspaceData.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <csignal>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace ravelune;
using namespace ravelune::store;
using namespace ravelune::testing;

// Most tests compare the index tables row by row with those of a rebuild done in one unit. That
// comparison is the main guarantee here: however the work is cut up, interrupted or shared with
// saves, the final rows must be the same.
class TestContratIndex : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void stepsGiveTheIndexOfOneUnitWithSavesMadeMeanwhile();
    void rebuildStoppedMidwayIsResumed();
    void rebuildKilledWithinAStepIsResumed();
    void wholeMapWriteDropsTheRebuild();
    void workerIndexesOverItsOwnConnection();
    void workerWaitsForAnotherConnectionsLock();
    void memoryStoreIsIndexedInPlace();
};

namespace {

// Large enough for several steps of each size used below, and for "client7" to be the beginning of
// both Client7 and Client70 to Client79.
constexpr int kContrats = 120;

// Only the name and the plate are filled in; with the reference, they are what these tests search
// by.
Json contratData(const QString& nom, const QString& immat) {
    Json data = Json::object();
    data[workspaceKeys::corrections] =
        Json{{rules::correctionKeys::nomSouscripteur, nom.toStdString()},
             {rules::correctionKeys::immatriculation, immat.toStdString()}};
    return data;
}

// For example, ref(7) is "AX-1007" and ref(119) is "AX-1119".
QString ref(int i) {
    return QStringLiteral("AX-%1").arg(1000 + i);
}

struct SqliteStores {
    explicit SqliteStores(const QString& file) : path(file) {
        // The stores take ownership of the clock, so its address is noted before the move. The
        // pointer is good only as long as the stores exist.
        auto owned = std::make_unique<ManualClock>();
        clock = owned.get();
        stores = std::make_unique<LocalStores>(LocalStores::openSqlite(path), std::move(owned));
    }
    ContratStore& contrats() { return stores->contrats(); }
    KeyValueStore& kv() { return stores->kv(); }
    void save(const QString& reference, const QString& nom) {
        // Moving on before each save gives every contract its own time.
        clock->advance(1000);
        contrats().saveContrat(QStringLiteral("u"), reference,
                               contratData(nom, QStringLiteral("AB-1")), std::nullopt);
    }
    // The contracts saved, then written again as a restore writes them: no index.
    void fillWithoutIndex() {
        // Grouping the saves makes one commit instead of 120.
        kv().transaction([&] {
            for (int i = 0; i < kContrats; ++i)
                save(ref(i), QStringLiteral("Client%1 Dupont").arg(i));
        });
        // The records come back unchanged; it is the write of the whole value that discards their
        // index rows.
        kv().set(keys::contrats, *kv().get(keys::contrats));
    }
    QStringList found(const QString& query) {
        QStringList refs;
        // The limit of 50 is above every result expected in these tests, so nothing is cut off
        // unnoticed.
        for (const ContratMatch& match : contrats().findContrats(query, 50))
            refs << match.reference;
        return refs;
    }
    QString path;
    ManualClock* clock = nullptr;
    std::unique_ptr<LocalStores> stores;
};

// Every row of the index tables (the rebuild's mark included), as text.
QStringList indexRows(const QString& path) {
    // Each query sorts its rows, so two indexes built in a different order still give equal lists.
    // The literal 'mark' at the head of the last query lets a test pick out the rows that record
    // an unfinished rebuild.
    return sqliteRows(
        path, {
                  "SELECT key, member, rank, summary FROM kv_search ORDER BY key, member",
                  "SELECT key, term, member FROM kv_search_term ORDER BY key, term, member",
                  "SELECT key, layout FROM kv_search_layout ORDER BY key",
                  "SELECT 'mark', key, layout, after_seq, done FROM kv_search_rebuild ORDER BY key",
              });
}

// The index rows a rebuild in one unit writes for the same records.
QStringList rowsOfOneUnit(SqliteStores& s) {
    // Works on the store it is given and replaces its index, so it also leaves that store with a
    // complete one.
    s.contrats().rebuildIndex();
    return indexRows(s.path);
}

} // namespace

void TestContratIndex::stepsGiveTheIndexOfOneUnitWithSavesMadeMeanwhile() {
    QTemporaryDir dir;
    SqliteStores s(dir.filePath(QStringLiteral("steps.sqlite3")));
    s.fillWithoutIndex();
    QVERIFY(!s.contrats().indexIsCurrent());
    // Only announces the rebuild; the records are indexed by the steps that follow, each of at
    // most the number given.
    ContratStore::beginIndexRebuild(s.kv());
    auto step = ContratStore::indexRebuildStep(s.kv(), 50);
    QVERIFY(step);
    QCOMPARE(step->done, 50);
    QVERIFY(!step->finished);
    QVERIFY(!s.contrats().indexIsCurrent());
    // Searched meanwhile: what is indexed is found, the rest not yet.
    QCOMPARE(s.found(QStringLiteral("client7 ")), QStringList{ref(7)});
    // The first step covered contracts 0 to 49, so Client70 is not in the index yet.
    QCOMPARE(s.found(QStringLiteral("client70")), QStringList{});

    // Saves of the interface meanwhile: one indexed already, one not yet, one new.
    s.save(ref(7), QStringLiteral("Paul Martin"));
    s.save(ref(90), QStringLiteral("Anne Girard"));
    s.save(QStringLiteral("NEW1"), QStringLiteral("Nouveau Client"));
    // Contract 90 lies beyond the first step, yet its save put its terms in the index straight
    // away.
    QCOMPARE(s.found(QStringLiteral("girard")), QStringList{ref(90)});

    std::vector<qint64> done;
    // The loop ends either on the last step or on an empty result, which means that no rebuild is
    // under way; the check after it accepts only the first.
    while ((step = ContratStore::indexRebuildStep(s.kv(), 50)) && !step->finished)
        done.push_back(step->done);
    QVERIFY(step && step->finished);
    QCOMPARE(done, (std::vector<qint64>{100}));
    // The contract added meanwhile is counted once, giving 121, and the two saved again are not
    // counted twice.
    QCOMPARE(step->done, kContrats + 1);
    QVERIFY(s.contrats().indexIsCurrent());
    QCOMPARE(s.found(QStringLiteral("martin")), QStringList{ref(7)});
    // Contract 7 was renamed after it had been indexed. Had its old terms survived, there would be
    // eleven results instead of ten.
    QCOMPARE(s.found(QStringLiteral("client7")).size(), 10); // 70 to 79
    QVERIFY(!s.found(QStringLiteral("client7")).contains(ref(7)));

    // Taken before rowsOfOneUnit() rebuilds the index of this same store.
    const QStringList stepped = indexRows(s.path);
    // A finished rebuild removes its mark; one left behind would make the next run resume work
    // already done.
    QVERIFY(stepped.filter(QStringLiteral("mark|")).isEmpty());
    QCOMPARE(stepped, rowsOfOneUnit(s));
}

void TestContratIndex::rebuildStoppedMidwayIsResumed() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("resume.sqlite3"));
    {
        // The inner scope closes the store before it is opened again, so the second half sees only
        // what is in the file.
        SqliteStores s(path);
        s.fillWithoutIndex();
        ContratStore::beginIndexRebuild(s.kv());
        QCOMPARE(ContratStore::indexRebuildStep(s.kv(), 30)->done, 30);
        QCOMPARE(ContratStore::indexRebuildStep(s.kv(), 30)->done, 60);
        // The program ends here (a step is one unit: a kill rolls a step back whole).
    }
    SqliteStores s(path);
    QVERIFY(!s.contrats().indexIsCurrent());
    // The fields are the key, the layout of the terms, the sequence number reached and the count
    // done. Two steps of 30 give 60 for both.
    QVERIFY(indexRows(path).contains(QStringLiteral("mark|%1|%2|60|60")
                                         .arg(QLatin1String(keys::contrats))
                                         .arg(contratSearch::kLayout)));
    // Begun again by the next run: it goes on from the mark.
    ContratStore::beginIndexRebuild(s.kv());
    auto step = ContratStore::indexRebuildStep(s.kv(), 30);
    // 60 from the earlier run plus this step of 30; starting over would have given 30.
    QCOMPARE(step->done, 90);
    while (!step->finished)
        step = ContratStore::indexRebuildStep(s.kv(), 30);
    QCOMPARE(step->done, kContrats);
    QVERIFY(s.contrats().indexIsCurrent());
    QCOMPARE(indexRows(path), rowsOfOneUnit(s));
}

void TestContratIndex::rebuildKilledWithinAStepIsResumed() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("killed.sqlite3"));
    {
        // Closed before the fork below, because an open SQLite connection must not be carried into
        // a child process.
        SqliteStores s(path);
        s.fillWithoutIndex();
    }
    // A process that indexes two steps of 30, then is killed while it writes the third.
    const pid_t child = fork();
    QVERIFY(child >= 0);
    // Whatever happens, the child must end inside this block: returning would run the rest of the
    // test in two processes.
    if (child == 0) {
        SqliteKeyValueStore kv(path, {keys::contrats});
        ContratStore::beginIndexRebuild(kv);
        ContratStore::indexRebuildStep(kv, 30);
        ContratStore::indexRebuildStep(kv, 30);
        // Counts the records handed to the callback, so that the kill comes at the tenth of
        // thirty, with nine already turned into terms.
        int read = 0;
        const QTimeZone zone = QTimeZone::systemTimeZone();
        // Calls the store's own step directly, because its callback gives a way into the middle of
        // the unit.
        kv.rebuildTermsStep(
            keys::contrats, contratSearch::kLayout,
            [&](const std::string&, const std::string& text) {
                // SIGKILL cannot be caught, so no destructor runs and nothing is rolled back by
                // the process itself; SQLite has to undo the open unit when the file is next used.
                if (++read == 10)
                    raise(SIGKILL);
                return contratSearch::termsOfText(text, zone);
            },
            30);
        // Reached only if the kill did not happen; the parent then sees a normal exit and its
        // check on the signal fails. Using _exit leaves out the exit handlers inherited from the
        // parent.
        _exit(0);
    }
    int status = 0;
    QCOMPARE(waitpid(child, &status, 0), child);
    QVERIFY(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

    // The next run finds the mark of the two steps written and goes on from there.
    SqliteStores s(path);
    QVERIFY(!s.contrats().indexIsCurrent());
    // The mark still says 60, not 69: the nine records of the interrupted step were undone
    // together with it.
    QVERIFY(indexRows(path).contains(QStringLiteral("mark|%1|%2|60|60")
                                         .arg(QLatin1String(keys::contrats))
                                         .arg(contratSearch::kLayout)));
    ContratIndexWorker worker(s.kv(), nullptr, 25);
    QSignalSpy progressed(&worker, &ContratIndexWorker::progressed);
    QSignalSpy finished(&worker, &ContratIndexWorker::finished);
    worker.start();
    QVERIFY(finished.wait(30000));
    QCOMPARE(finished[0][0].toBool(), true);
    // The first progress told is 60 + 25 = 85, so the worker resumed from the mark instead of
    // starting at 25.
    QCOMPARE(progressed.first()[0].toLongLong(), 85);
    QCOMPARE(indexRows(path), rowsOfOneUnit(s));
}

void TestContratIndex::wholeMapWriteDropsTheRebuild() {
    QTemporaryDir dir;
    SqliteStores s(dir.filePath(QStringLiteral("dropped.sqlite3")));
    s.fillWithoutIndex();
    ContratStore::beginIndexRebuild(s.kv());
    QVERIFY(ContratStore::indexRebuildStep(s.kv(), 40));
    // A restore writes the whole map: the terms and the mark go with the old records.
    s.kv().set(keys::contrats, *s.kv().get(keys::contrats));
    // Without a mark there is nothing to continue, and a step returns an empty result rather than
    // starting a rebuild by itself.
    QVERIFY(!ContratStore::indexRebuildStep(s.kv(), 40));
    QVERIFY(!s.contrats().indexIsCurrent());
    // The first forty contracts had been indexed, so an empty list shows that their rows went too,
    // along with the mark and the layout.
    QCOMPARE(indexRows(s.path), QStringList{});
}

void TestContratIndex::workerIndexesOverItsOwnConnection() {
    QTemporaryDir dir;
    SqliteStores s(dir.filePath(QStringLiteral("worker.sqlite3")));
    s.fillWithoutIndex();
    // Steps of 7 over 120 contracts take at least 18 rounds, enough to watch the progress grow.
    ContratIndexWorker worker(s.kv(), nullptr, 7);
    QSignalSpy progressed(&worker, &ContratIndexWorker::progressed);
    QSignalSpy finished(&worker, &ContratIndexWorker::finished);
    worker.start();
    // The work has only been started here; the end is told later, once the event loop runs inside
    // wait().
    QVERIFY(worker.busy());
    QVERIFY(finished.wait(30000));
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished[0][0].toBool(), true);
    QVERIFY(!worker.busy());
    QVERIFY(progressed.size() > 2);
    qint64 before = 0;
    for (const QList<QVariant>& told : progressed) {
        QCOMPARE(told[1].toLongLong(), kContrats);
        // Each report must be strictly ahead of the previous one, and the last must equal the
        // total, so a bar fed from them never stalls at a repeated value or stops short.
        QVERIFY(told[0].toLongLong() > before);
        before = told[0].toLongLong();
    }
    QCOMPARE(before, kContrats);
    QVERIFY(s.contrats().indexIsCurrent());
    // The last contract saved is found, so the final, shorter step was written as well.
    QCOMPARE(s.found(QStringLiteral("client119")), QStringList{ref(119)});
}

void TestContratIndex::workerWaitsForAnotherConnectionsLock() {
    QTemporaryDir dir;
    SqliteStores s(dir.filePath(QStringLiteral("locked.sqlite3")));
    s.fillWithoutIndex();
    sqlite3* writer = nullptr;
    sqlite3_open_v2(QFile::encodeName(s.path).constData(), &writer, SQLITE_OPEN_READWRITE, nullptr);
    // BEGIN IMMEDIATE takes SQLite's write lock at once, without writing anything, so the worker
    // cannot begin a unit of its own until the rollback.
    QCOMPARE(sqlite3_exec(writer, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    ContratIndexWorker worker(s.kv(), nullptr, 50);
    QSignalSpy finished(&worker, &ContratIndexWorker::finished);
    worker.start();
    // Held while the worker meets it again and again: it keeps trying rather than giving up.
    QTRY_VERIFY_WITH_TIMEOUT(worker.lockedWaits() >= 3, 30000);
    // After at least three refusals the worker has reported neither success nor failure and still
    // counts as busy.
    QVERIFY(finished.isEmpty());
    QVERIFY(worker.busy());
    sqlite3_exec(writer, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(writer);
    QVERIFY(finished.wait(30000));
    QCOMPARE(finished[0][0].toBool(), true);
    QVERIFY(s.contrats().indexIsCurrent());
}

void TestContratIndex::memoryStoreIsIndexedInPlace() {
    MemoryStores memory;
    memory.stores().contrats().saveContrat(QStringLiteral("u"), QStringLiteral("M1"),
                                           contratData(QStringLiteral("Anne"), {}), std::nullopt);
    // Putting the same map back as a whole drops its index, as it does in the SQLite store.
    memory.kv().set(keys::contrats, *memory.kv().get(keys::contrats));
    QVERIFY(!memory.stores().contrats().indexIsCurrent());
    ContratIndexWorker worker(memory.kv());
    QSignalSpy finished(&worker, &ContratIndexWorker::finished);
    worker.start();
    // No wait is needed: for this store the work is done within start(), and the end has been told
    // by the time it returns.
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished[0][0].toBool(), true);
    QVERIFY(memory.stores().contrats().indexIsCurrent());
    QCOMPARE(memory.stores().contrats().findContrats(QStringLiteral("anne"), 5).size(), 1U);
}

QTEST_GUILESS_MAIN(TestContratIndex)
#include "tst_contrat_index.moc"
