/*
 * Checks the reading of a number at the start of a typed text, and of the same kind of value held
 * in JSON. Each typed row goes through both the QString and the UTF-8 forms of lireNombre, which
 * must agree. The JSON rows are parsed first, then handed to lireNombreJson, which accepts numbers
 * and numeric texts and refuses other kinds.
 */
#include "rules/LireNombre.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace ravelune::rules;

// Numbers read at the start of a typed coefficient or percentage.
class TestLireNombre : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void lireNombre_data();
    void lireNombre();
    void lireNombreJson_data();
    void lireNombreJson();
};

void TestLireNombre::lireNombre_data() {
    QTest::addColumn<QString>("texte");
    QTest::addColumn<bool>("lisible");
    QTest::addColumn<double>("valeur");

    QTest::newRow("virgule") << u"0,85"_s << true << 0.85;
    QTest::newRow("suite ignorée") << u"0.95 (bonus)"_s << true << 0.95;
    QTest::newRow("blancs autour") << u"\u00A0 1,25\t"_s << true << 1.25;
    QTest::newRow("entier") << u"100"_s << true << 100.0;
    // The longest readable start is kept and the rest ignored: -1,5e2x gives -1.5 times 100. An
    // exponent without digits is left out, so 1e is 1.
    QTest::newRow("signe et exposant") << u"-1,5e2x"_s << true << -150.0;
    QTest::newRow("exposant incomplet") << u"1e"_s << true << 1.0;
    QTest::newRow("sans partie entière") << u".5"_s << true << 0.5;
    QTest::newRow("point final") << u"5."_s << true << 5.0;
    // Only the first comma serves as a decimal point; the second ends the number.
    QTest::newRow("seule la première virgule") << u"1,2,3"_s << true << 1.2;
    // A value too small for a double still reads as 0, while one too large counts as unreadable.
    QTest::newRow("minuscule") << u"1e-999"_s << true << 0.0;
    QTest::newRow("démesuré") << u"1e999"_s << false << 0.0;
    QTest::newRow("vide") << QString() << false << 0.0;
    QTest::newRow("lettres") << u"abc"_s << false << 0.0;
    QTest::newRow("virgule seule") << u","_s << false << 0.0;
    QTest::newRow("signe détaché") << u"- 3"_s << false << 0.0;
}

void TestLireNombre::lireNombre() {
    QFETCH(QString, texte);
    QFETCH(bool, lisible);
    QFETCH(double, valeur);
    const std::optional<double> lu = ravelune::rules::lireNombre(texte);
    QCOMPARE(lu.has_value(), lisible);
    // The check above ends the test on a mismatch, so the optional holds a value whenever it is
    // dereferenced here.
    if (lisible)
        QCOMPARE(*lu, valeur);
    const QByteArray utf8 = texte.toUtf8();
    QCOMPARE(ravelune::rules::lireNombre(std::string_view(utf8.constData(), utf8.size())), lu);
}

void TestLireNombre::lireNombreJson_data() {
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("lisible");
    QTest::addColumn<double>("valeur");

    // The quotes belong to the JSON, making it a string value, and its comma is read as in typed
    // text.
    QTest::newRow("texte") << QByteArray(R"("0,64")") << true << 0.64;
    QTest::newRow("nombre") << QByteArray("0.85") << true << 0.85;
    QTest::newRow("entier") << QByteArray("1") << true << 1.0;
    QTest::newRow("null") << QByteArray("null") << false << 0.0;
    QTest::newRow("booléen") << QByteArray("true") << false << 0.0;
    QTest::newRow("objet") << QByteArray(R"({"a":1})") << false << 0.0;
}

void TestLireNombre::lireNombreJson() {
    QFETCH(QByteArray, json);
    QFETCH(bool, lisible);
    QFETCH(double, valeur);
    const std::optional<ravelune::Json> parsed = ravelune::parseJson(json.toStdString());
    // Must come before the dereference below: a row with malformed JSON stops here.
    QVERIFY(parsed);
    const std::optional<double> lu = ravelune::rules::lireNombreJson(*parsed);
    QCOMPARE(lu.has_value(), lisible);
    if (lisible)
        QCOMPARE(*lu, valeur);
}

QTEST_GUILESS_MAIN(TestLireNombre)
#include "tst_lire_nombre.moc"
