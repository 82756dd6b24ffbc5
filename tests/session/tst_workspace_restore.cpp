// restoreFromLS: unusable lists, restored states, expiry of idle cases, pending content.
#include "OpenWorkspaceEntry.h"
#include "WorkspaceFixture.h"
#include "store/WorkspaceData.h"

#include <QTemporaryDir>
#include <QTest>

using namespace ravelune;
using namespace ravelune::store;
using namespace ravelune::testing;

// Checks what a stored list of open cases becomes when a new start restores it. Qt Test runs the
// private slots in declaration order, and a slot with a _data twin runs once per row of that
// table. Apart from the last test, each one puts a list in the store or lets the manager write it,
// calls the fixture's restart, then looks at the manager's records and at the stored values.
// Content without a reference travels in the list as localData, content not yet written to its
// contract as pendingData, and saved content comes back from the contract record. The last test
// works on an SQLite file instead.
class TestWorkspaceRestore : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The expected days depend on the zone: 2026-03-14T23:00Z is 15 March in Paris, at UTC+1, but
    // still 14 March in UTC.
    void initTestCase() { setMachineTimeZone("Europe/Paris"); }
    // effectDateKeepsItsDayAcrossZones changes the zone, and a failed check returns from it before
    // the line that puts Paris back.
    void cleanupTestCase() { setMachineTimeZone("Europe/Paris"); }
    void unusableList_data();
    void unusableList();
    void restoredRecords();
    void activeWorkspace_data();
    void activeWorkspace();
    void expiry_data();
    void expiry();
    void workspacesWithReferenceAreLoaded();
    void pendingContentSurvivesARestart();
    void pendingContentWaitsForTheStore();
    void restoredDateIsSavedWhenTheRecordHasNone();
    void effectDateKeepsItsDayAcrossZones_data();
    void effectDateKeepsItsDayAcrossZones();
    void failedReadOfTheList();
    void deeplyNestedRecordOpensUnreadable();
};

namespace {

// Builds the stored form of the list. The default counter of 9 lies above the identifiers used by
// the tests that leave it out, and a null activeId stands for no stored choice.
Json list(const Json& entries, const Json& activeId = nullptr, int counter = 9) {
    return Json{{"counter", counter}, {"activeId", activeId}, {"workspaces", entries}};
}

} // namespace

void TestWorkspaceRestore::unusableList_data() {
    QTest::addColumn<QString>("text"); // empty: no value at all
    QTest::newRow("absent") << QString();
    QTest::newRow("not JSON") << QStringLiteral("{workspaces:");
    QTest::newRow("array") << QStringLiteral("[]");
    QTest::newRow("null") << QStringLiteral("null");
    QTest::newRow("number") << QStringLiteral("42");
    QTest::newRow("no workspaces") << QStringLiteral(R"({"counter":3})");
    QTest::newRow("workspaces not an array") << QStringLiteral(R"({"workspaces":{"a":1}})");
    QTest::newRow("no case") << QStringLiteral(R"({"counter":3,"workspaces":[]})");
    QTest::newRow("no usable case") << QStringLiteral(R"({"workspaces":[null,3,"x"]})");
}

// Each row must make restart return false and leave no case behind, whether the value is missing,
// is not JSON, has the wrong shape or holds no object in its workspaces array.
void TestWorkspaceRestore::unusableList() {
    QFETCH(QString, text);
    WorkspaceFixture f;
    // The value is set as raw text because a row such as {workspaces: is not valid JSON and could
    // not be built as a Json object. The absent row skips this step, so the key does not exist at
    // all.
    if (!text.isEmpty())
        f.kv().writes().inner().set(keys::workspaces, text.toStdString());
    QVERIFY(!f.restart());
    QCOMPARE(f.manager().count(), 0);
    // The program then opens a new case, which overwrites the unreadable value.
    f.manager().wsAdd();
    // The number starts again at 1 even in the rows whose text holds a counter of 3: nothing is
    // taken from a rejected list.
    QCOMPARE_JSON(f.storedList()["workspaces"][0]["id"], "ws_1");
}

