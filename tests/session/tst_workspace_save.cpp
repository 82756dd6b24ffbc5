// markDirty and the saves: states, debounce, one timer per case, failures and retries.
#include "WorkspaceFixture.h"
#include "store/WorkspaceData.h"

#include <QTest>

using namespace ravelune;
using namespace ravelune::store;
using namespace ravelune::testing;

// Checks when an edit reaches the store and what happens when the store refuses it. An edit enters
// through markDirty, which writes at once, or markDirtyDebounced, which leaves a timer that
// saveNow, flushPending or a later markDirty settles early. A case with a reference is written to
// its contract record, one without to the localData of its entry in the list. A refused contract
// save puts the text in pendingData and starts a retry. Time passes only when a test advances the
// fixture's timers, so delays and retries run in a fixed order.
class TestWorkspaceSave : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { setMachineTimeZone("Europe/Paris"); }
    void markDirty_data();
    void markDirty();
    void savedFormLeadsWithDateAndMode();
    void debounceBoundFromTheFirstUnwrittenKey_data();
    void debounceBoundFromTheFirstUnwrittenKey();
    void listWrittenAtMostOncePerEdit_data();
    void listWrittenAtMostOncePerEdit();
    void saveNowCancelsTheDelay();
    void oneTimerPerWorkspace();
    void failedSaveRetriesEveryFiveSeconds();
    void lastingFaultIsToldOnce();
    void timerOfAClosedOrClearedWorkspaceDoesNothing();
    void failedListWriteIsRetried();
    void fullStoreLosesNothing();
};

// An edit is written only from a settled state. While a case is Loading, or Empty with a reference
// that failed to load, its state stays as it was and nothing is stored, so text typed over an
// unread contract cannot replace it.
void TestWorkspaceSave::markDirty_data() {
    QTest::addColumn<SaveState>("before");
    QTest::addColumn<bool>("withRef");
    QTest::addColumn<SaveState>("after");
    QTest::addColumn<QString>("listMember"); // content member of the stored entry, if any
    QTest::addColumn<bool>("savedToStore");
    QTest::newRow("new case") << SaveState::Empty << false << SaveState::Local
                              << QStringLiteral("localData") << false;
    QTest::newRow("local case") << SaveState::Local << false << SaveState::Local
                                << QStringLiteral("localData") << false;
    QTest::newRow("loading without reference")
        << SaveState::Loading << false << SaveState::Loading << QString() << false;
    QTest::newRow("loading") << SaveState::Loading << true << SaveState::Loading << QString()
                             << false;
    QTest::newRow("reference failed to load")
        << SaveState::Empty << true << SaveState::Empty << QString() << false;
    QTest::newRow("saved") << SaveState::Saved << true << SaveState::Saved << QString() << true;
    // Dirty and Error behave like Saved: the next edit tries the contract store again, and success
    // brings the case back to Saved.
    QTest::newRow("dirty") << SaveState::Dirty << true << SaveState::Saved << QString() << true;
    QTest::newRow("error") << SaveState::Error << true << SaveState::Saved << QString() << true;
}

void TestWorkspaceSave::markDirty() {
    QFETCH(SaveState, before);
    QFETCH(bool, withRef);
    QFETCH(SaveState, after);
    QFETCH(QString, listMember);
    QFETCH(bool, savedToStore);
    WorkspaceFixture f;
    WorkspaceRecord* ws = f.manager().wsAdd();
    // Reference and state are set by hand because some rows, such as Loading, are only passed
    // through during a normal opening.
    ws->ref = withRef ? QStringLiteral("AB1") : QString();
    ws->saveState = before;
    ws->data[workspaceKeys::commentaire] = "note";
    f.manager().markDirty(ws);

    QCOMPARE(ws->saveState, after);
    const Json entry = f.storedEntry(ws->id);
    QCOMPARE(entry.contains("localData"), listMember == QStringLiteral("localData"));
    QCOMPARE(entry.contains("pendingData"), false);
    // Equality on the whole object: localData holds the content and nothing else, with no date or
    // mode mixed in.
    if (!listMember.isEmpty())
        QCOMPARE_JSON(entry[listMember.toStdString()],
                      (Json{{workspaceKeys::commentaire, "note"}}));
    const Json record = f.contrat(QStringLiteral("AB1"));
    // Checked in both directions, so the rows that must not save also prove that no contract
    // record was created.
    QCOMPARE(record.is_object(), savedToStore);
    if (savedToStore) {
        QCOMPARE_JSON(record["data"][workspaceKeys::commentaire], "note");
        QCOMPARE_JSON(record["version"], 0);
        // The record in memory has to follow the version in the store. The first write of a
        // contract gives 0, not 1.
        QCOMPARE(ws->_version, std::optional<int>(0));
    }
    // An immediate change that succeeds, or has nothing to write, leaves neither a delay nor a
    // retry behind.
    QCOMPARE(f.timers().pendingCount(), 0);
}

