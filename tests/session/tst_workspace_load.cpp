// loadByRef: stored records, carried content, motorcycle references, resets and failed reads.
#include "WorkspaceFixture.h"
#include "rules/CorrectionsCles.h"
#include "store/WorkspaceData.h"

#include <QTest>

using namespace ravelune;
using namespace ravelune::store;
using namespace ravelune::testing;

// Checks what happens when a reference is typed into an open case: which content wins, what gets
// written, and what survives a failing store. The tests build a WorkspaceFixture, prepare a case
// through its manager, call loadByRef, then compare the case in memory with the stored record
// (contrat) and with its entry in the list of open cases (storedEntry). Failures are switched on
// and off through kv(), and delayed saves run when timers().advance() moves the time. Qt Test
// calls a _data slot before its namesake, which then runs once per row, so each pair must keep
// matching names.
class TestWorkspaceLoad : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Effect dates are stored as the UTC instant of local midnight, so the expected texts hold for
    // one time zone. Paris is two hours ahead of UTC in summer and one in winter, which is why the
    // stored day is the day before.
    void initTestCase() { setMachineTimeZone("Europe/Paris"); }
    void carriedIntoNewReferenceIsSavedAsVersionZero();
    void storedRecordWinsOverLocalContent();
    void storedRecordIsSplitIntoFields();
    void storedVersion_data();
    void storedVersion();
    void motorcycleReferences_data();
    void motorcycleReferences();
    void referenceKey_data();
    void referenceKey();
    void sameReferenceLoadsNothing();
    void otherReferenceSavesTheOldOneFirst();
    void otherReferenceKeepsUnsavableContent();
    void emptyText_data();
    void emptyText();
    void newReferenceStartsVersionsAtZero();
    void failedRead_data();
    void failedRead();
    void unreadableRecordKeepsWhatIsTyped_data();
    void unreadableRecordKeepsWhatIsTyped();
};

namespace {

// Builds a case that has content but no reference. markDirty then has no record to write to and
// leaves the case Local, with its content kept in the list of open cases. The date and the rows
// are marked in two steps, as two separate edits would be.
WorkspaceRecord* localWorkspace(WorkspaceFixture& f) {
    WorkspaceRecord* ws = f.manager().wsAdd();
    ws->dateEffet = rules::DateCivile{2026, 9, 1};
    f.manager().markDirty(ws);
    ws->data[workspaceKeys::periodes] = Json::array({periode("01/09/2023", "31/08/2026", "RI")});
    f.manager().markDirty(ws);
    return ws;
}

} // namespace

// No record exists under AB123, so the content already typed becomes the record instead of being
// wiped. The typed text has spaces and small letters to show that the key is trimmed and put in
// capitals before the store is used.
void TestWorkspaceLoad::carriedIntoNewReferenceIsSavedAsVersionZero() {
    WorkspaceFixture f;
    WorkspaceRecord* ws = localWorkspace(f);
    QCOMPARE(ws->saveState, SaveState::Local);
    f.manager().loadByRef(ws, QStringLiteral("  ab123 "));
    QCOMPARE(ws->ref, QStringLiteral("AB123"));
    QCOMPARE(ws->saveState, SaveState::Saved);
    const Json record = f.contrat(QStringLiteral("AB123"));
    QCOMPARE_JSON(record["version"], 0);
    // Midnight on 1 September 2026 in Paris is 22:00 UTC on 31 August. The record's data also
    // takes in dateEffet and motoMode, which are separate fields of the case, and
    // validationHidden, which this test did not set.
    QCOMPARE_JSON(record["data"],
                  (Json{{"dateEffet", "2026-08-31T22:00:00.000Z"},
                        {"motoMode", false},
                        {workspaceKeys::periodes, {periode("01/09/2023", "31/08/2026", "RI")}},
                        {workspaceKeys::validationHidden, false}}));
    QCOMPARE(ws->dateEffet, (rules::DateOpt{{2026, 9, 1}}));
    const Json entry = f.storedEntry(ws->id);
    QCOMPARE_JSON(entry["ref"], "AB123");
    // The record now holds the content, so the entry in the list must carry neither kind of copy.
    QVERIFY(!entry.contains("localData"));
    QVERIFY(!entry.contains("pendingData"));
}