// Five entries go in and four come out, in stored order: the null is dropped, while the second
// ws_3 is kept under another identifier.
void TestWorkspaceRestore::restoredRecords() {
    WorkspaceFixture f;
    Json local = openWorkspaceEntry("ws_3", "");
    local["label"] = "";
    local["modeAN"] = true;
    local["dateEffet"] = "2026-03-14T23:00:00.000Z";
    // validationHidden is stored as true here so that the check below can show it coming back as
    // false.
    local["localData"] =
        Json{{workspaceKeys::commentaire, "nouvelle"}, {workspaceKeys::validationHidden, true}};
    // Pending content is waiting to be written to a contract. With no reference there is nowhere
    // to write it, so this case is expected back as Empty, without its text.
    Json orphan = openWorkspaceEntry("ws_4", "");
    orphan.erase("label");
    orphan.erase("ref");
    orphan["pendingData"] = Json{{workspaceKeys::commentaire, "sans référence"}};
    // Only an identifier: every other member must fall back to a default, such as motoMode false
    // and lastActivated 0.
    Json bare = Json{{"id", "ws_7"}};
    f.setStoredList(
        list({local, orphan, bare, nullptr, openWorkspaceEntry("ws_3", "")}, "ws_4", 7));
    QVERIFY(f.restart());

    const auto workspaces = f.manager().workspaces();
    QCOMPARE(int(workspaces.size()), 4);
    QCOMPARE(workspaces[0]->saveState, SaveState::Local);
    QCOMPARE(workspaces[0]->label, QStringLiteral("Nouveau"));
    QVERIFY(workspaces[0]->modeAN);
    // 23:00 UTC on 14 March is midnight on 15 March in Paris. The extra parentheses keep the
    // preprocessor from splitting the braces at their commas into several macro arguments.
    QCOMPARE(workspaces[0]->dateEffet, (rules::DateOpt{{2026, 3, 15}}));
    QCOMPARE_JSON(workspaces[0]->data, (Json{{workspaceKeys::commentaire, "nouvelle"},
                                             {workspaceKeys::validationHidden, false}}));
    QCOMPARE(workspaces[1]->saveState, SaveState::Empty);
    QCOMPARE(workspaces[1]->ref, QString());
    QCOMPARE_JSON(workspaces[1]->data, (Json{{workspaceKeys::validationHidden, false}}));
    QCOMPARE(f.manager().activeWsId(), QStringLiteral("ws_4"));
    QCOMPARE(workspaces[2]->id, QStringLiteral("ws_7"));
    QVERIFY(!workspaces[2]->motoMode);
    // Zero matters to expiry: it reads as never activated, not as idle since 1970, so such a case
    // is not dropped for its age.
    QCOMPARE(workspaces[2]->lastActivated, 0);
    // A repeated identifier gets a new one; new cases never reuse one either.
    QCOMPARE(workspaces[3]->id, QStringLiteral("ws_8"));
    // The stored counter is 7, so the repeated ws_3 became ws_8 and the next case takes 9.
    QCOMPARE(f.manager().wsAdd()->id, QStringLiteral("ws_9"));
    // The reserved flag goes back out unchanged.
    QCOMPARE_JSON(f.storedEntry(QStringLiteral("ws_3"))["modeAN"], true);
}

void TestWorkspaceRestore::activeWorkspace_data() {
    QTest::addColumn<Json>("storedActive");
    QTest::addColumn<QString>("active");
    QTest::newRow("stored") << Json("ws_2") << QStringLiteral("ws_2");
    QTest::newRow("unknown: the first") << Json("ws_9") << QStringLiteral("ws_1");
    QTest::newRow("null: the first") << Json() << QStringLiteral("ws_1");
}

// A stored choice counts only if a restored case bears that identifier. ws_9 names none of the two
// cases, so the first becomes active, as it does for null.
void TestWorkspaceRestore::activeWorkspace() {
    QFETCH(Json, storedActive);
    QFETCH(QString, active);
    WorkspaceFixture f;
    f.setStoredList(
        list({openWorkspaceEntry("ws_1", ""), openWorkspaceEntry("ws_2", "")}, storedActive));
    QVERIFY(f.restart());
    QCOMPARE(f.manager().activeWsId(), active);
}