void TestWorkspaceSave::savedFormLeadsWithDateAndMode() {
    WorkspaceFixture f;
    WorkspaceRecord* ws = f.manager().wsAdd();
    // The reference is typed with spaces and in lower case, and the contract is found below under
    // AB1.
    f.manager().loadByRef(ws, QStringLiteral(" ab1 "));
    ws->dateEffet = rules::DateCivile{2026, 7, 1};
    ws->data[workspaceKeys::periodes] = Json::array({periode("01/07/2023", "30/06/2026")});
    f.manager().markDirty(ws);
    const Json record = f.contrat(QStringLiteral("AB1"));
    // Midnight on 1 July in Paris, at UTC+2 in summer, is 22:00 UTC on 30 June. The date and the
    // mode come from fields of the record and join its data only in the stored form.
    QCOMPARE_JSON(record["data"],
                  (Json{{"dateEffet", "2026-06-30T22:00:00.000Z"},
                        {"motoMode", false},
                        {workspaceKeys::validationHidden, false},
                        {workspaceKeys::periodes, {periode("01/07/2023", "30/06/2026")}}}));
    QCOMPARE_JSON(record["ref"], "AB1");
    QCOMPARE_JSON(record["user_id"], "local");
    // Nothing changed since the last save, yet the contract is written again: markDirty does not
    // compare contents.
    f.manager().markDirty(ws);
    QCOMPARE_JSON(f.contrat(QStringLiteral("AB1"))["version"], 1);
}

void TestWorkspaceSave::debounceBoundFromTheFirstUnwrittenKey_data() {
    QTest::addColumn<bool>("withRef");
    QTest::newRow("case with a reference") << true;
    QTest::newRow("new case") << false;
}

