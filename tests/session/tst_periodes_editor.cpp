/*
 * Checks the operations on a workspace's period rows and whether each one reaches the contract,
 * the local list or neither. The static functions of PeriodesEditor repair or read the rows
 * without saving, while an editor built on the fixture's manager changes them and saves. Most
 * tests follow one path: build a workspace in a given state, note the contract's version, act,
 * then compare the rows and the version, which grows by one per save. Code that writes into a row
 * directly must call onPeriodeChange afterwards; the other editing operations notify the manager
 * themselves.
 */
#include "PeriodesFixture.h"
#include "rules/PeriodesLignes.h"
#include "session/PeriodesEditor.h"
#include "store/WorkspaceData.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace ravelune;
using namespace ravelune::testing;
using rules::periodes::Champ;
using store::PeriodesEditor;
using store::SaveState;
using store::WorkspaceRecord;

namespace {

QString text(const Json& value) {
    return QString::fromStdString(dumpCompact(value));
}

// The dates are all alike and the label is the row's index, so "0" identifies the first row in the
// tests that follow.
Json rowsOf(int count) {
    Json rows = Json::array();
    for (int i = 0; i < count; ++i)
        rows.push_back(ligne("01/01/2020", "01/01/2021", std::to_string(i).c_str()));
    return rows;
}

// How the case under test is set up.
enum class Setup { RefSaved, RefLoading, RefEmpty, LocalNoRef, EmptyNoRef };

} // namespace

// The operations on the rows of a case and what each one tells the workspace manager.
class TestPeriodesEditor : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void ensureRepairsWithoutSaving();
    void onPeriodeChange_data();
    void onPeriodeChange();
    void clearRowGivesFreshAutoRow();
    void clearRowOutsideListDoesNothing_data();
    void clearRowOutsideListDoesNothing();
    void toggleExpandSavesUnlessEmpty_data();
    void toggleExpandSavesUnlessEmpty();
    void sortDirectionsAndSaves();
    void sortOfEmptyWorkspaceIsNotSaved();
    void unknownSortColumnDoesNothing();
    void commitField_data();
    void commitField();
    void toggleTypeSaves();
    void plateGroupsOfWorkspace();
    void normalisersHandedOn();

private:
    WorkspaceRecord* make(PeriodesFixture& f, Setup setup);
};

WorkspaceRecord* TestPeriodesEditor::make(PeriodesFixture& f, Setup setup) {
    // Twenty rows are the full length of the list, so ensurePeriodes has nothing to add in the
    // cases that use them.
    const Json stored{{"motoMode", false}, {store::workspaceKeys::periodes, rowsOf(20)}};
    switch (setup) {
    case Setup::RefSaved:
        return f.workspaceWithRef(u"AB123"_s, stored);
    // The state is set by hand once the workspace exists, so this case and the next keep the same
    // reference and rows as RefSaved and differ only in state.
    case Setup::RefLoading: {
        WorkspaceRecord* ws = f.workspaceWithRef(u"AB123"_s, stored);
        ws->saveState = SaveState::Loading;
        return ws;
    }
    case Setup::RefEmpty: {
        WorkspaceRecord* ws = f.workspaceWithRef(u"AB123"_s, stored);
        ws->saveState = SaveState::Empty;
        return ws;
    }
    // The two cases without a reference take their data from the fixture, not from the rows built
    // above.
    case Setup::LocalNoRef:
        return f.localWorkspace();
    case Setup::EmptyNoRef:
        return f.newWorkspace();
    }
    // Each enumerator returns inside the switch, so this line only gives the function a result for
    // a value outside the enumeration.
    return nullptr;
}

void TestPeriodesEditor::ensureRepairsWithoutSaving() {
    PeriodesFixture f;
    Json rows = rowsOf(12);
    // This row lacks the anniversary and plate keys, and the list is eight rows short, so both
    // kinds of repair are needed.
    rows[4] = Json{{rules::periodes::TYPE, "moto"},
                   {rules::periodes::DEBUT, "01/02/2020"},
                   {rules::periodes::FIN, ""},
                   {rules::periodes::INDICATIF, ""}};
    WorkspaceRecord* ws =
        f.workspaceWithRef(u"AB123"_s, Json{{store::workspaceKeys::periodes, rows}});
    QCOMPARE(ws->saveState, SaveState::Saved);
    const int version = f.version(u"AB123"_s);

    const Json& repaired = PeriodesEditor::ensurePeriodes(*ws);
    QCOMPARE(repaired.size(), std::size_t(20));
    // The repair fills in the missing keys as empty text and keeps what was there, the type "moto"
    // included.
    QCOMPARE(text(repaired[4]), text(ligne("01/02/2020", "", "", "", "", "moto")));
    // The list grows from 12 to 20, so positions 12 to 19 must be default rows.
    for (std::size_t i = 12; i < 20; ++i)
        QCOMPARE(text(repaired[i]), text(rules::periodes::ligneParDefaut()));
    QCOMPARE(ws->saveState, SaveState::Saved);
    // Completing the rows is not an edit by the user: neither the state nor the contract's version
    // may move.
    QCOMPARE(f.version(u"AB123"_s), version);
}