// The limit is 72 h, 259,200,000 ms, and is passed only when the idle time is greater: exactly 72
// h is kept, 1 ms more is not. Being active, or holding local or pending content, keeps a case
// whatever its age.
void TestWorkspaceRestore::expiry_data() {
    QTest::addColumn<QString>("ref");
    QTest::addColumn<QString>("content"); // "", "local" or "pending"
    QTest::addColumn<qint64>("idleMs");
    QTest::addColumn<bool>("active");
    QTest::addColumn<bool>("kept");
    const qint64 day = 24 * 3600 * 1000;
    QTest::newRow("reference, 4 days")
        << QStringLiteral("AB1") << QString() << 4 * day << false << false;
    QTest::newRow("reference, exactly 72 h")
        << QStringLiteral("AB1") << QString() << 3 * day << false << true;
    QTest::newRow("reference, 72 h and 1 ms")
        << QStringLiteral("AB1") << QString() << 3 * day + 1 << false << false;
    QTest::newRow("reference, 4 days, active")
        << QStringLiteral("AB1") << QString() << 4 * day << true << true;
    QTest::newRow("reference with pending content, 4 days")
        << QStringLiteral("AB1") << QStringLiteral("pending") << 4 * day << false << true;
    QTest::newRow("local case, 4 days")
        << QString() << QStringLiteral("local") << 4 * day << false << true;
    // Having no reference does not protect a case by itself. It is the unsaved content of the row
    // above that does.
    QTest::newRow("empty case, 4 days") << QString() << QString() << 4 * day << false << false;
    // A negative idle time is a marker for the test, which then stores 0 as the last activation.
    QTest::newRow("never activated")
        << QStringLiteral("AB1") << QString() << qint64(-1) << false << true;
}

void TestWorkspaceRestore::expiry() {
    QFETCH(QString, ref);
    QFETCH(QString, content);
    QFETCH(qint64, idleMs);
    QFETCH(bool, active);
    QFETCH(bool, kept);
    WorkspaceFixture f;
    const qint64 now = f.clock().nowMs();
    // The idle time is counted back from the fixture's clock, so the 1 ms border is exact and does
    // not depend on how fast the test runs. The bytes from toUtf8 live until the end of this
    // statement, long enough for the call.
    Json old = openWorkspaceEntry("ws_1", ref.toUtf8().constData(), idleMs < 0 ? 0 : now - idleMs);
    if (content == QStringLiteral("local"))
        old["localData"] = Json{{workspaceKeys::commentaire, "à garder"}};
    if (content == QStringLiteral("pending"))
        old["pendingData"] = Json{{workspaceKeys::commentaire, "à garder"}};
    // ws_2 was activated just now, so it survives in every row. The list thus never ends up empty,
    // and the count is 2 or 1 depending on ws_1 alone.
    f.setStoredList(list({old, openWorkspaceEntry("ws_2", "", now)}, active ? "ws_1" : "ws_2"));
    QVERIFY(f.restart());
    QCOMPARE(f.manager().getWs(QStringLiteral("ws_1")) != nullptr, kept);
    QCOMPARE(f.manager().count(), kept ? 2 : 1);
    // Writes the list explicitly, so the check below shows that an expired case also leaves the
    // store and not just the memory.
    f.manager().persist();
    QCOMPARE(int(f.storedList()["workspaces"].size()), kept ? 2 : 1);
}

