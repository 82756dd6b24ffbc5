/*
 * Checks what becomes of a typed sending date: its input state, its rewritten text and the effect
 * date a given number of days later. One table drives all three functions with the same text, so
 * their answers must agree on what counts as blank, readable or wrong. A second table covers the
 * label that states the delay.
 */
#include "rules/FormatsFR.h"
#include "rules/HamonDelai.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace ravelune::rules;

// The effect date of a Loi Hamon termination from a typed sending date.
class TestHamon : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void dateEffet_data();
    void dateEffet();
    void delaiTexte_data();
    void delaiTexte();
};

void TestHamon::dateEffet_data() {
    QTest::addColumn<QString>("envoi");
    QTest::addColumn<int>("jours");
    QTest::addColumn<int>("etat");
    QTest::addColumn<QString>("reecrit");
    QTest::addColumn<QString>("effet");

    // The states travel through the table as int, and the result is cast the same way before the
    // comparison.
    const int none = static_cast<int>(hamon::Saisie::None);
    const int valid = static_cast<int>(hamon::Saisie::Valid);
    const int error = static_cast<int>(hamon::Saisie::Error);
    // Calendar days are added and the sending day is not counted: 28 days after 31/01/2025 is
    // 28/02, and 5 more give 05/03.
    QTest::newRow("end of January into March")
        << u"31/01/2025"_s << 33 << valid << u"31/01/2025"_s << u"05/03/2025"_s;
    QTest::newRow("March into April")
        << u"01/03/2025"_s << 33 << valid << u"01/03/2025"_s << u"03/04/2025"_s;
    QTest::newRow("short form rewritten")
        << u"1/3/25"_s << 33 << valid << u"01/03/2025"_s << u"03/04/2025"_s;
    QTest::newRow("over the year")
        << u"15/12/2024"_s << 33 << valid << u"15/12/2024"_s << u"17/01/2025"_s;
    QTest::newRow("one day") << u"28/02/2024"_s << 1 << valid << u"28/02/2024"_s << u"29/02/2024"_s;
    QTest::newRow("blanks around")
        << u" 31/01/2025 "_s << 33 << valid << u"31/01/2025"_s << u"05/03/2025"_s;
    // Only a readable date is rewritten. A wrong one keeps what was typed, and so does a blank
    // one, spaces included.
    QTest::newRow("no such day kept as typed")
        << u"32/01/2025"_s << 33 << error << u"32/01/2025"_s << QString();
    QTest::newRow("empty") << QString() << 33 << none << QString() << QString();
    QTest::newRow("blank") << u"  "_s << 33 << none << u"  "_s << QString();
}

void TestHamon::dateEffet() {
    QFETCH(QString, envoi);
    QFETCH(int, jours);
    QFETCH(int, etat);
    QFETCH(QString, reecrit);
    QFETCH(QString, effet);
    QCOMPARE(static_cast<int>(hamon::etatSaisie(envoi)), etat);
    QCOMPARE(hamon::reecrire(envoi), reecrit);
    // With no readable sending date there is no effect date, which formatDateFR turns into the
    // empty text of the row.
    QCOMPARE(FormatsFR::formatDateFR(hamon::dateEffet(envoi, jours)), effet);
}

void TestHamon::delaiTexte_data() {
    QTest::addColumn<int>("jours");
    QTest::addColumn<QString>("texte");
    QTest::newRow("default") << 33 << u"= envoi + 33 jours"_s;
    // Only the number 1 takes the singular "jour".
    QTest::newRow("one day") << 1 << u"= envoi + 1 jour"_s;
    QTest::newRow("two days") << 2 << u"= envoi + 2 jours"_s;
}

void TestHamon::delaiTexte() {
    QFETCH(int, jours);
    QFETCH(QString, texte);
    QCOMPARE(hamon::delaiTexte(jours), texte);
}

QTEST_GUILESS_MAIN(TestHamon)
#include "tst_hamon.moc"
