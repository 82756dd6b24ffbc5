/*
 * Checks how edits change the corrections record of a workspace, and how often they make the
 * workspace manager save and signal. An edit is written as a short text step, which run() turns
 * into a call on CorrectionsEditor, so a table row can hold the starting record, the steps, the
 * resulting JSON and the number of saves. PeriodesFixture supplies the manager, the workspaces and
 * a version number per contract, read before the edit and compared after it. The remaining tests
 * cover the reading of stored entries, the normalising of typed text, the save states, and a tab
 * choice that must stay out of the saved list.
 */
#include "PeriodesFixture.h"
#include "rules/CorrectionsCles.h"
#include "session/CorrectionsEditor.h"
#include "store/ConfigStore.h"
#include "store/WorkspaceData.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace ravelune;
using namespace ravelune::testing;
using store::CorrectionsEditor;
using store::CorrKind;
using store::SaveState;
using store::SinistreSaisi;
using store::WorkspaceRecord;

namespace {

const QString kRef = u"AB123"_s;

QString text(const Json& value) {
    return QString::fromStdString(dumpCompact(value));
}

// Runs one edit written "op key=value": input, tri, select, add (value "type|date|resp|retire",
// an empty resp for none, "r" to withdraw), del (value: the index).
void run(const CorrectionsEditor& editor, WorkspaceRecord& ws, const QString& step) {
    // The first space and the first equals sign delimit the key, so the value may hold spaces and
    // keeps them. In "input nom_cg= Dupont " the space is at 5 and the sign at 12, which gives the
    // 6 characters "nom_cg" and the value " Dupont ".
    const qsizetype space = step.indexOf(u' ');
    const qsizetype equals = step.indexOf(u'=');
    const QString op = step.left(space);
    // A named variable, because the calls below receive a pointer into its buffer, which must stay
    // alive until they return.
    const QByteArray key = step.mid(space + 1, equals - space - 1).toUtf8();
    const QString value = step.mid(equals + 1);
    if (op == u"input")
        editor.setInput(ws, key.constData(), value);
    else if (op == u"tri")
        editor.setTriBtn(ws, key.constData(), value);
    else if (op == u"select")
        editor.setSelect(ws, key.constData(), value);
    else if (op == u"del")
        editor.delSinistre(ws, key.constData(), value.toInt());
    else if (op == u"add") {
        // Empty parts are kept, so "Matériel|||" gives four parts. A value needs its three bars,
        // since parts[0] to parts[3] are read without a size check.
        const QStringList parts = value.split(u'|');
        editor.addSinistre(
            ws, key.constData(),
            SinistreSaisi{parts[0], parts[1],
                          parts[2].isEmpty() ? std::nullopt : std::optional(parts[2]),
                          parts[3] == u"r"});
    } else
        QTest::qFail("unknown step", __FILE__, __LINE__);
}

} // namespace

// What each edit of the corrections record stores, and what it tells the workspace manager.
class TestCorrectionsEditor : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void edits_data();
    void edits();
    void normalizeValue_data();
    void normalizeValue();
    void workspaceStates_data();
    void workspaceStates();
    void readsStoredEntries();
    void antecTabIsNotSaved();
    void antecedentsFollowSettings();
};