// A key every 150 ms for 28 s, without a pause: each key is written at most kSaveDebounceMs
// after it was typed, and the writes stay one per delay, not one per key.
void TestWorkspaceSave::debounceBoundFromTheFirstUnwrittenKey() {
    // A delay started afresh by each key would never end during steady typing if it were longer
    // than the gap between two keys. Counting from the first unwritten key is what bounds the
    // wait.
    QFETCH(bool, withRef);
    constexpr int kKeyMs = 150;
    constexpr int kTypingMs = 28'000;
    WorkspaceFixture f;
    WorkspaceRecord* ws = f.manager().wsAdd();
    if (withRef)
        f.manager().loadByRef(ws, QStringLiteral("AB1"));
    // Length of the text in the store, or 0 before the first write. Each key adds one character,
    // so this length is also the number of keys stored.
    const auto stored = [&]() -> std::size_t {
        // A copy, not a reference: the Json it is taken from is a temporary that is gone after
        // this statement.
        const Json data =
            withRef ? f.contrat(QStringLiteral("AB1"))["data"] : f.storedEntry(ws->id)["localData"];
        return data.is_object() && data.contains(workspaceKeys::commentaire)
                   ? data[workspaceKeys::commentaire].get<std::string>().size()
                   : 0;
    };
    // Opening the case may already have written the list, so only the writes made after this point
    // are counted.
    const int listWrites = f.kv().setsOf(keys::workspaces);
    std::string typed;
    std::vector<qint64> typedAt; // when each key was typed
    for (qint64 elapsed = 0; elapsed <= kTypingMs; elapsed += kKeyMs) {
        typed += static_cast<char>('a' + typedAt.size() % 26);
        typedAt.push_back(f.clock().nowMs());
        ws->data[workspaceKeys::commentaire] = typed;
        f.manager().markDirtyDebounced(ws);
        // However many keys are waiting, they share one timer.
        QCOMPARE(f.timers().pendingCount(), 1);
        f.timers().advance(kKeyMs);
        // Every key typed kSaveDebounceMs ago or earlier is stored.
        const auto due = std::count_if(typedAt.begin(), typedAt.end(), [&](qint64 at) {
            return at + kSaveDebounceMs <= f.clock().nowMs();
        });
        QVERIFY2(stored() >= static_cast<std::size_t>(due),
                 qPrintable(QStringLiteral("%1 keys stored of %2 due").arg(stored()).arg(due)));
    }
    // Keys fall at 0, 150, 300 and so on up to 27,900 ms: 28,000 / 150 rounds down to 186, plus
    // the key at 0.
    QCOMPARE(typedAt.size(), std::size_t{187});
    // One write per full delay, plus two: one for the part lost by the integer division and one
    // for a write at the edge of the period.
    const int maxWrites = kTypingMs / kSaveDebounceMs + 2;
    // Versions start at 0, so a version below maxWrites means at most maxWrites saves.
    if (withRef)
        QVERIFY(f.contrat(QStringLiteral("AB1"))["version"].get<int>() < maxWrites);
    // The list is not written key by key either: the debounce covers it too.
    QVERIFY(f.kv().setsOf(keys::workspaces) - listWrites <= maxWrites);
    // The last keys may still be waiting when the loop ends. One more full delay must bring them
    // all in, hence the exact comparison that follows.
    f.timers().advance(kSaveDebounceMs);
    QCOMPARE(stored(), typed.size());
    QCOMPARE(ws->saveState, withRef ? SaveState::Saved : SaveState::Local);
    QCOMPARE(f.timers().pendingCount(), 0);
}

void TestWorkspaceSave::listWrittenAtMostOncePerEdit_data() {
    QTest::addColumn<bool>("withRef");
    QTest::addColumn<bool>("debounced");
    QTest::addColumn<bool>("leaveField"); // the field is left before the delay ends
    QTest::addColumn<int>("writesAtOnce");
    QTest::addColumn<int>("writesInTheEnd");
    // A saved case's entry does not change: its content is in the contract store.
    QTest::newRow("saved case") << true << false << false << 0 << 0;
    QTest::newRow("saved case, debounced") << true << true << false << 0 << 0;
    QTest::newRow("local case") << false << false << false << 1 << 1;
    QTest::newRow("local case, debounced") << false << true << false << 0 << 1;
    // Leaving the field writes straight away. The total stays at 1 because the delay must not
    // write the same edit a second time.
    QTest::newRow("local case, field left") << false << true << true << 1 << 1;
}

void TestWorkspaceSave::listWrittenAtMostOncePerEdit() {
    QFETCH(bool, withRef);
    QFETCH(bool, debounced);
    QFETCH(bool, leaveField);
    QFETCH(int, writesAtOnce);
    QFETCH(int, writesInTheEnd);
    WorkspaceFixture f;
    WorkspaceRecord* ws = f.manager().wsAdd();
    // Brings the case to Saved or Local before the count starts. The write that turns a new case
    // into a local one would otherwise be counted as part of the edit.
    if (withRef)
        f.manager().loadByRef(ws, QStringLiteral("AB1"));
    else
        f.manager().markDirty(ws);
    const int before = f.kv().setsOf(keys::workspaces);
    ws->data[workspaceKeys::commentaire] = "rappel";
    if (debounced)
        f.manager().markDirtyDebounced(ws);
    else
        f.manager().markDirty(ws);
    if (leaveField)
        f.manager().flushPending(ws);
    // Both counts start from the same point, so 1 then 1 means that nothing more was written
    // during the delay.
    QCOMPARE(f.kv().setsOf(keys::workspaces) - before, writesAtOnce);
    f.timers().advance(kSaveDebounceMs);
    QCOMPARE(f.kv().setsOf(keys::workspaces) - before, writesInTheEnd);
    // Wherever it went, the edit is kept.
    const Json kept =
        withRef ? f.contrat(QStringLiteral("AB1"))["data"] : f.storedEntry(ws->id)["localData"];
    QCOMPARE_JSON(kept[workspaceKeys::commentaire], "rappel");
}

