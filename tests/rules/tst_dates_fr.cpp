/*
 * Pins how typed date texts are read and how dates are written back. A table feeds parseDateFR
 * with tolerated and refused spellings, and each result is compared through formatDateFR, which
 * writes an absent date as an empty text. A smaller table repeats the reading from UTF-8 bytes,
 * and another fixes the long and short output. The last test closes the loop by writing and
 * rereading the whole range of readable days.
 */
#include "rules/FormatsFR.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace ravelune::rules;

// Reading and writing the date texts that brokers type.
class TestDatesFr : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void parseDateFR_data();
    void parseDateFR();
    void parseDateFRUtf8_data();
    void parseDateFRUtf8();
    void formats_data();
    void formats();
    void chaqueJourRelitSonTexte();
};

void TestDatesFr::parseDateFR_data() {
    QTest::addColumn<QString>("texte");
    QTest::addColumn<QString>("attendu"); // "" when no date

    QTest::newRow("canonique") << u"01/02/2024"_s << u"01/02/2024"_s;
    QTest::newRow("court sans zéros") << u"1/2/24"_s << u"01/02/2024"_s;
    QTest::newRow("tirets") << u"01-02-2024"_s << u"01/02/2024"_s;
    QTest::newRow("points") << u"01.02.2024"_s << u"01/02/2024"_s;
    QTest::newRow("séparateurs mêlés") << u"1-2.2024"_s << u"01/02/2024"_s;
    // Without separators the digits are cut by position, and only six or eight of them are
    // accepted. Blanks are dropped beforehand, so "01 02 24" is read as 010224.
    QTest::newRow("six chiffres") << u"010224"_s << u"01/02/2024"_s;
    QTest::newRow("huit chiffres") << u"01022024"_s << u"01/02/2024"_s;
    QTest::newRow("espaces autour et dedans") << u"  01 / 02 / 2024 "_s << u"01/02/2024"_s;
    QTest::newRow("espace insécable") << u"01\u00A0/\u00A002/2024"_s << u"01/02/2024"_s;
    QTest::newRow("espace fine insécable") << u"01/02\u202F/2024"_s << u"01/02/2024"_s;
    QTest::newRow("tabulation, retour") << u"\t01/02/2024\n"_s << u"01/02/2024"_s;
    QTest::newRow("chiffres séparés d'espaces") << u"01 02 24"_s << u"01/02/2024"_s;
    QTest::newRow("jour et mois seuls") << u"01/02"_s << QString();
    QTest::newRow("quatre morceaux") << u"1/2/3/4"_s << QString();
    QTest::newRow("année vide") << u"01/02/"_s << QString();
    QTest::newRow("vide") << QString() << QString();
    QTest::newRow("blancs seuls") << u" \u00A0 "_s << QString();
    QTest::newRow("sept chiffres") << u"0102202"_s << QString();
    QTest::newRow("29/02 commune") << u"29/02/2023"_s << QString();
    QTest::newRow("29/02 bissextile") << u"29/02/2024"_s << u"29/02/2024"_s;
    // The calendar check applies to the compact form as well: 290223 has the right length but
    // names a day that 2023 lacks.
    QTest::newRow("29/02 six chiffres commune") << u"290223"_s << QString();
    QTest::newRow("29/02/2000 séculaire bissextile") << u"29/02/2000"_s << u"29/02/2000"_s;
    QTest::newRow("29/02/2100 séculaire commune") << u"29/02/2100"_s << QString();
    QTest::newRow("31 avril") << u"31/04/2024"_s << QString();
    QTest::newRow("jour 0") << u"00/01/2024"_s << QString();
    QTest::newRow("jour 32") << u"32/01/2024"_s << QString();
    QTest::newRow("mois 13") << u"01/13/2024"_s << QString();
    // Readable years run from 1900 to 2100, both included; the rows sit on each side of both
    // limits.
    QTest::newRow("veille de 1900") << u"31/12/1899"_s << QString();
    QTest::newRow("premier jour lisible") << u"01/01/1900"_s << u"01/01/1900"_s;
    QTest::newRow("dernier jour lisible") << u"31/12/2100"_s << u"31/12/2100"_s;
    QTest::newRow("lendemain de 2100") << u"01/01/2101"_s << QString();
    // Two digits are placed in the 2000s whatever their value, so 85 is 2085 and not 1985. Three
    // digits are refused, even with a leading zero.
    QTest::newRow("année à deux chiffres = 20xx") << u"12/03/85"_s << u"12/03/2085"_s;
    QTest::newRow("année à trois chiffres") << u"1/2/024"_s << QString();
    // Each piece is read from its leading digits and the rest is ignored, so "1er" is 1, but "a1"
    // has no leading digit and fails the whole date.
    QTest::newRow("suffixe ignoré") << u"01/02x/2024"_s << u"01/02/2024"_s;
    QTest::newRow("1er") << u"1er/02/2024"_s << u"01/02/2024"_s;
    QTest::newRow("signe plus") << u"+1/2/2024"_s << u"01/02/2024"_s;
    QTest::newRow("morceau sans chiffre") << u"a1/02/2024"_s << QString();
    // Pieces are taken as day, month, year, so an ISO date puts 2024 in the day's place and is
    // refused.
    QTest::newRow("ISO") << u"2024-02-01"_s << QString();
    QTest::newRow("chiffres pleine chasse") << u"０１/０２/２０２４"_s << QString();
    QTest::newRow("morceau démesuré") << u"99999999999999999999999/1/2024"_s << QString();
}