void TestCorrectionsEditor::edits_data() {
    // An empty "stored" means that the workspace has no corrections key at all. In "after", the
    // text null stands for a key that is still absent, which differs from an emptied record, {}.
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("saves");

    // The text is stored as typed, outer spaces and short date included: setInput does not apply
    // normalizeValue.
    QTest::newRow("saisie gardée telle quelle")
        << QString() << QStringList{u"input date_permis=1/2/24"_s, u"input nom_cg= Dupont "_s}
        << uR"({"date_permis":"1/2/24","nom_cg":" Dupont "})"_s << 2;
    // Empty text and spaces alone both remove the key. The record itself stays, as an empty
    // object.
    QTest::newRow("effacer retire la clé")
        << uR"({"nom_cg":"Dupont","cylindree":"125"})"_s
        << QStringList{u"input nom_cg="_s, u"input cylindree=   "_s} << u"{}"_s << 2;
    // Clearing a field that was never set must not create an empty record, hence null and no save.
    QTest::newRow("rien à effacer, rien d'écrit")
        << QString() << QStringList{u"input nom_cg="_s, u"select usage_vehicule="_s} << u"null"_s
        << 0;
    QTest::newRow("même texte, rien d'écrit")
        << uR"({"nom_cg":"Dupont"})"_s << QStringList{u"input nom_cg=Dupont"_s}
        << uR"({"nom_cg":"Dupont"})"_s << 0;
    // Choosing the value already held removes it, so three identical steps end with the value set,
    // and each of them saves.
    QTest::newRow("Leasing: activé, désactivé, réactivé")
        << QString()
        << QStringList{u"tri mode_financement=Leasing"_s, u"tri mode_financement=Leasing"_s,
                       u"tri mode_financement=Leasing"_s}
        << uR"({"mode_financement":"Leasing"})"_s << 3;
    QTest::newRow("liste: choisir puis « — »")
        << QString()
        << QStringList{u"select usage_vehicule=Professionnel"_s, u"select usage_vehicule="_s}
        << u"{}"_s << 2;
    // The stored "rien" is not a list, and the first addition replaces it with one. After three
    // additions, removing index 0 drops "Matériel". An empty resp is written as null, and the
    // "retire" key appears only on the withdrawn claim.
    QTest::newRow("sinistres ajoutés, puis le premier retiré")
        << uR"({"sinistres_saisis":"rien"})"_s
        << QStringList{u"add sinistres_saisis=Matériel|||"_s,
                       u"add sinistres_saisis=Corporel|01/02/2024|50%|"_s,
                       u"add sinistres_saisis=Vol|||r"_s, u"del sinistres_saisis=0"_s}
        << uR"({"sinistres_saisis":[{"type":"Corporel","date":"01/02/2024","resp":"50%"},)"
           uR"({"type":"Vol","date":"","resp":null,"retire":true}]})"_s
        << 4;
    // With one claim stored, positions 1 and -1 are both out of range. Removing from an absent
    // list must not create that list either.
    QTest::newRow("retrait hors liste, liste absente")
        << uR"({"sinistres_saisis":[{"type":"Vol","date":""}]})"_s
        << QStringList{u"del sinistres_saisis=1"_s, u"del sinistres_saisis=-1"_s,
                       u"del sinistres_saisis_moto=0"_s}
        << uR"({"sinistres_saisis":[{"type":"Vol","date":""}]})"_s << 0;
    // A record that is an array cannot hold keys, so the edit starts again from an empty object
    // and the old content is dropped.
    QTest::newRow("enregistrement non objet remplacé")
        << u"[1,2]"_s << QStringList{u"input crm_declare=0.85"_s} << uR"({"crm_declare":"0.85"})"_s
        << 1;
}

void TestCorrectionsEditor::edits() {
    QFETCH(QString, stored);
    QFETCH(QStringList, steps);
    QFETCH(QString, after);
    QFETCH(int, saves);
    PeriodesFixture f;
    const CorrectionsEditor editor(f.manager());
    Json data = Json::object();
    // Only a row with a stored text creates the key. That text must be valid JSON, because the
    // parse result is dereferenced unchecked.
    if (!stored.isEmpty())
        data[store::workspaceKeys::corrections] = *parseJson(stored.toStdString());
    WorkspaceRecord* ws = f.workspaceWithRef(kRef, data);
    const int version = f.version(kRef);
    // The spy is attached, and the version read, after the workspace is built, so neither counts
    // what the setup itself did.
    QSignalSpy changes(&f.manager(), &store::WorkspaceManager::workspaceChanged);

    for (const QString& step : steps)
        run(editor, *ws, step);

    // Uses find and not operator[], which would insert a null for a missing key and so alter the
    // data under test.
    const auto it = ws->data.find(store::workspaceKeys::corrections);
    QCOMPARE(it == ws->data.end() ? u"null"_s : text(*it), after);
    QCOMPARE(f.version(kRef), version + saves);
    QCOMPARE(changes.size(), saves);
    // The second signal argument names the changed sections. It must be exactly Corrections, so
    // that an edit does not announce a change elsewhere.
    for (const QList<QVariant>& change : changes)
        QCOMPARE(change.at(1).value<store::WorkspaceSections>(),
                 store::WorkspaceSections(store::WorkspaceSection::Corrections));
    // When something was saved, the contract's stored copy must match the record in memory.
    if (saves > 0)
        QCOMPARE(text(f.contrat(kRef)["data"][store::workspaceKeys::corrections]), after);
}