void TestWorkspaceRestore::workspacesWithReferenceAreLoaded() {
    WorkspaceFixture f;
    // The date and the mode are stored among the contract's data, but loading moves them to fields
    // of the record: the comparison of ab1->data below finds neither of them there.
    f.saveContrat(QStringLiteral("AB1"), Json{{"dateEffet", "2026-06-30T22:00:00.000Z"},
                                              {"motoMode", true},
                                              {workspaceKeys::commentaire, "stocké"}});
    f.setStoredList(list({openWorkspaceEntry("ws_1", "AB1"), openWorkspaceEntry("ws_2", "AB2"),
                          openWorkspaceEntry("ws_3", "")}));
    QVERIFY(f.restart());
    WorkspaceRecord* ab1 = f.manager().getWs(QStringLiteral("ws_1"));
    QCOMPARE(ab1->saveState, SaveState::Saved);
    QCOMPARE_JSON(ab1->data, (Json{{workspaceKeys::commentaire, "stocké"},
                                   {workspaceKeys::validationHidden, false}}));
    QCOMPARE(ab1->dateEffet, (rules::DateOpt{{2026, 7, 1}}));
    QVERIFY(ab1->motoMode);
    // AB2 has no contract record. The case still counts as Saved, and opening it must not create a
    // record, which the null check below confirms.
    QCOMPARE(f.manager().getWs(QStringLiteral("ws_2"))->saveState, SaveState::Saved);
    QCOMPARE(f.manager().getWs(QStringLiteral("ws_3"))->saveState, SaveState::Empty);
    QVERIFY(f.contrat(QStringLiteral("AB2")).is_null());
    // Still the version given by the first save: loading a contract does not write it back.
    QCOMPARE_JSON(f.contrat(QStringLiteral("AB1"))["version"], 0);
}

void TestWorkspaceRestore::pendingContentSurvivesARestart() {
    WorkspaceFixture f;
    WorkspaceRecord* ws = f.manager().wsAdd();
    f.manager().loadByRef(ws, QStringLiteral("AB1"));
    f.manager().markDirty(ws); // version 0 in the store
    // Only the contract records are refused. The list can still be written, which is how the text
    // reaches pendingData and outlives the restart.
    f.kv().setRefusingMembers(true);
    ws->data[workspaceKeys::commentaire] = "pas encore écrit";
    f.manager().markDirty(ws);
    QCOMPARE(ws->saveState, SaveState::Error);
    QCOMPARE(f.takeDiagnostics("save error"), 1);

    f.kv().setRefusingMembers(false);
    // Five days is beyond the 72 h limit, so without its pending content this case would be
    // dropped by the restore.
    f.clock().advance(5LL * 24 * 3600 * 1000); // idle, but holding unsaved content
    f.manager().wsAdd();                       // another case is active
    QVERIFY(f.restart());
    // Looked up again by identifier, as the pointer obtained before the restart belongs to the
    // earlier set of records.
    WorkspaceRecord* back = f.manager().getWs(QStringLiteral("ws_1"));
    QVERIFY(back);
    QCOMPARE(back->saveState, SaveState::Saved);
    QCOMPARE_JSON(back->data[workspaceKeys::commentaire], "pas encore écrit");
    const Json record = f.contrat(QStringLiteral("AB1"));
    QCOMPARE_JSON(record["data"][workspaceKeys::commentaire], "pas encore écrit");
    // Version 0 came from the first markDirty and the refused save did not count, so the restore
    // wrote the contract exactly once.
    QCOMPARE_JSON(record["version"], 1);
    QVERIFY(!f.storedEntry(QStringLiteral("ws_1")).contains("pendingData"));
}