void TestPeriodesEditor::onPeriodeChange_data() {
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<SaveState>("after");
    QTest::addColumn<bool>("contractSaved");
    QTest::addColumn<bool>("listHoldsRow");

    // The contract is written only when the workspace has a reference and is Saved. While the load
    // is running, or after it failed, the changed row stays in memory, so it cannot replace the
    // contract's own rows.
    QTest::newRow("référence, sauvegardé") << Setup::RefSaved << SaveState::Saved << true << false;
    QTest::newRow("référence, en chargement")
        << Setup::RefLoading << SaveState::Loading << false << false;
    QTest::newRow("référence, chargement échoué")
        << Setup::RefEmpty << SaveState::Empty << false << false;
    QTest::newRow("sans référence, locale")
        << Setup::LocalNoRef << SaveState::Local << false << true;
    // Without a reference, an Empty workspace stays Empty and out of the local list even though
    // one of its rows was changed.
    QTest::newRow("sans référence, vide")
        << Setup::EmptyNoRef << SaveState::Empty << false << false;
}

void TestPeriodesEditor::onPeriodeChange() {
    QFETCH(Setup, setup);
    QFETCH(SaveState, after);
    QFETCH(bool, contractSaved);
    QFETCH(bool, listHoldsRow);
    PeriodesFixture f;
    const PeriodesEditor editor(f.manager(), rules::DureesFrise());
    WorkspaceRecord* ws = make(f, setup);
    const int version = f.version(u"AB123"_s);

    // Writes through the returned reference into the workspace's own data. Calling ensurePeriodes
    // first guarantees that row 0 exists, even in a new workspace.
    PeriodesEditor::ensurePeriodes(*ws)[0][rules::periodes::INDICATIF] = "modifié";
    editor.onPeriodeChange(*ws);

    QCOMPARE(ws->saveState, after);
    QCOMPARE(f.version(u"AB123"_s), contractSaved ? version + 1 : version);
    if (contractSaved)
        QCOMPARE(
            text(f.contrat(
                u"AB123"_s)["data"][store::workspaceKeys::periodes][0][rules::periodes::INDICATIF]),
            u"\"modifié\""_s);
    // Null when the list does not hold the workspace, so the object check below must come before
    // any indexing.
    const Json local = f.storedLocalData(ws->id);
    QCOMPARE(local.is_object() &&
                 local[store::workspaceKeys::periodes][0][rules::periodes::INDICATIF] == "modifié",
             listHoldsRow);
}

void TestPeriodesEditor::clearRowGivesFreshAutoRow() {
    PeriodesFixture f;
    const PeriodesEditor editor(f.manager(), rules::DureesFrise());
    Json rows = rowsOf(20);
    // Every field is filled and the type is "moto", so the comparison with a default row proves
    // that the type goes back to "auto" too.
    rows[3] = ligne("01/01/2019", "01/01/2020", "Moto verte", "01/01", "AB-123-CD", "moto");
    WorkspaceRecord* ws =
        f.workspaceWithRef(u"AB123"_s, Json{{store::workspaceKeys::periodes, rows}});
    const int version = f.version(u"AB123"_s);

    editor.clearPeriodeRow(*ws, 3);
    QCOMPARE(text(ws->data[store::workspaceKeys::periodes][3]),
             text(rules::periodes::ligneParDefaut()));
    // The neighbouring row must be intact: the row is reset in place and not removed, which would
    // shift the others.
    QCOMPARE(text(ws->data[store::workspaceKeys::periodes][2]), text(rows[2]));
    QCOMPARE(ws->saveState, SaveState::Saved);
    QCOMPARE(f.version(u"AB123"_s), version + 1);
    QCOMPARE(text(f.contrat(
                 u"AB123"_s)["data"][store::workspaceKeys::periodes][3][rules::periodes::TYPE]),
             u"\"auto\""_s);
}