// When the record exists it replaces the local content as a whole: the rows typed by
// localWorkspace are gone, not merged.
void TestWorkspaceLoad::storedRecordWinsOverLocalContent() {
    WorkspaceFixture f;
    f.saveContrat(
        QStringLiteral("AB1"),
        Json{{"dateEffet", nullptr}, {"motoMode", false}, {workspaceKeys::commentaire, "stocké"}});
    // The second save under the same reference makes version 1, so the load has to return the
    // latest content, "stocké 2", and its number.
    f.saveContrat(QStringLiteral("AB1"), Json{{"dateEffet", nullptr},
                                              {"motoMode", false},
                                              {workspaceKeys::commentaire, "stocké 2"}});
    WorkspaceRecord* ws = localWorkspace(f);
    f.manager().loadByRef(ws, QStringLiteral("ab1"));
    QCOMPARE(ws->saveState, SaveState::Saved);
    QCOMPARE_JSON(ws->data, (Json{{workspaceKeys::commentaire, "stocké 2"},
                                  {workspaceKeys::validationHidden, false}}));
    // The record has no effect date: the case keeps its own, nothing is written.
    QCOMPARE(ws->dateEffet, (rules::DateOpt{{2026, 9, 1}}));
    // The version read is 1 and the store still holds 1, which shows that loading wrote nothing.
    // The next markDirty counts on from the loaded number and writes 2.
    QCOMPARE(ws->_version, std::optional<int>(1));
    QCOMPARE_JSON(f.contrat(QStringLiteral("AB1"))["version"], 1);
    f.manager().markDirty(ws);
    QCOMPARE_JSON(f.contrat(QStringLiteral("AB1"))["version"], 2);
}

// Loading takes dateEffet and motoMode out of the stored data and into the case's own fields, so
// neither may remain in ws->data.
void TestWorkspaceLoad::storedRecordIsSplitIntoFields() {
    WorkspaceFixture f;
    f.saveContrat(QStringLiteral("AB1"),
                  Json{{"dateEffet", "2026-01-31T23:00:00.000Z"},
                       {"motoMode", true},
                       {workspaceKeys::corrections, {{rules::correctionKeys::crmDeclare, "0.85"}}},
                       {workspaceKeys::validationHidden, true}});
    WorkspaceRecord* ws = f.manager().wsAdd();
    f.manager().loadByRef(ws, QStringLiteral("AB1"));
    // 23:00 UTC on 31 January is midnight on 1 February in Paris. Reading the day straight from
    // the text would give 31 January.
    QCOMPARE(ws->dateEffet, (rules::DateOpt{{2026, 2, 1}}));
    QVERIFY(ws->motoMode);
    QCOMPARE(ws->_version, std::optional<int>(0));
    // validationHidden was stored as true and comes back as false: a load resets it, whatever the
    // record says.
    QCOMPARE_JSON(ws->data,
                  (Json{{workspaceKeys::corrections, {{rules::correctionKeys::crmDeclare, "0.85"}}},
                        {workspaceKeys::validationHidden, false}}));
}

