#include "rules/FormatsFR.h"

#include <QLocale>
#include <QTest>
#include <clocale>
#include <limits>

using namespace Qt::StringLiterals;
using namespace ravelune::rules;

// Canonical forms of the coefficients, plates and anniversaries that brokers type.
class TestNormalisation : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void deuxDecimales_data();
    void deuxDecimales();
    void normalizeCRM_data();
    void normalizeCRM();
    void normalizePlaque_data();
    void normalizePlaque();
    void parseBonusMalus_data();
    void parseBonusMalus();
    void esc();
    void normalizeEcheance_data();
    void normalizeEcheance();
};

// A French user locale must not turn the stored "0.85" into "0,85".
void TestNormalisation::initTestCase() {
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    std::setlocale(LC_ALL, "fr_FR.UTF-8");
}

void TestNormalisation::deuxDecimales_data() {
    QTest::addColumn<double>("valeur");
    QTest::addColumn<QString>("texte");

    QTest::newRow("0.125 exact, vers le haut") << 0.125 << u"0.13"_s;
    QTest::newRow("0.375 exact, vers le haut") << 0.375 << u"0.38"_s;
    QTest::newRow("-0.125 loin de zéro") << -0.125 << u"-0.13"_s;
    QTest::newRow("0.855 juste en dessous") << 0.855 << u"0.85"_s;
    QTest::newRow("1.005 juste en dessous") << 1.005 << u"1.00"_s;
    QTest::newRow("0.47 après soustraction") << 0.50 - 0.01 * 3 << u"0.47"_s;
    QTest::newRow("entier") << 1.0 << u"1.00"_s;
    QTest::newRow("négatif minuscule") << -0.001 << u"0.00"_s;
    QTest::newRow("grand") << 1e20 << u"100000000000000000000.00"_s;
    QTest::newRow("infini") << std::numeric_limits<double>::infinity() << QString();
    QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << QString();
}

void TestNormalisation::deuxDecimales() {
    QFETCH(double, valeur);
    QFETCH(QString, texte);
    QCOMPARE(FormatsFR::deuxDecimales(valeur), texte);
}

void TestNormalisation::normalizeCRM_data() {
    QTest::addColumn<QString>("saisi");
    QTest::addColumn<QString>("attendu");

    QTest::newRow("virgule") << u"0,85"_s << u"0.85"_s;
    QTest::newRow("un chiffre après le point") << u"0.5"_s << u"0.50"_s;
    QTest::newRow("pourcentage") << u"85"_s << u"0.85"_s;
    QTest::newRow("100") << u"100"_s << u"1.00"_s;
    QTest::newRow("avec %") << u"95 %"_s << u"0.95"_s;
    QTest::newRow("1 est un pourcentage") << u"1"_s << u"0.01"_s;
    QTest::newRow("virgule finale") << u"1,"_s << u"1.00"_s;
    QTest::newRow("1,0") << u"1,0"_s << u"1.00"_s;
    QTest::newRow("malus") << u"350"_s << u"3.50"_s;
    QTest::newRow("négatif") << u"-5"_s << u"-0.05"_s;
    QTest::newRow("espaces autour") << u"\u00A0 0,76 "_s << u"0.76"_s;
    QTest::newRow("déjà normalisé") << u"0.85"_s << u"0.85"_s;
    QTest::newRow("lettres") << u"abc"_s << u"abc"_s;
    QTest::newRow("lettres et blancs gardés") << u" bonus "_s << u" bonus "_s;
    QTest::newRow("vide") << QString() << QString();
    QTest::newRow("blancs seuls") << u"   "_s << QString();
}

void TestNormalisation::normalizeCRM() {
    QFETCH(QString, saisi);
    QFETCH(QString, attendu);
    QCOMPARE(FormatsFR::normalizeCRM(saisi), attendu);
}

void TestNormalisation::normalizePlaque_data() {
    QTest::addColumn<QString>("saisi");
    QTest::addColumn<QString>("attendu");

    QTest::newRow("collée, minuscules") << u"ab123cd"_s << u"AB-123-CD"_s;
    QTest::newRow("espaces") << u"ab 123 cd"_s << u"AB-123-CD"_s;
    QTest::newRow("canonique") << u"AB-123-CD"_s << u"AB-123-CD"_s;
    QTest::newRow("mêlée, blancs autour") << u"  ab-123 cd\t"_s << u"AB-123-CD"_s;
    QTest::newRow("espace insécable") << u"ab\u00A0123\u00A0cd"_s << u"AB-123-CD"_s;
    QTest::newRow("ancien format") << u"1234 AB 56"_s << u"1234 AB 56"_s;
    QTest::newRow("lettre manquante") << u"AB123C"_s << u"AB123C"_s;
    QTest::newRow("lettre accentuée") << u"éb123cd"_s << u"éb123cd"_s;
    QTest::newRow("vide") << QString() << QString();
}