void TestPeriodesEditor::clearRowOutsideListDoesNothing_data() {
    QTest::addColumn<int>("position");
    QTest::newRow("-1") << -1;
    // With twenty rows the last position is 19, so 20 is the first one past the end.
    QTest::newRow("20") << 20;
    QTest::newRow("25") << 25;
}

void TestPeriodesEditor::clearRowOutsideListDoesNothing() {
    QFETCH(int, position);
    PeriodesFixture f;
    const PeriodesEditor editor(f.manager(), rules::DureesFrise());
    WorkspaceRecord* ws =
        f.workspaceWithRef(u"AB123"_s, Json{{store::workspaceKeys::periodes, rowsOf(20)}});
    // A copy and not a reference, since it must keep the data as it was before the call.
    const Json before = ws->data;
    const int version = f.version(u"AB123"_s);
    editor.clearPeriodeRow(*ws, position);
    QCOMPARE(text(ws->data), text(before));
    QCOMPARE(f.version(u"AB123"_s), version);
}

void TestPeriodesEditor::toggleExpandSavesUnlessEmpty_data() {
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<bool>("saved");
    QTest::newRow("référence") << Setup::RefSaved << true;
    QTest::newRow("vide") << Setup::EmptyNoRef << false;
}

void TestPeriodesEditor::toggleExpandSavesUnlessEmpty() {
    QFETCH(Setup, setup);
    QFETCH(bool, saved);
    PeriodesFixture f;
    const PeriodesEditor editor(f.manager(), rules::DureesFrise());
    WorkspaceRecord* ws = make(f, setup);
    const SaveState state = ws->saveState;
    const int version = f.version(u"AB123"_s);

    // The stored data has no such flag yet, and a missing flag reads as collapsed.
    QVERIFY(!PeriodesEditor::isExpanded(*ws));
    editor.toggleExpand(*ws);
    QVERIFY(PeriodesEditor::isExpanded(*ws));
    QCOMPARE(text(ws->data[store::workspaceKeys::periodesExpanded]), u"true"_s);
    // The flag is saved with the data, but toggling it must not turn an Empty workspace into a
    // Local one.
    QCOMPARE(ws->saveState, state);
    QCOMPARE(f.version(u"AB123"_s), saved ? version + 1 : version);
    editor.toggleExpand(*ws);
    QVERIFY(!PeriodesEditor::isExpanded(*ws));
    QCOMPARE(f.version(u"AB123"_s), saved ? version + 2 : version);
    // Collapsing again stores an explicit false; the key is not removed.
    if (saved)
        QCOMPARE(text(f.contrat(u"AB123"_s)["data"][store::workspaceKeys::periodesExpanded]),
                 u"false"_s);
}

void TestPeriodesEditor::sortDirectionsAndSaves() {
    PeriodesFixture f;
    const PeriodesEditor editor(f.manager(), rules::DureesFrise());
    // The rows are out of order, with a blank one in second place and one, F, that has an end but
    // no start, to show where incomplete rows go.
    Json rows = Json::array({ligne("01/01/2018", "01/01/2019", "B"), ligne("", ""),
                             ligne("01/01/2010", "01/01/2011", "A"), ligne("", "01/01/2020", "F")});
    WorkspaceRecord* ws =
        f.workspaceWithRef(u"AB123"_s, Json{{store::workspaceKeys::periodes, rows}});
    const int version = f.version(u"AB123"_s);
    // Reads the labels from the workspace at each call, so it reflects the latest sort. The first
    // four positions are enough, as the padding rows are blank and come last.
    const auto order = [&] {
        QStringList labels;
        for (std::size_t i = 0; i < 4; ++i)
            labels << QString::fromStdString(
                ws->data[store::workspaceKeys::periodes][i][rules::periodes::INDICATIF]
                    .get<std::string>());
        return labels;
    };
    QVERIFY(ws->_sortCol.isEmpty());

    // The first sort on a column is ascending. F has no start date and lands after the dated rows,
    // yet still ahead of the blank ones.
    editor.sortPeriodes(*ws, u"debut"_s);
    QCOMPARE(ws->_sortCol, u"debut"_s);
    QCOMPARE(ws->_sortDir, u"asc"_s);
    QCOMPARE(order(), (QStringList{u"A"_s, u"B"_s, u"F"_s, QString()}));
    QCOMPARE(f.version(u"AB123"_s), version + 1);

    // The same column again reverses the direction. F moves to the front with the reversal, while
    // blank rows stay at the end in both directions.
    editor.sortPeriodes(*ws, u"debut"_s);
    QCOMPARE(ws->_sortDir, u"desc"_s);
    QCOMPARE(order(), (QStringList{u"F"_s, u"B"_s, u"A"_s, QString()}));
    // Sorting also completes the list: the four rows given have become twenty.
    QCOMPARE(ws->data[store::workspaceKeys::periodes].size(), std::size_t(20));

    // Another column starts ascending again, although the last sort was descending. By end date
    // the order is 2011, 2019, 2020, so A, B, F.
    editor.sortPeriodes(*ws, u"fin"_s);
    QCOMPARE(ws->_sortCol, u"fin"_s);
    QCOMPARE(ws->_sortDir, u"asc"_s);
    QCOMPARE(order(), (QStringList{u"A"_s, u"B"_s, u"F"_s, QString()}));
    // Three sorts have made three saves, one for each call.
    QCOMPARE(f.version(u"AB123"_s), version + 3);
    // The sorted order is the stored order.
    QCOMPARE(text(f.contrat(u"AB123"_s)["data"][store::workspaceKeys::periodes]),
             text(ws->data[store::workspaceKeys::periodes]));
}