void TestCorrectionsEditor::normalizeValue_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<CorrKind>("kind");
    QTest::addColumn<QString>("result");

    QTest::newRow("date 1/2/24") << u"1/2/24"_s << CorrKind::Date << u"01/02/2024"_s;
    // A day that does not exist is only trimmed: the typed text comes back unchanged, not emptied
    // or moved to a valid date.
    QTest::newRow("date 32/01/2024") << u" 32/01/2024 "_s << CorrKind::Date << u"32/01/2024"_s;
    // A whole number is read as hundredths, so 85 gives 0.85 and, in the next row, 1 gives 0.01
    // and not 1.00.
    QTest::newRow("crm 85") << u"85"_s << CorrKind::Crm << u"0.85"_s;
    QTest::newRow("crm 1") << u"1"_s << CorrKind::Crm << u"0.01"_s;
    QTest::newRow("crm abc") << u"abc "_s << CorrKind::Crm << u"abc"_s;
    QTest::newRow("plaque") << u" ab 123 cd "_s << CorrKind::Plaque << u"AB-123-CD"_s;
    QTest::newRow("texte") << u"  Dupont  "_s << CorrKind::Text << u"Dupont"_s;
    QTest::newRow("blanc") << u"   "_s << CorrKind::Date << QString();
}

void TestCorrectionsEditor::normalizeValue() {
    QFETCH(QString, typed);
    QFETCH(CorrKind, kind);
    QFETCH(QString, result);
    QCOMPARE(CorrectionsEditor::normalizeValue(typed, kind), result);
}

void TestCorrectionsEditor::workspaceStates_data() {
    QTest::addColumn<int>("setup"); // 0 saved with reference, 1 local, 2 loading
    QTest::addColumn<SaveState>("after");
    QTest::addColumn<bool>("inList");

    // Only the local workspace ends up in the local list. With a reference, saved or still
    // loading, the edit leaves the list without this correction and the save state as it was.
    QTest::newRow("référence") << 0 << SaveState::Saved << false;
    QTest::newRow("locale") << 1 << SaveState::Local << true;
    QTest::newRow("en chargement") << 2 << SaveState::Loading << false;
}

void TestCorrectionsEditor::workspaceStates() {
    QFETCH(int, setup);
    QFETCH(SaveState, after);
    QFETCH(bool, inList);
    PeriodesFixture f;
    const CorrectionsEditor editor(f.manager());
    WorkspaceRecord* ws =
        setup == 1 ? f.localWorkspace() : f.workspaceWithRef(kRef, Json::object());
    // Forces the state on a workspace that is otherwise complete, so the loading case differs from
    // the saved one by this field alone.
    if (setup == 2)
        ws->saveState = SaveState::Loading;
    QSignalSpy changes(&f.manager(), &store::WorkspaceManager::workspaceChanged);

    editor.setInput(*ws, "crm_declare", u"0.7"_s);

    QCOMPARE(ws->saveState, after);
    // Exactly one signal in each of the three states, including the loading one.
    QCOMPARE(changes.size(), 1);
    // The object check must come first: for a workspace that is not in the list the result can be
    // null, which has no keys to index.
    const Json local = f.storedLocalData(ws->id);
    QCOMPARE(local.is_object() &&
                 local[store::workspaceKeys::corrections][rules::correctionKeys::crmDeclare] ==
                     "0.7",
             inList);
}

