// What the versions list says of a kept version, and of what changed since the one before.
#include "store/VersionSummary.h"

#include <QTest>

using namespace ravelune;
using namespace ravelune::store::versionSummary;

namespace {

// A record around the given content of `data` (JSON members, without braces).
Json record(const char* data) {
    // The members are placed between the braces of `data`, so an empty text gives an empty object
    // rather than a missing one.
    return Json::parse(std::string(R"({"ref":"AB1","data":{)") + data + "},\"version\":3}");
}

} // namespace

class TestVersionSummary : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each row's text becomes the `data` of one record. Line breaks inside the raw strings fall
    // between JSON tokens, where the parser ignores them.
    void content_data() {
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("shown");

        // Name, periods and claims are told even when there are none; the coefficient is simply
        // left out.
        QTest::newRow("empty case")
            << QString() << u"Sans nom · aucune période · aucun sinistre"_qs;
        // Three rows give 2 periods because the one with only a type and empty dates is not
        // counted, while an immat without dates is enough. The claims add up both lists, the name
        // loses its outer spaces, and "0.85" is shown with a comma.
        QTest::newRow("name, periods, claims, coefficient")
            << uR"("periodes":[{"type":"auto","debut":"01/01/2020","fin":"31/12/2020"},
                {"type":"auto","debut":"","fin":""},{"type":"moto","immat":"AB-123-CD"}],
                "corrections":{"nom_souscripteur":" Dupont Jean ","crm_declare":"0.85",
                "sinistres_saisis":[{"type":"Bris de glace","date":"10/06/2023"}],
                "sinistres_saisis_moto":[{"type":"Vol","date":"01/02/2022"}]})"_qs
            << u"Dupont Jean · 2 périodes · 2 sinistres · CRM 0,85"_qs;
        QTest::newRow("one of each")
            << uR"("periodes":[{"debut":"01/01/2020"}],"corrections":{"nom_souscripteur":"Lefèvre",
                "sinistres_saisis":[{"type":"Vol"}]})"_qs
            << u"Lefèvre · 1 période · 1 sinistre"_qs;
        // With motoMode set, both coefficients appear, each under its own label; the next row
        // shows that the motorcycle one is ignored when the mode is absent.
        QTest::newRow("motorcycle coefficient in motorcycle mode")
            << uR"("motoMode":true,"corrections":{"crm_declare":"1.00","crm_declare_moto":"0.90"})"_qs
            << u"Sans nom · aucune période · aucun sinistre · CRM 1,00 · CRM moto 0,90"_qs;
        QTest::newRow("motorcycle coefficient out of motorcycle mode")
            << uR"("corrections":{"crm_declare_moto":"0.90"})"_qs
            << u"Sans nom · aucune période · aucun sinistre"_qs;
        // An object in place of the list, a number for the name and a string for the claims are
        // read as absent, so the text is that of an empty case.
        QTest::newRow("members of other types")
            << uR"("periodes":{"a":1},"corrections":{"nom_souscripteur":12,
                "sinistres_saisis":"Vol"})"_qs
            << u"Sans nom · aucune période · aucun sinistre"_qs;
    }
    void content() {
        QFETCH(QString, data);
        QFETCH(QString, shown);
        // The temporary QByteArray from toUtf8 lives until the end of the full expression, so the
        // pointer stays valid while record() parses it.
        QCOMPARE(contentText(versionContent(record(data.toUtf8().constData()))), shown);
    }

    // A null value or an array in place of a record must not fail: the content reads as an empty
    // case, and two such values show no change between them.
    void notARecord() {
        QCOMPARE(contentText(versionContent(Json())),
                 u"Sans nom · aucune période · aucun sinistre"_qs);
        QCOMPARE(changesText(Json(), Json::array()), QString());
    }

    void changes_data() {
        QTest::addColumn<QString>("older");
        QTest::addColumn<QString>("newer");
        QTest::addColumn<QString>("changes");

        QTest::newRow("nothing") << uR"("commentaire":"a")"_qs << uR"("commentaire":"a")"_qs
                                 << QString();
        // The number is of rows that differ, not of periods held: the first has a new debut and
        // the fourth is added, while the second and third match, hence 2.
        QTest::newRow("name, two periods, coefficient")
            << uR"("periodes":[{"debut":"01/01/2020"},{"debut":""},{"debut":"01/01/2018"}],
                "corrections":{"nom_souscripteur":"Dupont","crm_declare":"0.90"})"_qs
            << uR"("periodes":[{"debut":"01/01/2021"},{"debut":""},{"debut":"01/01/2018"},
                {"fin":"31/12/2019"}],
                "corrections":{"nom_souscripteur":"Dupont Jean","crm_declare":"0.85"})"_qs
            << u"Nom, CRM, 2 périodes"_qs;
        // The labels keep a fixed order whatever the order of the members: the comment comes last
        // although it is written before the corrections. A removed value counts as a change too,
        // as resiliation does here.
        QTest::newRow("order of the case")
            << uR"("dateEffet":null,"commentaire":"a","corrections":{"resiliation":"x"})"_qs
            << uR"("dateEffet":"2024-01-01T00:00:00.000Z","motoMode":true,"commentaire":"b",
                "corrections":{"immatriculation":"AB-123-CD"})"_qs
            << u"Date d'effet, Mode moto, Immatriculation, Résiliation, Commentaire"_qs;
        QTest::newRow("absent and false mode alike")
            << uR"("motoMode":false)"_qs << QString() << QString();
        // Both added rows hold nothing beyond the type "auto" and empty strings, so they count as
        // no change, whether the empty members are written out or left out.
        QTest::newRow("rows added empty, repaired")
            << QString() << uR"("periodes":[{"type":"auto","debut":"",
                "fin":"","indicatif":"","echeance":"","immat":""},{"type":"auto"}])"_qs
            << QString();
        // Unlike "auto" in the row above, the type "moto" is content in itself, so changing it
        // alone counts.
        QTest::newRow("a row made motorcycle")
            << uR"("periodes":[{"type":"auto"}])"_qs << uR"("periodes":[{"type":"moto"}])"_qs
            << u"1 période"_qs;
        // The first claim gains `retire`, "Incendie" is added, and the motorcycle list gains one:
        // 1 + 1 + 1 = 3.
        QTest::newRow("claims counted, both lists")
            << uR"("corrections":{"sinistres_saisis":[{"type":"Vol"}]})"_qs
            << uR"("corrections":{"sinistres_saisis":[{"type":"Vol","retire":true},
                {"type":"Incendie"}],"sinistres_saisis_moto":[{"type":"Vol"}]})"_qs
            << u"3 sinistres"_qs;
        // One member disappears and another appears, which makes two differences, but they share a
        // label and it is written once.
        QTest::newRow("one label for a field of both forms")
            << uR"("corrections":{"usage_vehicule":"Privé"})"_qs
            << uR"("corrections":{"usage_2roues":"Loisir"})"_qs << u"Usage"_qs;
        // validationHidden also goes from false to absent here, and that is not reported either.
        QTest::newRow("the table's expansion does not count")
            << uR"("periodesExpanded":false,"validationHidden":false)"_qs
            << uR"("periodesExpanded":true)"_qs << QString();
        // An unfinished date is compared like any other value, so completing it is reported.
        QTest::newRow("half-typed licence date")
            << uR"("corrections":{"date_permis":"10/05/"})"_qs
            << uR"("corrections":{"date_permis":"10/05/1998"})"_qs << u"Permis"_qs;
    }
    void changes() {
        QFETCH(QString, older);
        QFETCH(QString, newer);
        QFETCH(QString, changes);
        QCOMPARE(
            changesText(record(older.toUtf8().constData()), record(newer.toUtf8().constData())),
            changes);
    }
};

// Runs the tests under a QCoreApplication, so no display is needed. The .moc include that follows
// is required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestVersionSummary)
#include "tst_version_summary.moc"
