// What taking a reviewed statement does to a case: the ticked values stored as typed ones, the
// periods into empty rows or merged, the table grown when full, several statements in turn, and
// the state before the import kept among the versions.
#include "WorkspaceFixture.h"
#include "rules/CorrectionsCles.h"
#include "rules/PeriodesLignes.h"
#include "session/CorrectionsEditor.h"
#include "session/PeriodesEditor.h"
#include "session/ReleveImportEditor.h"
#include "store/VersionKeeping.h"
#include "store/WorkspaceData.h"

#include <QTest>

using namespace ravelune;
using namespace ravelune::store;
using namespace ravelune::testing;

namespace {

namespace k = rules::correctionKeys;
namespace periodes = rules::periodes;

// The callable gives the same 15 on each call, so the editors built in these tests get one fixed
// answer that no stored setting can change.
rules::DureesFrise durees() {
    return rules::DureesFrise([] { return 15; });
}

// The result is dereferenced unchecked, so a fixture passed here must be a line that
// readReleveLine accepts.
ReleveLu releve(const char* line) {
    return *readReleveLine(QByteArray(line));
}

// Two corrections, one period and one claim make four items, the count the first import returns
// when the case holds none of them.
const char kMaaf[] =
    R"({"file":"maaf.pdf","ok":true,"periodes":[{"type":"auto","debut":"01/03/2019",
    "fin":"28/02/2022","echeance":"01/03","immat":"AB-123-CD","indicatif":"MAAF"}],
    "corrections":{"crm_declare":"0.76","nom_souscripteur":"DUPONT Jean"},
    "sinistres_saisis":[{"type":"Matériel","date":"12/05/2021","resp":"100%"}]})";
// The first period starts the day after kMaaf's ends, so it is a new one. The second starts one
// day after kMaaf's start, with the same end and plate, and brings no further cell: it is the
// repeat that must merge without adding anything.
const char kMacif[] =
    R"({"file":"macif.pdf","ok":true,"periodes":[{"type":"auto","debut":"01/03/2022",
    "fin":"15/10/2024","echeance":"01/03","immat":"AB-123-CD","indicatif":"MACIF"},
    {"type":"auto","debut":"02/03/2019","fin":"28/02/2022","immat":"AB-123-CD"}],
    "corrections":{"crm_declare":"0.68","nom_souscripteur":"DUPONT Jean"}})";

// The record is const, so indexing cannot create a missing entry: the periods table and the row
// asked for must already exist.
QString cell(const WorkspaceRecord& ws, int row, const char* key) {
    return periodes::champ(ws.data[workspaceKeys::periodes][std::size_t(row)], key);
}

} // namespace