void TestDatesFr::parseDateFR() {
    QFETCH(QString, texte);
    QFETCH(QString, attendu);
    const DateOpt lu = FormatsFR::parseDateFR(texte);
    QCOMPARE(FormatsFR::formatDateFR(lu), attendu);
    // An empty expected text must mean that no date was returned, not merely that the date was
    // written as nothing.
    QCOMPARE(lu.has_value(), !attendu.isEmpty());
}

void TestDatesFr::parseDateFRUtf8_data() {
    QTest::addColumn<QByteArray>("utf8");
    QTest::addColumn<QString>("attendu");

    // C2 A0 is the UTF-8 form of the no-break space. A hex escape swallows every hex digit after
    // it, so a row must follow one with another character, as the slash does here.
    QTest::newRow("espace insécable") << QByteArray("01\xC2\xA0/02/24") << u"01/02/2024"_s;
    QTest::newRow("vide") << QByteArray() << QString();
    // Invalid bytes alone leave the month without a digit and the date is refused, while after
    // "02" they count as an ignored suffix.
    QTest::newRow("octets invalides") << QByteArray("01/\xFF\xFE/2024") << QString();
    QTest::newRow("octet invalide en suffixe") << QByteArray("01/02\xFF/2024") << u"01/02/2024"_s;
}

void TestDatesFr::parseDateFRUtf8() {
    QFETCH(QByteArray, utf8);
    QFETCH(QString, attendu);
    const DateOpt lu =
        FormatsFR::parseDateFR(std::string_view(utf8.constData(), std::size_t(utf8.size())));
    QCOMPARE(FormatsFR::formatDateFR(lu), attendu);
}

void TestDatesFr::formats_data() {
    QTest::addColumn<int>("annee");
    QTest::addColumn<int>("mois");
    QTest::addColumn<int>("jour");
    QTest::addColumn<QString>("canonique");
    QTest::addColumn<QString>("court");

    QTest::newRow("zéros en tête") << 2024 << 3 << 5 << u"05/03/2024"_s << u"05/03/24"_s;
    QTest::newRow("fin d'année") << 2099 << 12 << 31 << u"31/12/2099"_s << u"31/12/99"_s;
    QTest::newRow("année ronde") << 2000 << 1 << 1 << u"01/01/2000"_s << u"01/01/00"_s;
    // The short form drops the century: 1900 and 2000 both end in 00.
    QTest::newRow("1900") << 1900 << 7 << 14 << u"14/07/1900"_s << u"14/07/00"_s;
}

void TestDatesFr::formats() {
    QFETCH(int, annee);
    QFETCH(int, mois);
    QFETCH(int, jour);
    QFETCH(QString, canonique);
    QFETCH(QString, court);
    const DateCivile date{annee, mois, jour};
    QCOMPARE(FormatsFR::formatDateFR(date), canonique);
    QCOMPARE(FormatsFR::formatDateShort(date), court);
    QCOMPARE(FormatsFR::formatDateFR(std::nullopt), QString());
}

// Every readable day comes back from its canonical text and from its eight-digit form, and its
// short text reads as the same day and month in 20xx.
void TestDatesFr::chaqueJourRelitSonTexte() {
    const std::int64_t premier = numeroJour({1900, 1, 1});
    const std::int64_t dernier = numeroJour({2100, 12, 31});
    for (std::int64_t n = premier; n <= dernier; ++n) {
        const DateCivile date = depuisNumeroJour(n);
        const QString texte = FormatsFR::formatDateFR(date);
        QCOMPARE(FormatsFR::parseDateFR(texte), DateOpt(date));
        // remove edits the string in place, so it works on a copy of the const text: 05/03/2024
        // becomes 05032024.
        QCOMPARE(FormatsFR::parseDateFR(QString(texte).remove(u'/')), DateOpt(date));
        // The moved date is real even for 29 February: 1904 maps to 2004, also leap, and 1900 and
        // 2100, which have no such day, both map to 2000.
        const DateCivile en20xx{2000 + date.annee % 100, date.mois, date.jour};
        QCOMPARE(FormatsFR::parseDateFR(FormatsFR::formatDateShort(date)), DateOpt(en20xx));
    }
}

QTEST_GUILESS_MAIN(TestDatesFr)
#include "tst_dates_fr.moc"