void TestWorkspaceLoad::storedVersion_data() {
    QTest::addColumn<QString>("version"); // as stored, JSON text
    QTest::addColumn<int>("loaded");      // the case's version once loaded
    QTest::newRow("whole") << QStringLiteral("7") << 7;
    QTest::newRow("whole, written as a decimal") << QStringLiteral("7.0") << 7;
    // Damaged: the default, as for a missing version.
    QTest::newRow("huge") << QStringLiteral("1e300") << 0;
    // This is 2 to the power 32, one more than 32 bits can hold, so the range has to be checked
    // before the number is narrowed to an int.
    QTest::newRow("beyond an int") << QStringLiteral("4294967296") << 0;
    // Larger than the biggest unsigned 64-bit number, about 1.8e19, so it does not fit an integer
    // of that size either.
    QTest::newRow("beyond 64 bits") << QStringLiteral("99999999999999999999") << 0;
    QTest::newRow("negative") << QStringLiteral("-1") << 0;
    QTest::newRow("fractional") << QStringLiteral("1.5") << 0;
    // Digits inside a string are not converted: the value must be a JSON number.
    QTest::newRow("text") << QStringLiteral("\"12\"") << 0;
    QTest::newRow("null") << QStringLiteral("null") << 0;
}

// A stored version is read only when it is one the saves can count on from; the case's content
// opens all the same.
void TestWorkspaceLoad::storedVersion() {
    QFETCH(QString, version);
    QFETCH(int, loaded);
    WorkspaceFixture f;
    // The record is written as raw text, past the normal save, so that the version reaches the
    // reader exactly as the row spells it.
    f.kv().setMember(keys::contrats, "AB1",
                     R"({"user_id":"local","ref":"AB1","data":{"commentaire":"gardé"},"version":)" +
                         version.toStdString() + "}");
    WorkspaceRecord* ws = f.manager().wsAdd();
    f.manager().loadByRef(ws, QStringLiteral("AB1"));
    QCOMPARE(ws->saveState, SaveState::Saved);
    QCOMPARE_JSON(ws->data[workspaceKeys::commentaire], "gardé");
    QCOMPARE(ws->_version, std::optional<int>(loaded));
    ws->data[workspaceKeys::commentaire] = "modifié";
    f.manager().markDirty(ws);
    QCOMPARE(ws->saveState, SaveState::Saved);
    // The save after the load must count on from the number that was accepted: 7 gives 8, and a
    // damaged version, read as 0, gives 1.
    QCOMPARE_JSON(f.contrat(QStringLiteral("AB1"))["version"], loaded + 1);
    QCOMPARE_JSON(f.contrat(QStringLiteral("AB1"))["data"][workspaceKeys::commentaire], "modifié");
}

// A reference starting with MOT switches motorcycle mode on even over a car record. For other
// references the record's own mode decides, so "ab9" gives true or false depending on storedMoto.
void TestWorkspaceLoad::motorcycleReferences_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("storedMoto"); // the stored record's mode
    QTest::addColumn<QString>("ref");
    QTest::addColumn<bool>("moto");
    QTest::newRow("mot123 over a car record")
        << QStringLiteral("mot123") << false << QStringLiteral("MOT123") << true;
    QTest::newRow("MOT prefix only")
        << QStringLiteral(" Mot ") << false << QStringLiteral("MOT") << true;
    QTest::newRow("car reference, moto record")
        << QStringLiteral("ab9") << true << QStringLiteral("AB9") << true;
    QTest::newRow("car reference, car record")
        << QStringLiteral("ab9") << false << QStringLiteral("AB9") << false;
    // The whole three-letter prefix is needed; two matching letters leave the car mode of the
    // record.
    QTest::newRow("MO is not MOT")
        << QStringLiteral("mo12") << false << QStringLiteral("MO12") << false;
}

void TestWorkspaceLoad::motorcycleReferences() {
    QFETCH(QString, typed);
    QFETCH(bool, storedMoto);
    QFETCH(QString, ref);
    QFETCH(bool, moto);
    WorkspaceFixture f;
    // The record is saved under the cleaned reference, not the typed one, so the load finds it
    // only if it turns the typed text into the same key.
    f.saveContrat(ref, Json{{"dateEffet", nullptr}, {"motoMode", storedMoto}});
    WorkspaceRecord* ws = f.manager().wsAdd();
    f.manager().loadByRef(ws, typed);
    QCOMPARE(ws->ref, ref);
    QCOMPARE(ws->motoMode, moto);
    QCOMPARE(ws->saveState, SaveState::Saved);

    // Without a record as well.
    WorkspaceRecord* fresh = f.manager().wsAdd();
    // The added X gives a reference that has no record. " Mot " becomes "MOT X", which still has
    // the prefix, since the inner space survives the trimming.
    f.manager().loadByRef(fresh, typed + QStringLiteral("X"));
    // The prefix is tested here rather than the moto column: "ab9" over a motorcycle record
    // expects true above, but "AB9X" has no record to take that mode from and must be false.
    QCOMPARE(fresh->motoMode, ref.startsWith(QStringLiteral("MOT")));
}

