/*
 * Holds typed French texts against their canonical forms, one table row at a time: a _data method
 * fills the table, and Qt Test runs the method of the same name once per row. initTestCase comes
 * first and sets both Qt and the C library to French, so the later rows run with a comma as the
 * decimal separator. Rounding to hundredths is checked against texts written by hand and against
 * centiemeExact, a reference that works on decimal digits instead of on doubles. The last test
 * sends one text through the typed and the stored readers and expects the same result from both.
 */
#include "rules/CorrectionsCles.h"
#include "rules/FormatsFR.h"
#include "rules/LireNombre.h"
#include "rules/PeriodesLignes.h"
#include "rules/Responsabilite.h"
#include "rules/Saisies.h"

#include <QLocale>
#include <QTest>
#include <charconv>
#include <clocale>
#include <cmath>
#include <limits>
#include <random>
#include <string>

using namespace Qt::StringLiterals;
using namespace ravelune::rules;
using ravelune::Json;

// Canonical forms of the coefficients, plates and anniversaries that brokers type.
class TestNormalisation : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before the first test, and a failure here keeps the others from running.
    void initTestCase();
    void deuxDecimales_data();
    void deuxDecimales();
    void deuxDecimalesExactes_data();
    void deuxDecimalesExactes();
    void normalizeCRM_data();
    void normalizeCRM();
    void normalizePlaque_data();
    void normalizePlaque();
    void parseBonusMalus_data();
    void parseBonusMalus();
    void normalizeEcheance_data();
    void normalizeEcheance();
    void cleanLine_data();
    void cleanLine();
    void marqueDOrdreLueCommeTexte_data();
    void marqueDOrdreLueCommeTexte();
};

namespace {

// The nearest hundredth of the exact decimal expansion, ties away from zero, worked on the
// digits: std::to_chars writes every digit of a double exactly (1074 fractional digits at most)
// and, unlike printf, with a point whatever the C locale, which this test sets to French.
QString centiemeExact(double valeur) {
    // Room for the longest result: 309 digits before the point for the largest double, the point,
    // and 1100 decimals make 1410 characters.
    std::string chiffres(1500, '\0');
    // Asking for 1100 decimals, more than the 1074 a double can need, keeps to_chars from
    // rounding. The sign is dropped here so that both signs round on the magnitude, which sends
    // ties away from zero.
    const std::to_chars_result ecrit =
        std::to_chars(chiffres.data(), chiffres.data() + chiffres.size(), std::fabs(valeur),
                      std::chars_format::fixed, 1100);
    if (ecrit.ec != std::errc())
        qFatal("to_chars could not write %g", valeur);
    chiffres.resize(static_cast<std::size_t>(ecrit.ptr - chiffres.data()));
    // The value must be finite, since an infinity has no point to find. With a finite one there
    // are always three decimals to read after the point.
    const std::size_t point = chiffres.find('.');
    // Digits without the point, cut after two decimals: 0.125 gives "012", its third decimal 5
    // rounds that to "013", and the result is "0.13".
    std::string centiemes = chiffres.substr(0, point) + chiffres.substr(point + 1, 2);
    // Half a hundredth or more goes up: the third decimal alone decides.
    if (chiffres[point + 3] >= '5') {
        // Adds one hundredth by hand, carrying through the nines: 0.999 gives "099", then "100",
        // so "1.00".
        std::size_t i = centiemes.size();
        while (i > 0 && centiemes[i - 1] == '9')
            centiemes[--i] = '0';
        // Nothing but nines: 9.996 gives "999", which turns into "000" and needs a new leading
        // digit to become "1000", so "10.00".
        if (i == 0)
            centiemes.insert(centiemes.begin(), '1');
        else
            ++centiemes[i - 1];
    }
    // Tested after rounding, because -0.001 becomes "000" and must not be written "-0.00".
    const bool nul = centiemes.find_first_not_of('0') == std::string::npos;
    centiemes.insert(centiemes.size() - 2, 1, '.');
    return QString::fromStdString((valeur < 0 && !nul ? "-" : "") + centiemes);
}

} // namespace