void TestWorkspaceSave::saveNowCancelsTheDelay() {
    WorkspaceFixture f;
    WorkspaceRecord* ws = f.manager().wsAdd();
    f.manager().loadByRef(ws, QStringLiteral("AB1"));
    ws->data[workspaceKeys::commentaire] = "vu";
    f.manager().markDirtyDebounced(ws);
    // Version 0 below shows a single save: the delayed one was cancelled, not run as well.
    f.manager().saveNow(ws);
    QCOMPARE(ws->saveState, SaveState::Saved);
    QCOMPARE(f.timers().pendingCount(), 0);
    QCOMPARE_JSON(f.contrat(QStringLiteral("AB1"))["version"], 0);
    // Whatever the state: a saved case is written again.
    f.manager().saveNow(ws);
    QCOMPARE_JSON(f.contrat(QStringLiteral("AB1"))["version"], 1);
    // Nothing without a reference.
    WorkspaceRecord* local = f.manager().wsAdd();
    f.manager().markDirty(local);
    f.manager().saveNow(local);
    QCOMPARE(local->saveState, SaveState::Local);
}

// Timers belong to cases, not to edits: three delayed edits on two cases give two timers, and
// settling one case leaves the other's delay alone.
void TestWorkspaceSave::oneTimerPerWorkspace() {
    WorkspaceFixture f;
    WorkspaceRecord* a = f.manager().wsAdd();
    f.manager().loadByRef(a, QStringLiteral("AB1"));
    WorkspaceRecord* b = f.manager().wsAdd();
    f.manager().loadByRef(b, QStringLiteral("AB2"));
    f.manager().markDirtyDebounced(a);
    f.manager().markDirtyDebounced(a);
    f.manager().markDirtyDebounced(b);
    QCOMPARE(f.timers().pendingCount(), 2);
    QVERIFY(f.manager().hasPendingTimer(a->id));
    // An immediate change of the same case replaces its delayed save.
    f.manager().markDirty(a);
    QCOMPARE(f.timers().pendingCount(), 1);
    QVERIFY(!f.manager().hasPendingTimer(a->id));
    f.timers().advance(kSaveDebounceMs);
    // Still 0 after the delay has passed, so the replaced timer of the first case did not save it
    // a second time.
    QCOMPARE_JSON(f.contrat(QStringLiteral("AB1"))["version"], 0);
    QCOMPARE_JSON(f.contrat(QStringLiteral("AB2"))["version"], 0);
    QCOMPARE(f.timers().pendingCount(), 0);
}

