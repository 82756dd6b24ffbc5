// What the review of a statement offers a case: which values start ticked, what a value would
// replace, which periods are met again and merged, where a motorcycle statement's values go, and
// the note on an old statement.
#include "rules/FormatsFR.h"
#include "session/ReleveImportPlan.h"
#include "session/WorkspaceRecord.h"
#include "store/WorkspaceData.h"

#include <QTest>

using namespace ravelune;
using namespace ravelune::store;

namespace {

// All six keys are written even when an argument is omitted, so an unfilled cell is an empty
// string and not a missing key.
Json row(const char* type, const char* debut, const char* fin, const char* echeance = "",
         const char* immat = "", const char* indicatif = "") {
    return Json{{"type", type},           {"debut", debut},       {"fin", fin},
                {"indicatif", indicatif}, {"echeance", echeance}, {"immat", immat}};
}

// QVERIFY cannot be used here, as it returns without a value on failure. qFatal ends the whole run
// instead and prints the fixture, so a mistyped line is not mistaken for a wrong plan.
ReleveLu releve(const char* line) {
    const std::optional<ReleveLu> lu = readReleveLine(QByteArray(line));
    if (!lu)
        qFatal("fixture line does not read: %s", line);
    return *lu;
}

// One line per item of the plan: "key shown [x]" for a value ("=" when the case holds it),
// "+ row [x]" for a new period, "~N cells [x]" for one merged into row N, "list claim [x]",
// and "note" when the amber note is given. "[ ]" for what starts unticked.
QStringList describe(const releveImport::Plan& plan) {
    // Lines come out as values, periods, claims, then the note, and the comparison is ordered, so
    // expected lists must follow the same sequence.
    QStringList lines;
    auto tick = [](bool ticked) {
        return ticked ? QStringLiteral(" [x]") : QStringLiteral(" [ ]");
    };
    // The test for a value the case already holds comes first, so "=" replaces the change text in
    // that case.
    for (const auto& champ : plan.champs)
        lines << QLatin1String(champ.key) + u' ' +
                     (champ.same ? QStringLiteral("=") : releveImport::changeText(champ)) +
                     tick(champ.ticked);
    // A merge with no cell to fill leaves the second placeholder empty, which gives two spaces
    // before the box, as in "~0  [ ]". Expected lines must keep both.
    for (const auto& periode : plan.periodes)
        lines
            << (periode.mergeInto
                    ? QStringLiteral("~%1 %2").arg(*periode.mergeInto).arg(periode.fills.join(u','))
                    : QStringLiteral("+ ") + releveImport::periodeText(periode.row)) +
                   tick(periode.ticked);
    for (const auto& sinistre : plan.sinistres)
        lines << QLatin1String(sinistre.listKey) + u' ' +
                     releveImport::sinistreText(sinistre.entry) +
                     (sinistre.known ? QStringLiteral(" known") : QString()) +
                     tick(sinistre.ticked);
    // Only the presence of the note is recorded here; its wording is compared in noteText.
    if (!plan.note.isEmpty())
        lines << QStringLiteral("note");
    return lines;
}

// The expected lines hold accents, arrows and middle dots, so they are decoded as UTF-8. An empty
// list is valid and stands for a plan that offers nothing.
QStringList expect(std::initializer_list<const char*> lines) {
    QStringList list;
    for (const char* line : lines)
        list << QString::fromUtf8(line);
    return list;
}

} // namespace