void TestWorkspaceRestore::pendingContentWaitsForTheStore() {
    WorkspaceFixture f;
    Json pending = openWorkspaceEntry("ws_1", "AB1");
    pending["pendingData"] = Json{{workspaceKeys::commentaire, "en attente"}};
    // Json::array states that this is a list of one entry. Plain braces around a single Json value
    // can also be taken as a copy of that value.
    f.setStoredList(list(Json::array({pending})));
    // Contracts can be neither read nor written at start-up: the content stays and is retried.
    f.kv().setFailingMemberReads(true);
    f.kv().setRefusingMembers(true);
    QVERIFY(f.restart());
    const QStringList lines = f.takeDiagnostics();
    // Checked before lines is indexed: a failed QCOMPARE returns from the test, so lines[0] and
    // lines[1] exist below.
    QCOMPARE(lines.size(), 2);
    QVERIFY(lines[0].startsWith(QStringLiteral("load error: ")));
    QVERIFY(lines[1].startsWith(QStringLiteral("save error — case: ws_1 ")));
    WorkspaceRecord* ws = f.manager().getWs(QStringLiteral("ws_1"));
    QCOMPARE(ws->saveState, SaveState::Error);
    QCOMPARE_JSON(ws->data[workspaceKeys::commentaire], "en attente");
    // The list must go on holding the text as long as the contract store refuses it. Otherwise a
    // second restart at this point would lose it.
    QCOMPARE_JSON(f.storedEntry(ws->id)["pendingData"][workspaceKeys::commentaire], "en attente");
    // Reads work again but writes do not, so this retry still fails and the content has to stay
    // pending.
    f.kv().setFailingMemberReads(false);
    f.timers().advance(kSaveRetryMs);
    // The same fault goes on: it was told when it began.
    QCOMPARE(f.takeDiagnostics(), QStringList());
    f.kv().setRefusingMembers(false);
    f.timers().advance(kSaveRetryMs);
    QCOMPARE(ws->saveState, SaveState::Saved);
    QCOMPARE_JSON(f.contrat(QStringLiteral("AB1"))["data"][workspaceKeys::commentaire],
                  "en attente");
    QVERIFY(!f.storedEntry(ws->id).contains("pendingData"));
}

// The contract says null while the list entry has a date, as happens when the date never reached
// the contract. The restore keeps the entry's date and saves it, which moves the contract from
// version 0 to 1.
void TestWorkspaceRestore::restoredDateIsSavedWhenTheRecordHasNone() {
    WorkspaceFixture f;
    f.saveContrat(QStringLiteral("AB1"), Json{{"dateEffet", nullptr}, {"motoMode", false}});
    Json withDate = openWorkspaceEntry("ws_1", "AB1");
    withDate["dateEffet"] = "2026-10-31T23:00:00.000Z";
    f.setStoredList(list(Json::array({withDate})));
    QVERIFY(f.restart());
    const Json record = f.contrat(QStringLiteral("AB1"));
    QCOMPARE_JSON(record["data"]["dateEffet"], "2026-10-31T23:00:00.000Z");
    QCOMPARE_JSON(record["version"], 1);
    QCOMPARE(f.manager().getWs(QStringLiteral("ws_1"))->saveState, SaveState::Saved);
}

void TestWorkspaceRestore::effectDateKeepsItsDayAcrossZones_data() {
    QTest::addColumn<QByteArray>("writer");
    QTest::addColumn<QByteArray>("reader");
    QTest::newRow("Paris, winter to Tahiti")
        << QByteArray("Europe/Paris") << QByteArray("Pacific/Tahiti");
    QTest::newRow("Nouméa to Paris") << QByteArray("Pacific/Noumea") << QByteArray("Europe/Paris");
    QTest::newRow("Tahiti to Nouméa")
        << QByteArray("Pacific/Tahiti") << QByteArray("Pacific/Noumea");
    QTest::newRow("Réunion to UTC") << QByteArray("Indian/Reunion") << QByteArray("UTC");
    QTest::newRow("Martinique to Martinique")
        << QByteArray("America/Martinique") << QByteArray("America/Martinique");
}

// A date is stored as an instant, yet must come back as the same day elsewhere. Paris writes 1
// January 2026 as 2025-12-31T23:00Z, which a clock in Tahiti, at UTC-10, shows as 13:00 on 31
// December; the restored day must still be 1 January.
void TestWorkspaceRestore::effectDateKeepsItsDayAcrossZones() {
    QFETCH(QByteArray, writer);
    QFETCH(QByteArray, reader);
    WorkspaceFixture f;
    setMachineTimeZone(writer.constData());
    WorkspaceRecord* local = f.manager().wsAdd();
    local->dateEffet = rules::DateCivile{2026, 3, 29}; // Paris changes its offset that night
    // Without a reference the date can come back only from the list, while the second case also
    // has a contract record. markDirty writes at once, so both are stored before the zone changes.
    f.manager().markDirty(local);
    WorkspaceRecord* saved = f.manager().wsAdd();
    f.manager().loadByRef(saved, QStringLiteral("AB1"));
    saved->dateEffet = rules::DateCivile{2026, 1, 1};
    f.manager().markDirty(saved);

    setMachineTimeZone(reader.constData());
    QVERIFY(f.restart());
    QCOMPARE(f.manager().getWs(QStringLiteral("ws_1"))->dateEffet, (rules::DateOpt{{2026, 3, 29}}));
    QCOMPARE(f.manager().getWs(QStringLiteral("ws_2"))->dateEffet, (rules::DateOpt{{2026, 1, 1}}));
    setMachineTimeZone("Europe/Paris");
}