// A French user locale must not turn the stored "0.85" into "0,85". Without the locale the
// check would pass without testing anything, so its absence fails the test.
void TestNormalisation::initTestCase() {
    // Qt and the C library keep separate locales. This call sets the one a default QLocale uses,
    // the next one the one printf and strtod use.
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    if (!std::setlocale(LC_ALL, "fr_FR.UTF-8"))
        QFAIL("La locale fr_FR.UTF-8 manque : scripts/install-deps.sh la génère. "
              "The fr_FR.UTF-8 locale is missing: scripts/install-deps.sh generates it.");
    // Shows that the C library now really uses a comma, rather than trusting the name of the
    // locale.
    QCOMPARE(std::localeconv()->decimal_point, ",");
}

void TestNormalisation::deuxDecimales_data() {
    QTest::addColumn<double>("valeur");
    QTest::addColumn<QString>("texte");

    // 0.125 and 0.375 are exact in binary, so they are true ties. Rounding ties to even would give
    // 0.12 for the first.
    QTest::newRow("0.125 exact, vers le haut") << 0.125 << u"0.13"_s;
    QTest::newRow("0.375 exact, vers le haut") << 0.375 << u"0.38"_s;
    QTest::newRow("-0.125 loin de zéro") << -0.125 << u"-0.13"_s;
    // The nearest double to 0.855 lies just under it, so 0.85 is right. Multiplying by 100 first
    // would land on exactly 85.5 and wrongly give 0.86.
    QTest::newRow("0.855 juste en dessous") << 0.855 << u"0.85"_s;
    QTest::newRow("1.005 juste en dessous") << 1.005 << u"1.00"_s;
    QTest::newRow("0.47 après soustraction") << 0.50 - 0.01 * 3 << u"0.47"_s;
    QTest::newRow("entier") << 1.0 << u"1.00"_s;
    QTest::newRow("négatif minuscule") << -0.001 << u"0.00"_s;
    QTest::newRow("grand") << 1e20 << u"100000000000000000000.00"_s;
    // The value is an exact tie, but 100 times it is not a double: at 10^16 doubles are 2 apart,
    // the half is lost and the result would end in .12.
    QTest::newRow("moitié vers 10^14") << 100000000000000.125 << u"100000000000000.13"_s;
    // Doubles of this size are 1/8 apart, so the literal is held as 788532001966075.875, a tie
    // that goes away from zero to .88.
    QTest::newRow("moitié négative vers 10^15")
        << -788532001966075.8357433 << u"-788532001966075.88"_s;
    // Values that are not finite have no canonical form and give an empty text.
    QTest::newRow("infini") << std::numeric_limits<double>::infinity() << QString();
    QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << QString();
}

void TestNormalisation::deuxDecimales() {
    QFETCH(double, valeur);
    QFETCH(QString, texte);
    QCOMPARE(FormatsFR::deuxDecimales(valeur), texte);
}