void TestNormalisation::normalizePlaque() {
    QFETCH(QString, saisi);
    QFETCH(QString, attendu);
    QCOMPARE(FormatsFR::normalizePlaque(saisi), attendu);
}

void TestNormalisation::parseBonusMalus_data() {
    QTest::addColumn<QString>("saisi");
    QTest::addColumn<QString>("attendu");

    QTest::newRow("50% depuis 3 ans") << u"50% depuis 3 ans"_s << u"0.47"_s;
    QTest::newRow("50 % depuis 12 ans") << u"50 % depuis 12 ans"_s << u"0.38"_s;
    QTest::newRow("moins de 2 ans") << u"50% depuis moins de 2 ans"_s << u"0.50"_s;
    QTest::newRow("95% depuis 2 ans") << u"95% depuis 2 ans"_s << u"0.95"_s;
    QTest::newRow("95%") << u"95%"_s << u"0.95"_s;
    QTest::newRow("0,95") << u"0,95"_s << u"0.95"_s;
    QTest::newRow("95") << u"95"_s << u"0.95"_s;
    QTest::newRow("CRM 0,76") << u"CRM 0,76"_s << u"0.76"_s;
    QTest::newRow("bonus 50 %") << u"bonus 50 %"_s << u"0.50"_s;
    QTest::newRow("aucun") << u"aucun"_s << u"aucun"_s;
    QTest::newRow("au-delà de zéro") << u"50% depuis 60 ans"_s << u"-0.10"_s;
    QTest::newRow("majuscules, insécable") << u"50\u00A0% DEPUIS 1 AN"_s << u"0.49"_s;
    QTest::newRow("depuis 1an collé") << u"50 % Depuis 2ans"_s << u"0.48"_s;
    QTest::newRow("vide") << QString() << QString();
}

void TestNormalisation::parseBonusMalus() {
    QFETCH(QString, saisi);
    QFETCH(QString, attendu);
    QCOMPARE(FormatsFR::parseBonusMalus(saisi), attendu);
}

void TestNormalisation::esc() {
    QCOMPARE(FormatsFR::esc(u"<b>\"Tom & Jerry\"</b> l'an"_s),
             u"&lt;b&gt;&quot;Tom &amp; Jerry&quot;&lt;/b&gt; l'an"_s);
    QCOMPARE(FormatsFR::esc(u"&lt;"_s), u"&amp;lt;"_s);
}

void TestNormalisation::normalizeEcheance_data() {
    QTest::addColumn<QString>("saisi");
    QTest::addColumn<QString>("attendu");

    QTest::newRow("quatre chiffres") << u"0109"_s << u"01/09"_s;
    QTest::newRow("six chiffres") << u"010924"_s << u"01/09"_s;
    QTest::newRow("huit chiffres") << u"01092024"_s << u"01/09"_s;
    QTest::newRow("barre") << u"1/9"_s << u"01/09"_s;
    QTest::newRow("tiret") << u"1-9"_s << u"01/09"_s;
    QTest::newRow("date complète à points") << u"01.09.2024"_s << u"01/09"_s;
    QTest::newRow("date complète") << u"1/9/2024"_s << u"01/09"_s;
    QTest::newRow("espaces") << u" 1 / 9 "_s << u"01/09"_s;
    QTest::newRow("31/04 accepté") << u"31/04"_s << u"31/04"_s;
    QTest::newRow("mois 13") << u"13/13"_s << u"13/13"_s;
    QTest::newRow("jour 32") << u"32/01"_s << u"32/01"_s;
    QTest::newRow("un seul morceau") << u"1"_s << u"1"_s;
    QTest::newRow("cinq chiffres") << u"01092"_s << u"01092"_s;
    QTest::newRow("mois vide") << u"1/"_s << u"1/"_s;
    QTest::newRow("1er") << u"1er/9"_s << u"01/09"_s;
    QTest::newRow("vide") << QString() << QString();
    QTest::newRow("blancs seuls") << u" \u00A0"_s << QString();
}

void TestNormalisation::normalizeEcheance() {
    QFETCH(QString, saisi);
    QFETCH(QString, attendu);
    QCOMPARE(FormatsFR::normalizeEcheance(saisi), attendu);
}

QTEST_GUILESS_MAIN(TestNormalisation)
#include "tst_normalisation.moc"