void TestPeriodesEditor::sortOfEmptyWorkspaceIsNotSaved() {
    PeriodesFixture f;
    const PeriodesEditor editor(f.manager(), rules::DureesFrise());
    WorkspaceRecord* ws = f.newWorkspace();
    editor.sortPeriodes(*ws, u"mois"_s);
    // The chosen column is remembered even though nothing is saved, because it lives on the record
    // and not in its data.
    QCOMPARE(ws->_sortCol, u"mois"_s);
    QCOMPARE(ws->saveState, SaveState::Empty);
    QVERIFY(f.storedLocalData(ws->id).is_null());
}

void TestPeriodesEditor::unknownSortColumnDoesNothing() {
    PeriodesFixture f;
    const PeriodesEditor editor(f.manager(), rules::DureesFrise());
    // The blank row comes first on purpose: a sort would move it behind A, and completing the list
    // would add rows, so either would show in the comparison.
    Json rows = Json::array({ligne("", ""), ligne("01/01/2010", "01/01/2011", "A")});
    WorkspaceRecord* ws =
        f.workspaceWithRef(u"AB123"_s, Json{{store::workspaceKeys::periodes, rows}});
    const Json before = ws->data;
    const int version = f.version(u"AB123"_s);
    // The name is that of a row field, but not of a column that can be sorted. The call must
    // return before it notes the column.
    editor.sortPeriodes(*ws, u"indicatif"_s);
    QVERIFY(ws->_sortCol.isEmpty());
    QCOMPARE(text(ws->data), text(before));
    QCOMPARE(f.version(u"AB123"_s), version);
}

void TestPeriodesEditor::commitField_data() {
    QTest::addColumn<Champ>("champ");
    QTest::addColumn<QString>("typed");
    // This is both the text handed back for display and the value the row must hold after the
    // commit.
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("error");
    QTest::addColumn<bool>("changed");

    // The row holds 01/01/2020 -> 01/01/2021, label "0", no anniversary, no plate.
    QTest::newRow("début 010323") << Champ::Debut << u"010323"_s << u"01/03/2023"_s << false
                                  << true;
    // April has 30 days, so the text is refused: the previous start date is shown again, with an
    // error and no save.
    QTest::newRow("début 31/04/2023")
        << Champ::Debut << u"31/04/2023"_s << u"01/01/2020"_s << true << false;
    // The typed text normalises to the date already stored. The comparison is made after
    // normalising, so this is no change and causes no save.
    QTest::newRow("fin retapée à l'identique")
        << Champ::Fin << u"1/1/21"_s << u"01/01/2021"_s << false << false;
    // Empty text is accepted as a way to clear the date and is not treated as an invalid one.
    QTest::newRow("fin effacée") << Champ::Fin << QString() << QString() << false << true;
    QTest::newRow("immat ab123cd")
        << Champ::Immat << u"ab123cd"_s << u"AB-123-CD"_s << false << true;
    // The outer spaces are removed before the comparison, which leaves the stored "0".
    QTest::newRow("indicatif identique")
        << Champ::Indicatif << u" 0 "_s << u"0"_s << false << false;
}