// No expected column: the test works out the answer with centiemeExact, so each value added here
// must be finite. The seed is fixed, so every run checks the same values.
void TestNormalisation::deuxDecimalesExactes_data() {
    QTest::addColumn<double>("valeur");

    // At every binary magnitude up to 2^53: values drawn at random, the exact halves (8 × value
    // odd) with their two neighbours, and decimal hundredths and half-hundredths as typed.
    std::mt19937_64 tirage(20240101);
    for (int exposant = -8; exposant <= 53; ++exposant) {
        const double base = std::ldexp(1.0, exposant);
        for (int i = 0; i < 3; ++i) {
            // The shift leaves 53 random bits, which a double holds exactly. Scaling by
            // 2^(exposant - 52) spreads v from 0 to just under 2^(exposant + 1).
            const double v = std::ldexp(double(tirage() >> 11), exposant - 52);
            QTest::addRow("2^%d aléatoire %d", exposant, i) << v;
            QTest::addRow("-2^%d aléatoire %d", exposant, i) << -v;
        }
        // 2^49 is the last power of two where doubles are still 1/8 apart. From 2^50 on, adding
        // 3/8 would be rounded and the tie lost.
        if (exposant >= -3 && exposant <= 49) {
            const double moitie = base + 0.375;
            QTest::addRow("2^%d + 3/8", exposant) << moitie;
            QTest::addRow("-(2^%d + 3/8)", exposant) << -moitie;
            // The neighbours fall on either side of the tie: for 2.375 the next double still gives
            // 2.38, but the previous one must give 2.37.
            QTest::addRow("2^%d + 3/8, double suivant", exposant)
                << std::nextafter(moitie, 2 * moitie);
            QTest::addRow("2^%d + 3/8, double précédent", exposant) << std::nextafter(moitie, 0.0);
        }
        // Dividing a whole or half number of hundredths by 100 gives the double nearest to the
        // decimal, as typing it would. For 2^1 these are 2.07 and 2.005. The stored value may lie
        // on either side of the half.
        const double centaines = std::floor(base * 100);
        QTest::addRow("2^%d en centièmes", exposant) << (centaines + 7) / 100;
        QTest::addRow("2^%d et demi-centième", exposant) << (centaines + 0.5) / 100;
    }
    // The ends of the range: the largest double has 309 digits before the point, and the smallest
    // must round to a plain 0.00.
    QTest::newRow("2^53") << std::ldexp(1.0, 53);
    QTest::newRow("plus grand double") << std::numeric_limits<double>::max();
    QTest::newRow("plus petit double") << std::numeric_limits<double>::denorm_min();
}

void TestNormalisation::deuxDecimalesExactes() {
    QFETCH(double, valeur);
    QCOMPARE(FormatsFR::deuxDecimales(valeur), centiemeExact(valeur));
}