// The stored list is valid here and only the reading fails. The caller gets false as for an
// unusable list, and the store's own error is told in one line.
void TestWorkspaceRestore::failedReadOfTheList() {
    WorkspaceFixture f;
    f.setStoredList(list(Json::array({openWorkspaceEntry("ws_1", "")})));
    f.kv().setFailingReads(true);
    QVERIFY(!f.restart());
    QCOMPARE(f.takeDiagnostics(),
             QStringList{QStringLiteral("restore failed: StoreError(5): database is locked")});
}

// A record nested a hundred thousand levels deep, as a restore could once write it into the
// database: every start used to exhaust the stack copying it. The start survives, the case stays
// on its reference and says its record cannot be read; nothing replaces the record.
void TestWorkspaceRestore::deeplyNestedRecordOpensUnreadable() {
    constexpr int kLevels = 100'000;
    // The brackets are balanced, 100,000 opening and as many closing, so the text is well-formed
    // JSON and its depth alone makes it unreadable.
    const std::string record = R"({"user_id":"local","ref":"AB1","data":{"commentaire":)" +
                               std::string(kLevels, '[') + std::string(kLevels, ']') +
                               R"(},"version":0,"updated_at":"2025-01-01T00:00:00.000Z"})";
    // Declared before the stores, so it is destroyed after them and the directory is removed once
    // the database is closed.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("store.sqlite"));
    {
        // This store goes out of scope at the end of the block, so the restore below reads the
        // record back from the file through a new one.
        const auto kv = LocalStores::openSqlite(path);
        bool given = false;
        // The store asks for members until the callback returns false. The first call finds given
        // false, sets it and supplies AB1; the second finds it true and ends the list.
        kv->setObject(keys::contrats, [&](std::string& name, std::string& value) {
            if (std::exchange(given, true))
                return false;
            name = "AB1";
            value = record;
            return true;
        });
        kv->set(keys::workspaces,
                dumpCompact(list(Json::array({openWorkspaceEntry("ws_1", "AB1")}), "ws_1")));
    }
    auto clock = std::make_unique<ManualClock>(WorkspaceFixture::kStart);
    // Taken before the clock is moved into the stores. Moving a unique_ptr leaves the object where
    // it is, so the reference stays valid as long as stores lives.
    ManualClock& time = *clock;
    LocalStores stores(LocalStores::openSqlite(path), std::move(clock));
    ManualTimerScheduler timers(time);
    // The manager refers to the stores and the timers, so it comes last and is destroyed first.
    WorkspaceManager manager(stores, timers);
    // Has to be set before the restore prints the line. Qt Test also fails the test if the
    // expected message never comes.
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral("load error.*record unreadable")));
    QVERIFY(manager.restoreFromLS());
    QCOMPARE(manager.workspaces().size(), std::size_t(1));
    const WorkspaceRecord* ws = manager.workspaces().front();
    QCOMPARE(ws->ref, QStringLiteral("AB1"));
    QCOMPARE(ws->notice, WorkspaceNotice::Unreadable);
    QCOMPARE(ws->saveState, SaveState::Error);
    // Compared as text, without parsing, so the check itself never walks the nested levels.
    QCOMPARE(stores.kv().getMember(keys::contrats, "AB1"), std::optional(record));
}

// The .moc file is included after this because the Q_OBJECT class is declared in a .cpp file;
// without it the class's meta-object code would be missing at link time.
QTEST_GUILESS_MAIN(TestWorkspaceRestore)
#include "tst_workspace_restore.moc"