// Each test builds its own WorkspaceFixture and case, so the tests share no data and do not depend
// on their order.
class TestReleveImportEditor : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this once before the first test, so the zone is set before any fixture or clock
    // is used.
    void initTestCase() { setMachineTimeZone("Europe/Paris"); }

    // Two insurers in turn: the second statement's repeat of the first period is merged, its
    // coefficient shown as a replacement and taken only when ticked; the state before each
    // import is kept.
    void successiveStatements() {
        WorkspaceFixture f;
        WorkspaceRecord* ws = f.manager().wsAdd();
        f.manager().loadByRef(ws, QStringLiteral("AB123"));
        // This value, typed before the import, serves as a marker: it must be found again in the
        // version kept from before the first statement.
        CorrectionsEditor(f.manager()).setInput(*ws, k::resiliation, QStringLiteral("typée"));
        f.clock().advance(versionKeeping::kDayMs);
        const ReleveImportEditor editor(f.manager(), durees());

        // A plan describes the case as it stands at this moment, so it is made after the typed
        // value is stored and just before it is applied.
        releveImport::Plan first = releveImport::planImport(releve(kMaaf), *ws);
        QCOMPARE(editor.apply(*ws, first), 4);
        QCOMPARE(CorrectionsEditor::value(*ws, k::crmDeclare), QStringLiteral("0.76"));
        QCOMPARE(cell(*ws, 0, periodes::DEBUT), QStringLiteral("01/03/2019"));
        QCOMPARE(cell(*ws, 0, periodes::IMMAT), QStringLiteral("AB-123-CD"));
        QCOMPARE(CorrectionsEditor::sinistres(*ws, k::sinistresSaisis).size(), std::size_t(1));
        QCOMPARE(ws->saveState, SaveState::Saved);
        std::vector<Json> kept = f.manager().keptVersions(ws);
        QVERIFY(!kept.empty());
        QCOMPARE(kept.front().value("kept_because", std::string()), std::string("import"));
        // The kept copy has the typed value but not the coefficient, which shows it was taken
        // before the import wrote anything.
        QVERIFY(!kept.front()["data"][workspaceKeys::corrections].contains(k::crmDeclare));
        QCOMPARE(
            kept.front()["data"][workspaceKeys::corrections][k::resiliation].get<std::string>(),
            std::string("typée"));

        f.clock().advance(versionKeeping::kDayMs);
        releveImport::Plan second = releveImport::planImport(releve(kMacif), *ws);
        QCOMPARE(second.periodes.size(), std::size_t(2));
        // No mergeInto means a row of its own. The repeat does have a row to merge into but no
        // empty cell to fill there.
        QVERIFY(!second.periodes[0].mergeInto);
        QVERIFY(second.periodes[1].nothingNew());
        // Index 1 is the coefficient because the plan lists the name first, although the statement
        // gives them the other way round.
        QVERIFY(second.champs[1].replaces);
        QVERIFY(!second.champs[1].ticked);
        // Only the new period counts: the name is the same, the coefficient is unticked and the
        // repeated period has nothing to add.
        QCOMPARE(editor.apply(*ws, second), 1);
        QCOMPARE(CorrectionsEditor::value(*ws, k::crmDeclare), QStringLiteral("0.76"));
        QCOMPARE(cell(*ws, 1, periodes::INDICATIF), QStringLiteral("MACIF"));
        // Row 2 staying empty proves that the repeated period did not also get a row of its own.
        QCOMPARE(cell(*ws, 2, periodes::DEBUT), QString());
        kept = f.manager().keptVersions(ws);
        QCOMPARE(kept.front().value("kept_because", std::string()), std::string("import"));
        // Row 1 receives the second insurer's period in this import, so it must still be empty in
        // the version kept just before.
        QCOMPARE(kept.front()["data"][workspaceKeys::periodes][1]["debut"].get<std::string>(),
                 std::string());

        // Ticked by the broker, the replacement is taken.
        second = releveImport::planImport(releve(kMacif), *ws);
        // Both periods are in the case by now, so the ticked coefficient is the one change left
        // and the count is 1 again.
        second.champs[1].ticked = true;
        QCOMPARE(editor.apply(*ws, second), 1);
        QCOMPARE(CorrectionsEditor::value(*ws, k::crmDeclare), QStringLiteral("0.68"));
    }

    // A full table takes the new periods in rows after the last.
    void fullTableGrows() {
        WorkspaceFixture f;
        WorkspaceRecord* ws = f.manager().wsAdd();
        f.manager().loadByRef(ws, QStringLiteral("AB123"));
        const PeriodesEditor periodesEditor(f.manager(), durees());
        // One filled cell is enough for a row to count as used, and without dates none of these
        // rows can be taken for a period of the statement.
        for (int row = 0; row < periodes::kNbLignes; ++row)
            periodesEditor.commitField(*ws, row, periodes::Champ::Indicatif,
                                       QStringLiteral("L%1").arg(row));
        const ReleveImportEditor editor(f.manager(), durees());
        // Two corrections and two new periods make 4.
        QCOMPARE(editor.apply(*ws, releveImport::planImport(releve(kMacif), *ws)), 4);
        QCOMPARE(ws->data[workspaceKeys::periodes].size(), std::size_t(periodes::kNbLignes + 2));
        QCOMPARE(cell(*ws, periodes::kNbLignes, periodes::INDICATIF), QStringLiteral("MACIF"));
        QCOMPARE(cell(*ws, periodes::kNbLignes + 1, periodes::DEBUT), QStringLiteral("02/03/2019"));
        // The count is checked again on the contract fetched by its reference, so growth seen only
        // in the open record would not pass.
        QCOMPARE(f.contrat(QStringLiteral("AB123"))["data"][workspaceKeys::periodes].size(),
                 std::size_t(periodes::kNbLignes + 2));
    }

    // A motorcycle statement in a motorcycle-mode case lands under the motorcycle keys; a new
    // case without reference becomes "local" with it.
    void motorcycleStatementInNewWorkspace() {
        WorkspaceFixture f;
        WorkspaceRecord* ws = f.manager().wsAdd();
        // The mode is set before the plan is made, because planImport chooses the keys and apply
        // writes to those it finds in the plan.
        ws->motoMode = true;
        const ReleveImportEditor editor(f.manager(), durees());
        const ReleveLu lu = releve(
            R"({"file":"m.pdf","ok":true,"periodes":[{"type":"moto","debut":"01/01/2021",
            "fin":"31/12/2023"}],"corrections":{"crm_declare":"0.72"},
            "sinistres_saisis":[{"type":"Vol","date":"03/03/2022"}]})");
        QCOMPARE(editor.apply(*ws, releveImport::planImport(lu, *ws)), 3);
        QCOMPARE(CorrectionsEditor::value(*ws, k::crmDeclareMoto), QStringLiteral("0.72"));
        // The car coefficient must stay empty: the value goes to one key, not to both.
        QVERIFY(CorrectionsEditor::value(*ws, k::crmDeclare).isEmpty());
        QCOMPARE(CorrectionsEditor::sinistres(*ws, k::sinistresSaisisMoto).size(), std::size_t(1));
        QCOMPARE(cell(*ws, 0, periodes::TYPE), QStringLiteral("moto"));
        QCOMPARE(ws->saveState, SaveState::Local);
        QCOMPARE(ws->_keepNext, KeepReason::Return);
    }

    void nothingTickedChangesNothing() {
        WorkspaceFixture f;
        WorkspaceRecord* ws = f.manager().wsAdd();
        f.manager().loadByRef(ws, QStringLiteral("AB123"));
        releveImport::Plan plan = releveImport::planImport(releve(kMaaf), *ws);
        // All three lists have to be cleared, since this statement fills each of them and its
        // items start ticked in a case that holds none of them.
        for (auto& champ : plan.champs)
            champ.ticked = false;
        for (auto& periode : plan.periodes)
            periode.ticked = false;
        for (auto& sinistre : plan.sinistres)
            sinistre.ticked = false;
        // This is a full copy, not a reference, so the comparison below would notice a change made
        // in place.
        const Json before = ws->data;
        QCOMPARE(ReleveImportEditor(f.manager(), durees()).apply(*ws, plan), 0);
        QVERIFY(ws->data == before);
    }
};

// The tests run under a QCoreApplication and need no display. The .moc include that follows is
// required because the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestReleveImportEditor)
#include "tst_releve_import_editor.moc"