void TestPeriodesEditor::commitField() {
    QFETCH(Champ, champ);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(bool, error);
    QFETCH(bool, changed);
    PeriodesFixture f;
    const PeriodesEditor editor(f.manager(), rules::DureesFrise());
    WorkspaceRecord* ws =
        f.workspaceWithRef(u"AB123"_s, Json{{store::workspaceKeys::periodes, rowsOf(20)}});
    const int version = f.version(u"AB123"_s);

    const PeriodesEditor::Commit commit = editor.commitField(*ws, 0, champ, typed);
    QCOMPARE(commit.shown, shown);
    QCOMPARE(commit.error, error);
    QCOMPARE(commit.changed, changed);
    // Holds for refused input as well: after an error the row still has its old value, which is
    // also the one shown.
    QCOMPARE(QString::fromStdString(
                 ws->data[store::workspaceKeys::periodes][0][rules::periodes::cleChamp(champ)]
                     .get<std::string>()),
             shown);
    QCOMPARE(f.version(u"AB123"_s), changed ? version + 1 : version);
}

void TestPeriodesEditor::toggleTypeSaves() {
    PeriodesFixture f;
    const PeriodesEditor editor(f.manager(), rules::DureesFrise());
    WorkspaceRecord* ws =
        f.workspaceWithRef(u"AB123"_s, Json{{store::workspaceKeys::periodes, rowsOf(20)}});
    const int version = f.version(u"AB123"_s);
    // Each call switches between the two types and saves, so two calls restore the row but leave
    // the version two higher.
    editor.toggleType(*ws, 5);
    QCOMPARE(text(ws->data[store::workspaceKeys::periodes][5][rules::periodes::TYPE]),
             u"\"moto\""_s);
    editor.toggleType(*ws, 5);
    QCOMPARE(text(ws->data[store::workspaceKeys::periodes][5][rules::periodes::TYPE]),
             u"\"auto\""_s);
    QCOMPARE(f.version(u"AB123"_s), version + 2);
}

void TestPeriodesEditor::plateGroupsOfWorkspace() {
    PeriodesFixture f;
    Json rows = rowsOf(20);
    rows[1][rules::periodes::IMMAT] = "AB-123-CD";
    rows[14][rules::periodes::IMMAT] =
        "EF-456-GH"; // beyond the ten rows of a collapsed table: still a group
    // A row with this plate must not form a group: only the two plates above are expected.
    rows[16] = ligne("01/01/2020", "", "", "", "XX-000-XX");
    WorkspaceRecord* ws =
        f.workspaceWithRef(u"AB123"_s, Json{{store::workspaceKeys::periodes, rows}});
    QVERIFY(!PeriodesEditor::isExpanded(*ws));
    const std::vector<PeriodesEditor::ImmatGroup> groups = PeriodesEditor::getImmatGroups(*ws);
    QCOMPARE(groups.size(), std::size_t(2));
    // Groups follow the order of the rows, and each new plate takes the next colour of the
    // palette. The repair of the list is not needed first, and a workspace without plates gives no
    // group.
    QCOMPARE(groups[0], (PeriodesEditor::ImmatGroup{u"AB-123-CD"_s, u"#6366f1"_s}));
    QCOMPARE(groups[1], (PeriodesEditor::ImmatGroup{u"EF-456-GH"_s, u"#f59e0b"_s}));
    QVERIFY(PeriodesEditor::getImmatGroups(*f.newWorkspace()).empty());
}

void TestPeriodesEditor::normalisersHandedOn() {
    // Dots are accepted as separators and the year is dropped, since an anniversary is only a day
    // and a month.
    QCOMPARE(PeriodesEditor::normalizeEcheance(u"01.09.2024"_s), u"01/09"_s);
    QCOMPARE(PeriodesEditor::normalizePlaque(u"ab 123 cd"_s), u"AB-123-CD"_s);
    // The palette has eight colours, numbered 0 to 7, so index 8 wraps round to the first one.
    QCOMPARE(PeriodesEditor::getImmatColor(8), u"#6366f1"_s);
    QCOMPARE(PeriodesEditor::IMMAT_COLORS.size(), std::size_t(8));
    QCOMPARE(QString::fromLatin1(PeriodesEditor::IMMAT_COLORS[3]), u"#8b5cf6"_s);
}

QTEST_GUILESS_MAIN(TestPeriodesEditor)
#include "tst_periodes_editor.moc"