// Rows pair the typed text with the single key it must become. Capitals follow Unicode, so accents
// are kept and the sharp s grows into two letters, making the key longer than the text.
void TestWorkspaceLoad::referenceKey_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("ref");
    QTest::newRow("accent") << QStringLiteral("éa-12") << QStringLiteral("ÉA-12");
    QTest::newRow("sharp s") << QStringLiteral("straße-çà") << QStringLiteral("STRASSE-ÇÀ");
    // Whatever reaches the store without the field's cleaning (a paste, an old entry).
    QTest::newRow("pasted controls")
        << QStringLiteral("ab\tc\nd\u0001e\u001Bf\u007Fg\u200B") << QStringLiteral("ABC DEFG");
    // The space after the leading mark must go as well. Trimming before the invisible marks are
    // removed would stop at the mark and leave that space in the key.
    QTest::newRow("invisible marks around")
        << QStringLiteral("\uFEFF ab12\u200E\r\n") << QStringLiteral("AB12");
}

// The cleaned key must be the same in three places: the open case, the record and the list entry.
// If one differed, the case could not be matched with its record later.
void TestWorkspaceLoad::referenceKey() {
    QFETCH(QString, typed);
    QFETCH(QString, ref);
    WorkspaceFixture f;
    WorkspaceRecord* ws = localWorkspace(f);
    f.manager().loadByRef(ws, typed);
    QCOMPARE(ws->ref, ref);
    QCOMPARE_JSON(f.contrat(ref)["ref"], ref.toStdString());
    QCOMPARE_JSON(f.storedEntry(ws->id)["ref"], ref.toStdString());
}

// Typing the current reference again is not a request to reload. It flushes the waiting save and
// leaves the content in memory alone.
void TestWorkspaceLoad::sameReferenceLoadsNothing() {
    WorkspaceFixture f;
    WorkspaceRecord* ws = f.manager().wsAdd();
    f.manager().loadByRef(ws, QStringLiteral("AB1"));
    ws->data[workspaceKeys::commentaire] = "en mémoire";
    f.manager().markDirtyDebounced(ws);
    // Leaving the field with the same reference saves what waits and reloads nothing.
    f.manager().loadByRef(ws, QStringLiteral(" ab1"));
    QCOMPARE(ws->saveState, SaveState::Saved);
    // The save ran at once, so its timer must be gone too; otherwise the same content would be
    // written a second time.
    QCOMPARE(f.timers().pendingCount(), 0);
    QCOMPARE_JSON(f.contrat(QStringLiteral("AB1"))["data"][workspaceKeys::commentaire],
                  "en mémoire");
    // The record is changed behind the case's back. Had loadByRef read the store again, "ailleurs"
    // would have replaced the text in memory.
    f.saveContrat(QStringLiteral("AB1"), Json{{workspaceKeys::commentaire, "ailleurs"}});
    f.manager().loadByRef(ws, QStringLiteral("AB1"));
    QCOMPARE_JSON(ws->data[workspaceKeys::commentaire], "en mémoire");
}