void TestWorkspaceSave::failedSaveRetriesEveryFiveSeconds() {
    WorkspaceFixture f;
    WorkspaceRecord* ws = f.manager().wsAdd();
    f.manager().loadByRef(ws, QStringLiteral("AB1"));
    // Contract records are refused but the list is not, so the unsaved text can be found in
    // pendingData while the retries go on.
    f.kv().setRefusingMembers(true);
    ws->data[workspaceKeys::commentaire] = "à sauver";
    f.manager().markDirty(ws);
    // The whole line is compared, so a change in its wording or in the order of its parts has to
    // be made here too.
    QCOMPARE(f.takeDiagnostics(),
             QStringList{QStringLiteral(
                 "save error — case: ws_1 | userId: local | code: 13 | "
                 "message: QuotaExceededError: the store is full | full: StoreError(13): "
                 "QuotaExceededError: the store is full")});
    QCOMPARE(ws->saveState, SaveState::Error);
    QCOMPARE_JSON(f.storedEntry(ws->id)["pendingData"][workspaceKeys::commentaire], "à sauver");
    for (int attempt = 0; attempt < 3; ++attempt) {
        // Read again on every turn: each failed retry must plan the next one after the same delay,
        // without growing it and without giving up.
        QCOMPARE(f.timers().nextDueIn(), qint64(kSaveRetryMs));
        f.timers().advance(kSaveRetryMs);
        QCOMPARE(ws->saveState, SaveState::Error);
        // The same fault goes on: it was told when it began.
        QCOMPARE(f.takeDiagnostics(), QStringList());
    }
    // Edits go on meanwhile; each one tries at once and keeps the retry going.
    ws->data[workspaceKeys::commentaire] = "à sauver absolument";
    f.manager().markDirty(ws);
    QCOMPARE(f.takeDiagnostics(), QStringList());
    // The failed edit took over the waiting retry and did not add a second one, which would have
    // doubled the attempts with each key typed.
    QCOMPARE(f.timers().pendingCount(), 1);
    f.kv().setRefusingMembers(false);
    f.timers().advance(kSaveRetryMs);
    QCOMPARE(ws->saveState, SaveState::Saved);
    // The retry saves the content as it is at that moment, not the text that was refused first.
    QCOMPARE_JSON(f.contrat(QStringLiteral("AB1"))["data"][workspaceKeys::commentaire],
                  "à sauver absolument");
    QVERIFY(!f.storedEntry(ws->id).contains("pendingData"));
    QCOMPARE(f.timers().pendingCount(), 0);
}

namespace {

// Every console line of the manager, whatever its level, while it lives; passed on as well.
class ConsoleLines {
public:
    // Qt's message handler is a plain function with no object attached, so the lines are reached
    // through a static pointer. It is set before the handler is installed, so no line is missed.
    // The two statics serve one instance at a time.
    ConsoleLines() {
        s_lines = &m_lines;
        s_previous = qInstallMessageHandler(&ConsoleLines::handle);
    }
    // The former handler is put back first, and the pointer is cleared before m_lines goes away,
    // so no later message can reach a destroyed list.
    ~ConsoleLines() {
        qInstallMessageHandler(s_previous);
        s_lines = nullptr;
    }
    // A copy would put the former handler back when destroyed, ending the capture while the
    // original is still in use.
    ConsoleLines(const ConsoleLines&) = delete;
    ConsoleLines& operator=(const ConsoleLines&) = delete;
    const QStringList& lines() const { return m_lines; }

private:
    // Keeps only the lines of the category named here, so other Qt messages cannot upset the
    // counts. Everything is passed on, kept or not, so a handler installed earlier still sees it.
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text) {
        if (s_lines && context.category &&
            QLatin1String(context.category) == QLatin1String("antecedents"))
            s_lines->append(text);
        // The handler is active an instant before its predecessor is stored in s_previous, so the
        // pointer can still be null here.
        if (s_previous)
            s_previous(type, context, text);
    }

    QStringList m_lines;
    static inline QStringList* s_lines = nullptr;
    static inline QtMessageHandler s_previous = nullptr;
};

} // namespace