// The records are built directly, with no manager or store behind them: making a plan needs only
// the case's data, its mode, its effect date and its drafts.
class TestReleveImportPlan : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test pairs this function with plan() by name and runs that slot once per row. Each row
    // must supply the five columns in this order and with these exact types, and plan() fetches
    // them by the same names.
    void plan_data() {
        QTest::addColumn<QByteArray>("contratData");
        QTest::addColumn<bool>("moto");
        QTest::addColumn<QByteArray>("dateEffet");
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QStringList>("expected");

        // The date 3/4/2010 is padded to 03/04/2010. The statement's own date is not offered as a
        // value; it serves the age note, and 15/05/2026 is too close to the effect date to raise
        // it. The licence date precedes the coefficient because the plan follows its own order,
        // not the statement's.
        QTest::newRow("empty case: confident values ticked")
            << QByteArray("{}") << false << QByteArray("01/06/2026")
            << QByteArray(
                   R"({"file":"a.pdf","ok":true,"corrections":{"nom_souscripteur":"DUPONT Jean",
                 "crm_declare":"0.68","date_permis":"3/4/2010","date_releve":"15/05/2026"}})")
            << expect({"nom_souscripteur DUPONT Jean [x]", "date_permis 03/04/2010 [x]",
                       "crm_declare 0.68 [x]"});
        // Values are compared after cleaning: the spaces around the name are trimmed, so it equals
        // the stored one, and 0,68 becomes 0.68 before it is set against 0.5. Neither starts
        // ticked, the first because nothing would change, the second because it would overwrite.
        QTest::newRow("a typed value is shown replaced, not ticked")
            << QByteArray(
                   R"({"corrections":{"crm_declare":"0.5","nom_souscripteur":"DUPONT Jean"}})")
            << false << QByteArray("")
            << QByteArray(
                   R"({"file":"a.pdf","ok":true,"corrections":{"nom_souscripteur":" DUPONT Jean ",
                 "crm_declare":"0,68"}})")
            << expect({"nom_souscripteur = [ ]", "crm_declare 0.5 → 0.68 [ ]"});
        // The confidence is tied to the value by the path "corrections.crm_declare". At 0.4 the
        // value is still offered, but unticked; the rows that give no source at all start ticked.
        QTest::newRow("an unsure value is offered unticked")
            << QByteArray("{}") << false << QByteArray("")
            << QByteArray(R"({"file":"a.pdf","ok":true,"corrections":{"crm_declare":"0.85"},
                 "sources":{"corrections.crm_declare":{"page":1,"box":[1,2,3,4],"text":"0,85",
                 "confidence":0.4}}})")
            << expect({"crm_declare 0.85 [ ]"});
        // A word in place of a number, the impossible date 32/13/1990 and a name of 103 characters
        // are dropped without a line of their own. The plate ab123cd is kept once rewritten as
        // AB-123-CD, and the cancellation text passes with its accents and curly apostrophe
        // intact.
        QTest::newRow("values that are no values are left out")
            << QByteArray("{}") << false << QByteArray("")
            << QByteArray(R"({"file":"a.pdf","ok":true,"corrections":{"crm_declare":"beaucoup",
                 "date_naissance":"32/13/1990","immatriculation":"ab123cd",
                 "nom_souscripteur":"Souscripteur Souscripteur Souscripteur Souscripteur Souscripteur Souscripteur Souscripteur Souscripteur",
                 "resiliation":"Résiliation par l’assureur pour non-paiement"}})")
            << expect({"immatriculation AB-123-CD [x]",
                       "resiliation Résiliation par l’assureur pour non-paiement [x]"});
        // Cells are put in the table's form: 1/3 becomes 01/03 and "100 %" loses its space. The
        // glass claim loses its 50% because no responsibility is kept for that kind, even when the
        // statement prints one.
        QTest::newRow("new periods, claims with and without responsibility")
            << QByteArray("{}") << false << QByteArray("")
            << QByteArray(
                   R"({"file":"a.pdf","ok":true,"periodes":[{"type":"auto","debut":"01/03/2019",
                 "fin":"28/02/2022","echeance":"1/3","immat":"ab123cd","indicatif":"MAAF"}],
                 "sinistres_saisis":[{"type":"Matériel","date":"12/05/2021","resp":"100 %"},
                 {"type":"Bris de glace","date":"02/02/2020","resp":"50%"}]})")
            << expect({"+ Auto · 01/03/2019 → 28/02/2022 · éch. 01/03 · AB-123-CD · MAAF [x]",
                       "sinistres_saisis Matériel · 12/05/2021 · 100% [x]",
                       "sinistres_saisis Bris de glace · 02/02/2020 [x]"});
        // The starts are two days apart and the ends one day, which is near enough without any
        // plate in the case. Only the empty cells are filled: the typed "typé" is not replaced by
        // MAAF, and the case's own dates stay.
        QTest::newRow("a period met again within a few days fills its empty cells")
            << QByteArray(R"({"periodes":[{"type":"auto","debut":"03/03/2019","fin":"28/02/2022",
                 "echeance":"","immat":"","indicatif":"typé"}]})")
            << false << QByteArray("")
            << QByteArray(
                   R"({"file":"b.pdf","ok":true,"periodes":[{"type":"auto","debut":"01/03/2019",
                 "fin":"01/03/2022","echeance":"01/03","immat":"AB-123-CD","indicatif":"MAAF"}]})")
            << expect({"~0 echeance,immat [x]"});
        // The starts are more than a year apart, so the dates alone would not match; the plate,
        // equal once put in capitals, and the overlap decide. The one empty cell is indicatif,
        // which the statement does not give, so there is nothing to fill and the line starts
        // unticked.
        QTest::newRow("the same plate over overlapping dates is one period")
            << QByteArray(R"({"periodes":[{"type":"auto","debut":"01/01/2020","fin":"31/12/2023",
                 "echeance":"01/01","immat":"AB-123-CD","indicatif":""}]})")
            << false << QByteArray("")
            << QByteArray(
                   R"({"file":"b.pdf","ok":true,"periodes":[{"type":"auto","debut":"15/06/2021",
                 "fin":"31/12/2023","echeance":"01/01","immat":"ab-123-cd"}]})")
            << expect({"~0  [ ]"});
        // The motorcycle period has identical dates but another type. The car period has the same
        // end but starts 31 days later, and with no plate on either side the overlap is not enough
        // to join them.
        QTest::newRow("another kind or far dates are another period")
            << QByteArray(R"({"periodes":[{"type":"auto","debut":"01/01/2020","fin":"31/12/2020",
                 "echeance":"","immat":"","indicatif":""}]})")
            << false << QByteArray("")
            << QByteArray(
                   R"({"file":"b.pdf","ok":true,"periodes":[{"type":"moto","debut":"01/01/2020",
                 "fin":"31/12/2020"},{"type":"auto","debut":"01/02/2020","fin":"31/12/2020"}]})")
            << expect({"+ Moto · 01/01/2020 → 31/12/2020 [x]",
                       "+ Auto · 01/02/2020 → 31/12/2020 [x]"});
        // Periods are also compared with those before them in the same statement. These differ by
        // one day at each end, so the second is dropped and the first keeps its own dates.
        QTest::newRow("a period listed twice in the statement is offered once")
            << QByteArray("{}") << false << QByteArray("")
            << QByteArray(
                   R"({"file":"b.pdf","ok":true,"periodes":[{"type":"auto","debut":"01/01/2020",
                 "fin":"31/12/2020"},{"type":"auto","debut":"02/01/2020","fin":"30/12/2020"}]})")
            << expect({"+ Auto · 01/01/2020 → 31/12/2020 [x]"});
        // The stored 1/2/2022 equals 01/02/2022 once padded, and a null responsibility equals an
        // absent one, so the theft is known. Grêle is not among the accepted kinds: it is offered
        // under Autres, unticked although the list does not hold it.
        QTest::newRow("a claim the list holds is not ticked")
            << QByteArray(
                   R"({"corrections":{"sinistres_saisis":[{"type":"Vol","date":"1/2/2022","resp":null}]}})")
            << false << QByteArray("")
            << QByteArray(
                   R"({"file":"b.pdf","ok":true,"sinistres_saisis":[{"type":"Vol","date":"01/02/2022"},
                 {"type":"Grêle","date":"01/03/2022"}]})")
            << expect({"sinistres_saisis Vol · 01/02/2022 known [ ]",
                       "sinistres_saisis Autres · 01/03/2022 [ ]"});
        // The stored 0.90 belongs to the car key, so the motorcycle coefficient is a new value and
        // not a replacement. A bare "50" is read as 50%.
        QTest::newRow("motorcycle statement in a motorcycle-mode case: motorcycle keys")
            << QByteArray(R"({"corrections":{"crm_declare":"0.90"}})") << true << QByteArray("")
            << QByteArray(
                   R"({"file":"m.pdf","ok":true,"periodes":[{"type":"moto","debut":"01/01/2021",
                 "fin":"31/12/2023"}],"corrections":{"crm_declare":"0.72","date_permis":"01/06/2015"},
                 "sinistres_saisis":[{"type":"Corporel","date":"03/03/2022","resp":"50"}]})")
            << expect({"date_permis_moto 01/06/2015 [x]", "crm_declare_moto 0.72 [x]",
                       "+ Moto · 01/01/2021 → 31/12/2023 [x]",
                       "sinistres_saisis_moto Corporel · 03/03/2022 · 50% [x]"});
        // Only the licence date changes key here, to date_permis_auto; the coefficient and the
        // claims list keep their plain names.
        QTest::newRow("car statement in a motorcycle-mode case: car keys of that form")
            << QByteArray("{}") << true << QByteArray("")
            << QByteArray(
                   R"({"file":"c.pdf","ok":true,"periodes":[{"type":"auto","debut":"01/01/2021",
                 "fin":"31/12/2023"}],"corrections":{"crm_declare":"0.72","date_permis":"01/06/2015"},
                 "sinistres_saisis":[{"type":"Vol","date":"03/03/2022"}]})")
            << expect({"date_permis_auto 01/06/2015 [x]", "crm_declare 0.72 [x]",
                       "+ Auto · 01/01/2021 → 31/12/2023 [x]",
                       "sinistres_saisis Vol · 03/03/2022 [x]"});
        // The suffixed keys depend on the case's mode as well as on the statement. Outside
        // motorcycle mode the plain key is used, while the period itself still keeps its
        // motorcycle type.
        QTest::newRow("motorcycle statement in a car case: car keys")
            << QByteArray("{}") << false << QByteArray("")
            << QByteArray(
                   R"({"file":"m.pdf","ok":true,"periodes":[{"type":"moto","debut":"01/01/2021",
                 "fin":"31/12/2023"}],"corrections":{"crm_declare":"0.72"}})")
            << expect({"crm_declare 0.72 [x]", "+ Moto · 01/01/2021 → 31/12/2023 [x]"});
        // Three months before 01/06/2026 is 01/03/2026, so 28/02/2026 is too old by a single day.
        // The note comes alone because the statement's date is not a value to tick.
        QTest::newRow("statement older than three months before the effect date")
            << QByteArray("{}") << false << QByteArray("01/06/2026")
            << QByteArray(
                   R"({"file":"o.pdf","ok":true,"corrections":{"date_releve":"28/02/2026"}})")
            << expect({"note"});
        // The limit day itself is still accepted. This row and the one before it pin the boundary
        // from both sides.
        QTest::newRow("statement three months before the effect date: no note")
            << QByteArray("{}") << false << QByteArray("01/06/2026")
            << QByteArray(
                   R"({"file":"o.pdf","ok":true,"corrections":{"date_releve":"01/03/2026"}})")
            << expect({});
    }

    void plan() {
        QFETCH(QByteArray, contratData);
        QFETCH(bool, moto);
        QFETCH(QByteArray, dateEffet);
        QFETCH(QByteArray, line);
        QFETCH(QStringList, expected);
        WorkspaceRecord ws;
        // The parsed value is dereferenced unchecked, so contratData must be valid JSON; an empty
        // case is written {} and not left blank.
        ws.data = *parseJson(contratData.toStdString());
        ws.motoMode = moto;
        ws.dateEffet = rules::FormatsFR::parseDateFR(QString::fromUtf8(dateEffet));
        // simplified() joins the wrapped literals into one line, as the reader would give it. It
        // also shortens runs of spaces inside values, so a row cannot test double spaces. The
        // temporary lives until the full expression ends, which keeps the pointer valid during the
        // call.
        const releveImport::Plan plan =
            releveImport::planImport(releve(line.simplified().constData()), ws);
        QCOMPARE(describe(plan), expected);
    }

    void noteText() {
        WorkspaceRecord ws;
        ws.dateEffet = rules::FormatsFR::parseDateFR(QStringLiteral("01/06/2026"));
        const releveImport::Plan plan = releveImport::planImport(
            releve(R"({"file":"o.pdf","ok":true,"corrections":{"date_releve":"01/01/2026"}})"), ws);
        QCOMPARE(plan.note, QStringLiteral("Relevé établi plus de 3 mois avant la date d'effet : "
                                           "de nombreux assureurs le refusent."));
        // The date stays available on the plan although no value line offers it.
        QCOMPARE(plan.dateReleve, QStringLiteral("01/01/2026"));
    }

    // New periods go to the rows without content and without a draft, then after the last row.
    void placesForNewRows() {
        WorkspaceRecord ws;
        Json rows = Json::array();
        // Of the 20 rows, only 1 and 3 are left without dates. They still carry the type "auto",
        // which shows that a type alone does not count as content.
        for (int i = 0; i < 20; ++i)
            rows.push_back(i == 0 || i == 2 || i >= 4 ? row("auto", "01/01/2020", "31/12/2020")
                                                      : row("auto", "", ""));
        ws.data[workspaceKeys::periodes] = rows;
        // Draft keys name the table, the row and the cell. The half-typed date in row 3 is not in
        // the data yet, but using that row would overwrite what is being typed.
        ws.drafts[QStringLiteral("periodes/3/debut")] = QStringLiteral("01/0");
        // Row 1 is the one free place, so the other two go after the last row, index 19, at 20 and
        // 21.
        QCOMPARE(releveImport::placesForNewRows(ws, 3), (std::vector<int>{1, 20, 21}));
        // A case that has no periods table yet counts from row 0.
        ws.data = Json::object();
        QCOMPARE(releveImport::placesForNewRows(ws, 2), (std::vector<int>{0, 1}));
    }

    // The reader's line is untrusted: what has the wrong type is left out, a failure keeps its
    // reason, and what is not a statement line is none.
    void readsTheReaderLine() {
        QVERIFY(!readReleveLine("not json"));
        // This is valid JSON, but without the "ok" member it is not taken for a statement line.
        QVERIFY(!readReleveLine(R"({"file":"a"})"));
        // Nesting 100,000 levels deep and never closed must give no result, not exhaust the stack.
        QVERIFY(!readReleveLine(QByteArray(100000, '[')));
        // A failed reading still gives a result, unlike the three lines above, so the caller can
        // show why the file was refused.
        const ReleveLu failed = releve(R"({"file":"a","ok":false,"error":"fichier protégé"})");
        QVERIFY(!failed.ok);
        QCOMPARE(failed.error, QStringLiteral("fichier protégé"));
        // Wrong types are dropped at the smallest level: the number 3 is not a period and goes,
        // while the period whose start is a number stays with that cell empty. A numeric
        // correction is accepted as text, but a list is not.
        const ReleveLu lu = releve(
            R"({"file":"a","ok":true,"periodes":[3,{"type":"auto","debut":7}],
                "corrections":{"crm_declare":0.68,"nom_souscripteur":["x"]},
                "sources":{"periodes.0.debut":{"page":2,"box":[10,20,30,8],"text":"01/03/2019",
                "confidence":0.97}},"crops":{"periodes.0.debut":"iVBORw0KGgo="}})");
        QCOMPARE(lu.periodes.size(), std::size_t(1));
        QCOMPARE(lu.periodes[0].debut, QString());
        QCOMPARE(lu.correction(QStringLiteral("crm_declare")), QStringLiteral("0.68"));
        QVERIFY(!lu.corrections.count(QStringLiteral("nom_souscripteur")));
        const ReleveSource* source = lu.source(QStringLiteral("periodes.0.debut"));
        // source() returns a pointer that may be null, so this check must stay ahead of the reads
        // below; a failure here leaves the test before they run.
        QVERIFY(source);
        QCOMPARE(source->page, 2);
        QCOMPARE(source->box, QRectF(10, 20, 30, 8));
        // The confidence is optional; 0 stands in when it is absent, so a lost value fails the
        // comparison.
        QCOMPARE(source->confidence.value_or(0), 0.97);
        // The crop is text in the statement and raw image bytes once read, recognised here by the
        // start of the PNG signature.
        QCOMPARE(lu.crops.at(QStringLiteral("periodes.0.debut")).left(4), QByteArray("\x89PNG"));
    }
};

// The macro defines main(), so this file has to be built as a program of its own, apart from other
// test classes.
QTEST_GUILESS_MAIN(TestReleveImportPlan)
#include "tst_releve_import_plan.moc"