// The content still waiting under AB1 has to be written before the case takes AB2's content,
// because loading overwrites ws->data and the text "un" exists nowhere else.
void TestWorkspaceLoad::otherReferenceSavesTheOldOneFirst() {
    WorkspaceFixture f;
    f.saveContrat(QStringLiteral("AB2"), Json{{workspaceKeys::commentaire, "deux"}});
    WorkspaceRecord* ws = f.manager().wsAdd();
    f.manager().loadByRef(ws, QStringLiteral("AB1"));
    ws->data[workspaceKeys::commentaire] = "un";
    f.manager().markDirtyDebounced(ws);
    f.manager().loadByRef(ws, QStringLiteral("AB2"));
    QCOMPARE_JSON(f.contrat(QStringLiteral("AB1"))["data"][workspaceKeys::commentaire], "un");
    QCOMPARE(ws->ref, QStringLiteral("AB2"));
    QCOMPARE_JSON(ws->data[workspaceKeys::commentaire], "deux");
    // No timer may outlive the switch, since the edit it was set for is already saved under AB1.
    QCOMPARE(f.timers().pendingCount(), 0);
}

// If the old content cannot be saved, the change of reference is refused and the case stays on
// AB1, because loading AB2 would destroy what was typed.
void TestWorkspaceLoad::otherReferenceKeepsUnsavableContent() {
    WorkspaceFixture f;
    WorkspaceRecord* ws = f.manager().wsAdd();
    f.manager().loadByRef(ws, QStringLiteral("AB1"));
    // Writes are refused after AB1 has been loaded, so the failure falls on the edit and not on
    // the first load.
    f.kv().setRefusingMembers(true);
    ws->data[workspaceKeys::commentaire] = "un";
    f.manager().markDirty(ws);
    f.manager().loadByRef(ws, QStringLiteral("AB2"));
    // Tried again before the reference changes, and told once: the same fault goes on.
    QCOMPARE(f.takeDiagnostics("save error — case: ws_1 "), 1);
    // The content could not be written under AB1: the case stays there, and keeps trying.
    QCOMPARE(ws->ref, QStringLiteral("AB1"));
    QCOMPARE(ws->saveState, SaveState::Error);
    QCOMPARE_JSON(ws->data[workspaceKeys::commentaire], "un");
    // While the record cannot be written, the list of open cases holds the content as pendingData.
    QCOMPARE_JSON(f.storedEntry(ws->id)["pendingData"][workspaceKeys::commentaire], "un");
    f.kv().setRefusingMembers(false);
    // The retry timer alone must finish the job once writes work again, with no further edit.
    f.timers().advance(kSaveRetryMs);
    QCOMPARE_JSON(f.contrat(QStringLiteral("AB1"))["data"][workspaceKeys::commentaire], "un");
}

// Clearing the reference field has a different effect in each state. A case is reset only when its
// content is in a record; a local or failing case keeps its content, which the record does not
// have.
void TestWorkspaceLoad::emptyText_data() {
    QTest::addColumn<QString>("start"); // "local", "saved", "dirty", "error"
    QTest::addColumn<SaveState>("after");
    QTest::addColumn<bool>("contentKept");
    QTest::addColumn<bool>("inStore");
    QTest::newRow("local case: nothing to drop")
        << QStringLiteral("local") << SaveState::Local << true << false;
    QTest::newRow("saved case: reset")
        << QStringLiteral("saved") << SaveState::Empty << false << true;
    QTest::newRow("dirty case: saved, then reset")
        << QStringLiteral("dirty") << SaveState::Empty << false << true;
    QTest::newRow("unsavable case: kept")
        << QStringLiteral("error") << SaveState::Error << true << false;
}