// A store locked for half a minute: the console tells when saving stopped and when it resumed,
// once each, and names the case by its identifier, never by its reference (a plate).
void TestWorkspaceSave::lastingFaultIsToldOnce() {
    WorkspaceFixture f;
    WorkspaceRecord* ws = f.manager().wsAdd();
    f.manager().loadByRef(ws, QStringLiteral("AB-123-CD"));
    // Created after the case is opened, so earlier lines are not counted. It is also destroyed
    // before the fixture, so the handlers are removed in reverse order.
    ConsoleLines console;
    // Unlike setRefusingMembers, this refuses the list as well, so the contract save and the list
    // write both fail.
    f.setRefusing(true);
    ws->data[workspaceKeys::commentaire] = "à sauver";
    f.manager().markDirty(ws);
    // With a retry every 5,000 ms this makes six failed retries. Added to the first attempt in
    // markDirty they give the 7 named in the recovery line.
    for (int waited = 0; waited < 30000; waited += kSaveRetryMs)
        f.timers().advance(kSaveRetryMs);
    QCOMPARE(ws->saveState, SaveState::Error);
    f.setRefusing(false);
    f.timers().advance(kSaveRetryMs);
    QCOMPARE(ws->saveState, SaveState::Saved);
    QCOMPARE_JSON(f.contrat(QStringLiteral("AB-123-CD"))["data"][workspaceKeys::commentaire],
                  "à sauver");

    const QStringList& lines = console.lines();
    const QStringList saveFailed = lines.filter(QStringLiteral("save error"));
    const QStringList saveRecovered = lines.filter(QStringLiteral("save recovered"));
    QCOMPARE(saveFailed.size(), 1);
    QVERIFY2(saveFailed[0].startsWith(QStringLiteral("save error — case: ws_1 |")),
             qPrintable(saveFailed[0]));
    QCOMPARE(saveRecovered,
             QStringList{QStringLiteral("save recovered — case: ws_1 | after 7 failed "
                                        "attempts")});
    // The list of open cases could not be written either: told the same way.
    QCOMPARE(lines.filter(QStringLiteral("persist failed")).size(), 1);
    QCOMPARE(lines.filter(QStringLiteral("persist recovered")).size(), 1);
    // One start and one end for each of the two faults, and nothing else: a line repeated by a
    // retry would show up here.
    QCOMPARE(lines.size(), 4);
    for (const QString& line : lines)
        QVERIFY2(!line.contains(QStringLiteral("AB-123-CD")), qPrintable(line));
    // The failures were seen above.
    f.takeDiagnostics();
}

void TestWorkspaceSave::timerOfAClosedOrClearedWorkspaceDoesNothing() {
    WorkspaceFixture f;
    WorkspaceRecord* closed = f.manager().wsAdd();
    f.manager().loadByRef(closed, QStringLiteral("AB1"));
    f.manager().markDirtyDebounced(closed);
    WorkspaceRecord* cleared = f.manager().wsAdd();
    f.manager().loadByRef(cleared, QStringLiteral("AB2"));
    f.manager().markDirtyDebounced(cleared);
    // Closing and clearing both drop the delayed save instead of running it early, so neither
    // contract ever gets a record.
    f.manager().doClose(closed->id);
    f.manager().doClear(cleared);
    QCOMPARE(f.timers().pendingCount(), 0);
    // Goes on well after the cancelled delays, to show that no timer still holds on to either
    // case.
    f.timers().advance(kSaveRetryMs);
    QVERIFY(f.contrat(QStringLiteral("AB1")).is_null());
    QVERIFY(f.contrat(QStringLiteral("AB2")).is_null());
}

void TestWorkspaceSave::failedListWriteIsRetried() {
    WorkspaceFixture f;
    WorkspaceRecord* ws = f.manager().wsAdd();
    f.setRefusing(true);
    ws->data[workspaceKeys::commentaire] = "nouvelle affaire";
    f.manager().markDirty(ws);
    QCOMPARE(f.takeDiagnostics(),
             QStringList{QStringLiteral("persist failed: StoreError(13): "
                                        "QuotaExceededError: the store is full")});
    // A refused list write does not put the case in Error, since no contract save was attempted.
    // The retry belongs to the list, not to the case.
    QCOMPARE(ws->saveState, SaveState::Local);
    // The entry written when the case was opened is still there, so the refused write left the
    // stored list as it was.
    QVERIFY(!f.storedEntry(ws->id).contains("localData"));
    f.timers().advance(kSaveRetryMs);
    QCOMPARE(f.takeDiagnostics(), QStringList());
    f.setRefusing(false);
    f.timers().advance(kSaveRetryMs);
    QCOMPARE_JSON(f.storedEntry(ws->id)["localData"][workspaceKeys::commentaire],
                  "nouvelle affaire");
    QCOMPARE(f.timers().pendingCount(), 0);
}