void TestCorrectionsEditor::readsStoredEntries() {
    PeriodesFixture f;
    // The record mixes in entries of the wrong kind, a number for "cylindree" and a null among the
    // claims, to show that reading tolerates them.
    WorkspaceRecord* ws =
        f.workspaceWithRef(kRef, *parseJson(R"({"corrections":{"nom_cg":"Dupont","cylindree":125,
        "sinistres_saisis":[{"type":"Matériel","date":"","resp":null},null,
        {"type":"Vol","date":"","retire":true},{"type":"Corporel","date":"x","resp":"50%"}]}})"));

    QCOMPARE(CorrectionsEditor::value(*ws, "nom_cg"), u"Dupont"_s);
    // A number is not converted to text: it reads as empty, just like the absent key below.
    QCOMPARE(CorrectionsEditor::value(*ws, "cylindree"), QString());
    QCOMPARE(CorrectionsEditor::value(*ws, "absent"), QString());
    // The null claim is skipped, so four entries give three. Each index remains the position in
    // the stored list, hence 2 for the second claim read, and this is the position that
    // delSinistre expects.
    const auto lus = CorrectionsEditor::sinistres(*ws, "sinistres_saisis");
    QCOMPARE(lus.size(), std::size_t(3));
    QCOMPARE(lus[0].index, 0);
    QCOMPARE(lus[0].sinistre, (SinistreSaisi{u"Matériel"_s, QString(), std::nullopt, false}));
    QCOMPARE(lus[1].index, 2);
    QCOMPARE(lus[1].sinistre, (SinistreSaisi{u"Vol"_s, QString(), std::nullopt, true}));
    QCOMPARE(lus[2].sinistre, (SinistreSaisi{u"Corporel"_s, u"x"_s, u"50%"_s, false}));
    QVERIFY(CorrectionsEditor::sinistres(*ws, "sinistres_saisis_moto").empty());
    QVERIFY(CorrectionsEditor::porteResp(u"Corporel"_s));
    QVERIFY(!CorrectionsEditor::porteResp(u"Vol"_s));
}

void TestCorrectionsEditor::antecTabIsNotSaved() {
    PeriodesFixture f;
    WorkspaceRecord* ws = f.workspaceWithRef(kRef, Json::object());
    const int version = f.version(kRef);
    QCOMPARE(CorrectionsEditor::antecTab(*ws), u"auto"_s);
    CorrectionsEditor::setAntecTab(*ws, u"moto"_s);
    QCOMPARE(CorrectionsEditor::antecTab(*ws), u"moto"_s);
    QCOMPARE(ws->saveState, SaveState::Saved);
    QCOMPARE(f.version(kRef), version);
    // Saves explicitly, so the check below shows that the tab is left out of the written data and
    // not merely waiting for a save. The search includes the quotes, so a key that just contains
    // the word does not match.
    f.manager().persist();
    QVERIFY(!QString::fromStdString(dumpCompact(f.storedList())).contains(u"\"moto\""_s));
}

void TestCorrectionsEditor::antecedentsFollowSettings() {
    PeriodesFixture f;
    WorkspaceRecord* ws =
        f.workspaceWithRef(kRef, *parseJson(R"({"periodes":[{"type":"auto","debut":"01/01/2020",
        "fin":"01/03/2025"}]})"));
    // The period runs 62 months and ends on this very date. It covers both the 36-month window and
    // the 48-month one, so the first line shows the configured length in full.
    ws->dateEffet = rules::DateCivile{2025, 3, 1};
    QCOMPARE(CorrectionsEditor::antecedents(*ws, f.stores().config()).automobile.lignes,
             (rules::LignesFrise{u"36 mois"_s, u"Aucune"_s}));
    // Only the setting changes here. The second call must give 48 from the same workspace, so the
    // duration has to be read from the configuration at each call.
    f.stores().config().saveModule("ravelune", Json{{"ri_mois", {{"auto", 48}}}});
    QCOMPARE(CorrectionsEditor::antecedents(*ws, f.stores().config()).automobile.lignes,
             (rules::LignesFrise{u"48 mois"_s, u"Aucune"_s}));
}

QTEST_GUILESS_MAIN(TestCorrectionsEditor)
#include "tst_corrections_editor.moc"