void TestWorkspaceLoad::emptyText() {
    QFETCH(QString, start);
    QFETCH(SaveState, after);
    QFETCH(bool, contentKept);
    QFETCH(bool, inStore);
    WorkspaceFixture f;
    WorkspaceRecord* ws = f.manager().wsAdd();
    // The local case is left without a reference. The other starts take AB1 first, while the store
    // still accepts writes.
    if (start != QStringLiteral("local"))
        f.manager().loadByRef(ws, QStringLiteral("AB1"));
    ws->dateEffet = rules::DateCivile{2026, 4, 1};
    ws->data[workspaceKeys::commentaire] = "saisi";
    if (start == QStringLiteral("saved") || start == QStringLiteral("local"))
        f.manager().markDirty(ws);
    else if (start == QStringLiteral("dirty"))
        f.manager().markDirtyDebounced(ws);
    // Refusal begins here, after the load, so the "error" row reaches Error through its markDirty
    // and no record of the text exists.
    f.kv().setRefusingMembers(start == QStringLiteral("error"));
    if (start == QStringLiteral("error")) {
        f.manager().markDirty(ws);
        QCOMPARE(ws->saveState, SaveState::Error);
    }

    // Blanks alone count as an empty reference, because the text is trimmed first.
    f.manager().loadByRef(ws, QStringLiteral("   "));
    f.takeDiagnostics();
    QCOMPARE(ws->saveState, after);
    QCOMPARE(ws->data.contains(workspaceKeys::commentaire), contentKept);
    QCOMPARE(ws->dateEffet.has_value(), contentKept);
    const Json record = f.contrat(QStringLiteral("AB1"));
    // contrat gives a non-object when nothing was saved under AB1, as in the "local" row, so the
    // type is checked before looking inside. A missing text then compares as JSON null.
    const Json stored =
        record.is_object() ? record["data"].value(workspaceKeys::commentaire, Json()) : Json();
    QCOMPARE_JSON(stored, inStore ? Json("saisi") : Json());
}

// Version numbers belong to the reference, not to the open case. A number carried over from AB1
// would make AB2 start at 2 instead of 0.
void TestWorkspaceLoad::newReferenceStartsVersionsAtZero() {
    WorkspaceFixture f;
    WorkspaceRecord* ws = f.manager().wsAdd();
    f.manager().loadByRef(ws, QStringLiteral("AB1"));
    f.manager().markDirty(ws);
    f.manager().markDirty(ws);
    // Loading an empty case under a new reference writes no record. The first markDirty therefore
    // makes version 0 and the second makes version 1.
    QCOMPARE(ws->_version, std::optional<int>(1));
    f.manager().loadByRef(ws, QStringLiteral("AB2"));
    f.manager().markDirty(ws);
    QCOMPARE_JSON(f.contrat(QStringLiteral("AB2"))["version"], 0);
    // Likewise after a clear and a new case typed into it.
    f.manager().doClear(ws);
    ws->data[workspaceKeys::commentaire] = "nouvelle";
    f.manager().markDirty(ws);
    // Here the load itself writes the record, since the case has content to carry, and that first
    // write must be version 0 too.
    f.manager().loadByRef(ws, QStringLiteral("AB3"));
    QCOMPARE_JSON(f.contrat(QStringLiteral("AB3"))["version"], 0);
}

void TestWorkspaceLoad::failedRead_data() {
    QTest::addColumn<bool>("local");
    QTest::addColumn<SaveState>("after");
    QTest::addColumn<QString>("ref");
    // The reference is kept, in "error": what is typed is kept and the read tried again.
    QTest::newRow("new empty case: error, keeps the reference")
        << false << SaveState::Error << QStringLiteral("AB1");
    QTest::newRow("local case: stays local with its content")
        << true << SaveState::Local << QString();
}