void TestNormalisation::normalizeCRM_data() {
    QTest::addColumn<QString>("saisi");
    QTest::addColumn<QString>("attendu");

    // The decimal separator decides the reading: with one the text is the coefficient itself,
    // without one it is a percentage. So "1," gives 1.00 while "1" gives 0.01.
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
    // A text that is no number comes back exactly as typed, outer blanks included, whereas blanks
    // alone become an empty text.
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
    // A non-breaking space, common in pasted text, separates the groups like an ordinary one.
    QTest::newRow("espace insécable") << u"ab\u00A0123\u00A0cd"_s << u"AB-123-CD"_s;
    // Texts that do not have the shape two letters, three digits, two letters come back untouched,
    // without even a change of case. An accented letter does not count as a letter here.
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

    // One hundredth comes off per full year held at 50%: 0.50 - 3 × 0.01 = 0.47. "Moins de 2 ans"
    // takes nothing off, and neither do the years that follow 95%.
    QTest::newRow("50% depuis 3 ans") << u"50% depuis 3 ans"_s << u"0.47"_s;
    QTest::newRow("50 % depuis 12 ans") << u"50 % depuis 12 ans"_s << u"0.38"_s;
    QTest::newRow("moins de 2 ans") << u"50% depuis moins de 2 ans"_s << u"0.50"_s;
    QTest::newRow("95% depuis 2 ans") << u"95% depuis 2 ans"_s << u"0.95"_s;
    QTest::newRow("95%") << u"95%"_s << u"0.95"_s;
    QTest::newRow("68 %") << u"68 %"_s << u"0.68"_s;
    QTest::newRow("0,68") << u"0,68"_s << u"0.68"_s;
    QTest::newRow("0,95") << u"0,95"_s << u"0.95"_s;
    QTest::newRow("95") << u"95"_s << u"0.95"_s;
    QTest::newRow("CRM 0,76") << u"CRM 0,76"_s << u"0.76"_s;
    QTest::newRow("bonus 50 %") << u"bonus 50 %"_s << u"0.50"_s;
    QTest::newRow("aucun") << u"aucun"_s << u"aucun"_s;
    // The result has no floor: 0.50 - 60 × 0.01 = -0.10 is returned as it is.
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

void TestNormalisation::normalizeEcheance_data() {
    QTest::addColumn<QString>("saisi");
    QTest::addColumn<QString>("attendu");

    // Runs of 4, 6 or 8 digits are cut as day, month and an optional year, which is dropped. Five
    // digits cannot be cut that way and stay as typed.
    QTest::newRow("quatre chiffres") << u"0109"_s << u"01/09"_s;
    QTest::newRow("six chiffres") << u"010924"_s << u"01/09"_s;
    QTest::newRow("huit chiffres") << u"01092024"_s << u"01/09"_s;
    QTest::newRow("barre") << u"1/9"_s << u"01/09"_s;
    QTest::newRow("tiret") << u"1-9"_s << u"01/09"_s;
    QTest::newRow("date complète à points") << u"01.09.2024"_s << u"01/09"_s;
    QTest::newRow("date complète") << u"1/9/2024"_s << u"01/09"_s;
    QTest::newRow("espaces") << u" 1 / 9 "_s << u"01/09"_s;
    QTest::newRow("31/04 accepté") << u"31/04"_s << u"31/04"_s;
    // A day or month out of range is not corrected: the typed text is kept, so the broker can
    // still see it.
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

void TestNormalisation::cleanLine_data() {
    QTest::addColumn<QString>("saisi");
    QTest::addColumn<QString>("attendu");

    // Control and zero-width characters vanish, the tab included, so "ab" and "c" join up. The
    // line feed becomes the one space of the result.
    QTest::newRow("référence collée") << u"ab\tc\nd\u0001e\u001Bf\u007Fg\u200B"_s << u"abc defg"_s;
    // Each kind of line break becomes one space, and CR LF counts as a single break.
    QTest::newRow("sauts de ligne")
        << u"a\r\nb\rc\u2028d\u2029e\u0085f\u000Bg"_s << u"a b c d e f g"_s;
    QTest::newRow("marques invisibles") << u"\uFEFFAB\u200E-\u200F12\u00AD3\u2060"_s << u"AB-123"_s;
    // U+E0041 takes two UTF-16 units, so a filter that looks at one QChar at a time would miss it.
    QTest::newRow("format hors du plan de base") << u"A\U000E0041B"_s << u"AB"_s;
    // The non-breaking space, the combining accent and the pair of symbols that forms a flag must
    // survive unchanged.
    QTest::newRow("lettres, emoji et espaces gardés")
        << u"Éa\u00A0ß 🚗 e\u0301 🇫🇷"_s << u"Éa\u00A0ß 🚗 e\u0301 🇫🇷"_s;
    QTest::newRow("vide") << QString() << QString();
}

void TestNormalisation::cleanLine() {
    QFETCH(QString, saisi);
    QFETCH(QString, attendu);
    QCOMPARE(FormatsFR::cleanLine(saisi), attendu);
}

void TestNormalisation::marqueDOrdreLueCommeTexte_data() {
    QTest::addColumn<QString>("texte");
    QTest::addColumn<QString>("date");
    QTest::addColumn<double>("nombre");      // NaN: no number
    QTest::addColumn<double>("pourcentage"); // NaN: no number

    // U+FEFF is no white space: stored or typed, a text that starts with it reads nothing, and
    // one that ends with it reads like any text followed by something else.
    const double rien = std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("date, devant") << u"\uFEFF01/01/2024"_s << QString() << rien << rien;
    QTest::newRow("date, dedans") << u"01/\uFEFF01/2024"_s << QString() << 1.0 << 1.0;
    QTest::newRow("date, derrière") << u"01/01/2024\uFEFF"_s << u"01/01/2024"_s << 1.0 << 1.0;
    QTest::newRow("date, deux fois devant")
        << u"\uFEFF\uFEFF01012024"_s << QString() << rien << rien;
    QTest::newRow("responsabilité, devant") << u"\uFEFF100%"_s << QString() << rien << rien;
    QTest::newRow("responsabilité, dedans") << u"10\uFEFF0%"_s << QString() << 10.0 << 10.0;
    QTest::newRow("responsabilité, derrière") << u"100%\uFEFF"_s << QString() << 100.0 << 100.0;
    QTest::newRow("nombre, devant") << u"\uFEFF0,85"_s << QString() << rien << rien;
    QTest::newRow("seule") << u"\uFEFF"_s << QString() << rien << rien;
}

void TestNormalisation::marqueDOrdreLueCommeTexte() {
    QFETCH(QString, texte);
    QFETCH(QString, date);
    QFETCH(double, nombre);
    QFETCH(double, pourcentage);
    // Turns a missing number into NaN, which QCOMPARE takes as equal to the NaN of the table.
    const auto lu = [](const std::optional<double>& n) {
        return n ? *n : std::numeric_limits<double>::quiet_NaN();
    };
    // Must stay alive through the test, because the string_view arguments below point into it.
    const std::string utf8 = texte.toStdString();
    const Json stocke(utf8);

    // Typed (UTF-16) and stored (UTF-8, case data) texts read the same.
    QCOMPARE(FormatsFR::formatDateFR(FormatsFR::parseDateFR(texte)), date);
    QCOMPARE(FormatsFR::formatDateFR(FormatsFR::parseDateFR(std::string_view(utf8))), date);
    // The same text goes into three members, each read its own way: as a date, as an anniversary
    // and as plain text.
    const Periode periode = readPeriode(Json{
        {periodes::DEBUT, stocke}, {periodes::ECHEANCE, stocke}, {periodes::INDICATIF, stocke}});
    QCOMPARE(FormatsFR::formatDateFR(periode.debut), date);
    // Compares only whether an anniversary was found, since the table has no column for its value.
    QCOMPARE(periode.echeance.jourMois().has_value(),
             CrmControles::readEcheance(texte).has_value());
    // Plain text keeps the mark: reading a member does not clean it.
    QCOMPARE(periodes::champ(Json{{periodes::INDICATIF, stocke}}, periodes::INDICATIF), texte);

    QCOMPARE(lu(lireNombre(texte)), nombre);
    QCOMPARE(lu(lireNombre(std::string_view(utf8))), nombre);
    QCOMPARE(lu(lireNombreJson(stocke)), nombre);

    const std::optional<std::vector<Sinistre>> sinistres = readSinistres(Json::array({Json{
        {correctionKeys::sinistre::date, stocke}, {correctionKeys::sinistre::resp, stocke}}}));
    // Must pass before front() is called, which needs a list with at least one element.
    QVERIFY(sinistres && sinistres->size() == 1);
    QCOMPARE(FormatsFR::formatDateFR(sinistres->front().date), date);
    // The responsibility keeps the stored text beside the percentage read from it, so a text that
    // gives no number is not lost.
    QCOMPARE(sinistres->front().resp.texte(), texte);
    QCOMPARE(lu(sinistres->front().resp.pourcentage()), pourcentage);
    QCOMPARE(lu(CrmControles::readPourcentage(texte)), pourcentage);
    // Typed and stored percentages must also lead to the same level, including when there is no
    // number.
    QCOMPARE(CrmControles::niveauDuPourcentage(CrmControles::readPourcentage(texte)),
             CrmControles::niveauDuPourcentage(sinistres->front().resp.pourcentage()));
}

QTEST_GUILESS_MAIN(TestNormalisation)
#include "tst_normalisation.moc"