// The store refuses every write for a while (a full disk) during edits of several cases; once it
// accepts again, every last content is in the contract store or the list of open cases, and a
// fresh start finds all of them.
void TestWorkspaceSave::fullStoreLosesNothing() {
    WorkspaceFixture f;
    std::vector<WorkspaceRecord*> workspaces;
    for (int i = 0; i < 4; ++i)
        workspaces.push_back(f.manager().wsAdd());
    // The third case, at index 2, gets no reference, so the run covers both destinations: three
    // contracts and one entry in the list.
    f.manager().loadByRef(workspaces[0], QStringLiteral("AB1"));
    f.manager().loadByRef(workspaces[1], QStringLiteral("AB2"));
    f.manager().loadByRef(workspaces[3], QStringLiteral("AB4"));

    f.setRefusing(true);
    const auto edit = [&](WorkspaceRecord* ws, int n, bool debounced) {
        Json rows = Json::array();
        // Gives n % 5 + 1 rows, so edit 7 writes three. The number of rows rises and falls between
        // edits, and rows left over from an earlier content would show.
        for (int r = 0; r <= n % 5; ++r)
            rows.push_back(periode("01/01/2020", QString::number(n).toUtf8().constData()));
        ws->data[workspaceKeys::periodes] = rows;
        ws->data[workspaceKeys::commentaire] = "edit " + std::to_string(n);
        debounced ? f.manager().markDirtyDebounced(ws) : f.manager().markDirty(ws);
    };
    for (int n = 0; n < 40; ++n) {
        // Each case is edited ten times in turn. The last edits are 36 to 39, where 36 and 39 are
        // delayed and 37 and 38 immediate, so both kinds of last content have to survive.
        edit(workspaces[n % 4], n, n % 3 == 0);
        // Pauses run from 300 to 4,299 ms, for example 1,277 after edit 1, so edits, delays and
        // retries meet in many orders that are the same in every run.
        f.timers().advance(300 + (n * 977) % 4000);
    }
    // Guards the test itself: if no write had been refused, everything below would pass without
    // showing anything.
    QVERIFY(f.kv().writes().refusedWrites() > 0);
    const QStringList failures = f.takeDiagnostics();
    QVERIFY(!failures.isEmpty());
    for (const QString& line : failures)
        QVERIFY2(line.startsWith(QStringLiteral("save error")) ||
                     line.startsWith(QStringLiteral("persist failed:")),
                 qPrintable(line));
    f.setRefusing(false);
    // One retry period must be enough for every case and for the list. Any timer left after it
    // would mean that something is still unwritten.
    f.timers().advance(kSaveRetryMs);
    QCOMPARE(f.timers().pendingCount(), 0);
    QCOMPARE(f.takeDiagnostics(), QStringList());

    for (WorkspaceRecord* ws : workspaces) {
        const std::string expected = ws->data[workspaceKeys::commentaire].get<std::string>();
        if (ws->ref.isEmpty()) {
            QCOMPARE(ws->saveState, SaveState::Local);
            QCOMPARE_JSON(f.storedEntry(ws->id)["localData"][workspaceKeys::commentaire], expected);
        } else {
            QCOMPARE(ws->saveState, SaveState::Saved);
            QCOMPARE_JSON(f.contrat(ws->ref)["data"][workspaceKeys::commentaire], expected);
            QCOMPARE_JSON(f.contrat(ws->ref)["data"][workspaceKeys::periodes],
                          ws->data[workspaceKeys::periodes]);
        }
    }

    // Copies of the contents, held by identifier, because the pointers in workspaces must not be
    // used once the restart has replaced the records.
    std::map<QString, Json> before;
    for (WorkspaceRecord* ws : workspaces) {
        before[ws->id] = ws->data;
        before[ws->id][workspaceKeys::validationHidden] = false; // reset by every restore
    }
    QVERIFY(f.restart());
    for (const auto& [id, data] : before) {
        WorkspaceRecord* ws = f.manager().getWs(id);
        QVERIFY(ws);
        // Compares the whole content, so a member lost or added on the way through the store fails
        // as surely as a changed text.
        QCOMPARE_JSON(ws->data, data);
    }
}

QTEST_GUILESS_MAIN(TestWorkspaceSave)
#include "tst_workspace_save.moc"