// A failed read must not be taken for a missing record, or the case's content would be saved over
// whatever is stored there.
void TestWorkspaceLoad::failedRead() {
    QFETCH(bool, local);
    QFETCH(SaveState, after);
    QFETCH(QString, ref);
    WorkspaceFixture f;
    WorkspaceRecord* ws = local ? localWorkspace(f) : f.manager().wsAdd();
    // Copied before the load, so that the list entry can be compared with the content as it was
    // typed.
    const Json before = ws->data;
    f.kv().setFailingReads(true);
    f.manager().loadByRef(ws, QStringLiteral("AB1"));
    QCOMPARE(f.takeDiagnostics(), QStringList{QStringLiteral("load error: StoreError(5): "
                                                             "database is locked")});
    QCOMPARE(ws->saveState, after);
    QCOMPARE(ws->ref, ref);
    // The notice goes with the kept reference: the case that holds AB1 without its content is
    // marked Unreadable, while the local case went back to having no reference and needs none.
    QCOMPARE(ws->notice, local ? WorkspaceNotice::None : WorkspaceNotice::Unreadable);
    if (local)
        QCOMPARE_JSON(f.storedEntry(ws->id)["localData"], before);
    else // nothing typed yet: nothing that could stand for the record
        QVERIFY(!f.storedEntry(ws->id).contains("pendingData"));
    f.kv().setFailingReads(false);
    // The new case already has AB1 as its reference, yet the load runs again: the shortcut for an
    // unchanged reference must not apply while the read has failed.
    f.manager().loadByRef(ws, QStringLiteral("AB1"));
    QCOMPARE(ws->saveState, SaveState::Saved);
    QCOMPARE(ws->notice, WorkspaceNotice::None);
}

// A record that cannot be read is read again at each attempt; typing meanwhile is never lost:
// it wins over the record, which is kept among the previous versions.
void TestWorkspaceLoad::unreadableRecordKeepsWhatIsTyped_data() {
    QTest::addColumn<bool>("typed");
    QTest::newRow("nothing typed: the record comes back") << false;
    QTest::newRow("typed: kept, the record becomes a previous version") << true;
}

void TestWorkspaceLoad::unreadableRecordKeepsWhatIsTyped() {
    QFETCH(bool, typed);
    WorkspaceFixture f;
    f.saveContrat(QStringLiteral("AB1"), Json{{workspaceKeys::commentaire, "stocké"}});
    WorkspaceRecord* ws = f.manager().wsAdd();
    // Reads of single records fail from here on, after the record was stored, so there is
    // something real to lose.
    f.kv().setFailingMemberReads(true);
    f.manager().loadByRef(ws, QStringLiteral("AB1"));
    f.takeDiagnostics();
    QCOMPARE(ws->saveState, SaveState::Error);
    if (typed) {
        ws->data[workspaceKeys::commentaire] = "saisi";
        // The save cannot go through while the record is unreadable, so the case stays in Error
        // and the typed text is kept in the list entry.
        f.manager().markDirty(ws);
        f.takeDiagnostics();
        QCOMPARE(ws->saveState, SaveState::Error);
        QCOMPARE_JSON(f.storedEntry(ws->id)["pendingData"][workspaceKeys::commentaire],
                      Json("saisi"));
    }
    f.kv().setFailingMemberReads(false);
    // The retry reads the record again, then either loads it or saves the typed content over it.
    f.timers().advance(kSaveRetryMs);
    QCOMPARE(ws->saveState, SaveState::Saved);
    QCOMPARE(ws->notice, WorkspaceNotice::None);
    const QString expected = typed ? QStringLiteral("saisi") : QStringLiteral("stocké");
    QCOMPARE(QString::fromStdString(ws->data[workspaceKeys::commentaire].get<std::string>()),
             expected);
    const auto record =
        f.stores().contrats().getContrat(QStringLiteral("local"), QStringLiteral("AB1"));
    QCOMPARE(
        QString::fromStdString((*record)["data"][workspaceKeys::commentaire].get<std::string>()),
        expected);
    const auto previous =
        f.stores().contrats().previousContrats(QStringLiteral("local"), QStringLiteral("AB1"));
    // The replaced record must remain as one previous version when typing won. With nothing typed
    // the record was merely loaded, so there is no earlier version.
    QCOMPARE(previous.size(), std::size_t(typed ? 1 : 0));
}

// Supplies main() with a QCoreApplication, so no display is needed. The .moc include must follow
// because the Q_OBJECT class is defined in a .cpp, and its generated table is how Qt Test finds
// the slots.
QTEST_GUILESS_MAIN(TestWorkspaceLoad)
#include "tst_workspace_load.moc"
