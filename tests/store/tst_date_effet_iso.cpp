// The effect date as the UTC timestamp of its local midnight, in several zones.
#include "store/DateEffetIso.h"

#include <QDate>
#include <QTest>

using namespace ravelune;
using namespace ravelune::store;

// Each conversion is tested with an explicit time zone, so the results do not depend on the
// machine's own zone. Writing is compared with exact text; reading has to recover the calendar
// day, even from text written in another zone.
class TestDateEffetIso : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void written_data();
    void written();
    void readInAnotherZone_data();
    void readInAnotherZone();
    void otherTexts_data();
    void otherTexts();
};

namespace {

QTimeZone zone(const char* id) {
    // A zone missing from the system's time zone data ends the whole run through qFatal, as an
    // invalid zone would make the comparisons that follow meaningless.
    const QTimeZone z(id);
    if (!z.isValid())
        qFatal("time zone %s missing", id);
    return z;
}

} // namespace

// Zones ahead of UTC give a time on the previous day: Paris is one hour ahead in winter, so
// midnight on 15 March is 23:00 on the 14th. Tahiti is ten hours behind, so its midnight is 10:00
// UTC on the same day.
void TestDateEffetIso::written_data() {
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QDate>("day");
    QTest::addColumn<QString>("iso");
    QTest::newRow("Paris, winter") << QByteArray("Europe/Paris") << QDate(2026, 3, 15)
                                   << QStringLiteral("2026-03-14T23:00:00.000Z");
    QTest::newRow("Paris, summer") << QByteArray("Europe/Paris") << QDate(2026, 7, 15)
                                   << QStringLiteral("2026-07-14T22:00:00.000Z");
    // Clocks change after midnight, so the day still begins with the old offset: one hour on 29
    // March, giving 23:00, and two hours on 25 October, giving 22:00.
    QTest::newRow("Paris, day of the spring change")
        << QByteArray("Europe/Paris") << QDate(2026, 3, 29)
        << QStringLiteral("2026-03-28T23:00:00.000Z");
    QTest::newRow("Paris, day of the autumn change")
        << QByteArray("Europe/Paris") << QDate(2026, 10, 25)
        << QStringLiteral("2026-10-24T22:00:00.000Z");
    QTest::newRow("UTC") << QByteArray("UTC") << QDate(2024, 2, 29)
                         << QStringLiteral("2024-02-29T00:00:00.000Z");
    QTest::newRow("Tahiti") << QByteArray("Pacific/Tahiti") << QDate(2026, 3, 15)
                            << QStringLiteral("2026-03-15T10:00:00.000Z");
    QTest::newRow("Nouméa") << QByteArray("Pacific/Noumea") << QDate(2026, 1, 1)
                            << QStringLiteral("2025-12-31T13:00:00.000Z");
    QTest::newRow("Kiritimati, UTC+14") << QByteArray("Pacific/Kiritimati") << QDate(2026, 3, 15)
                                        << QStringLiteral("2026-03-14T10:00:00.000Z");
    // Midnight did not exist that day: the day starts at 01:00.
    QTest::newRow("São Paulo, midnight skipped")
        << QByteArray("America/Sao_Paulo") << QDate(2018, 11, 4)
        << QStringLiteral("2018-11-04T03:00:00.000Z");
}

void TestDateEffetIso::written() {
    QFETCH(QByteArray, zone);
    QFETCH(QDate, day);
    QFETCH(QString, iso);
    // The leading colons are needed because QFETCH declares a local variable named zone, which
    // hides the helper function.
    const QTimeZone z = ::zone(zone.constData());
    const rules::DateCivile date{day.year(), day.month(), day.day()};
    QCOMPARE(dateEffetToIso(date, z), iso);
    // Reading back in the same zone must return the same day, including the São Paulo row, where
    // the day starts at 01:00 and two hours behind UTC gives 03:00.
    QCOMPARE(dateEffetFromIso(iso, z), rules::DateOpt(date));
}

void TestDateEffetIso::readInAnotherZone_data() {
    QTest::addColumn<QByteArray>("writer");
    QTest::addColumn<QByteArray>("reader");
    const char* zones[] = {"Europe/Paris",   "UTC",
                           "Pacific/Tahiti", "Pacific/Noumea",
                           "Indian/Reunion", "America/Martinique",
                           "Pacific/Wallis", "America/New_York"};
    // Pairs all eight zones with one another, themselves included, which makes 64 rows.
    for (const char* writer : zones) {
        for (const char* reader : zones)
            QTest::addRow("%s to %s", writer, reader) << QByteArray(writer) << QByteArray(reader);
    }
}

void TestDateEffetIso::readInAnotherZone() {
    QFETCH(QByteArray, writer);
    QFETCH(QByteArray, reader);
    const QTimeZone w = zone(writer.constData());
    const QTimeZone r = zone(reader.constData());
    // Covers both ends of a year, the two Paris clock changes, a summer day and a leap day, where
    // an error of one day would also change the month or year or meet a different offset.
    for (const QDate& day : {QDate(2026, 1, 1), QDate(2026, 3, 29), QDate(2026, 7, 14),
                             QDate(2026, 10, 25), QDate(2028, 2, 29), QDate(1999, 12, 31)}) {
        const rules::DateCivile date{day.year(), day.month(), day.day()};
        // Converting to the reader's zone would not be enough. Paris writes 14 July 2026 as 22:00
        // UTC on the 13th, which is noon on the 13th in Tahiti, yet the reader there must still
        // get the 14th.
        QCOMPARE(dateEffetFromIso(dateEffetToIso(date, w), r), rules::DateOpt(date));
    }
}

// The texts are read as if in Paris. A bare date and a time without an offset keep their written
// day, while 23:00 UTC on 14 March is midnight on the 15th.
void TestDateEffetIso::otherTexts_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("day"); // invalid: no date
    QTest::newRow("bare date") << QStringLiteral("2026-03-15") << QDate(2026, 3, 15);
    QTest::newRow("no offset: local")
        << QStringLiteral("2026-03-15T00:00:00") << QDate(2026, 3, 15);
    QTest::newRow("without milliseconds")
        << QStringLiteral("2026-03-14T23:00:00Z") << QDate(2026, 3, 15);
    QTest::newRow("offset given") << QStringLiteral("2026-03-15T00:00:00.000+01:00")
                                  << QDate(2026, 3, 15);
    QTest::newRow("not a date") << QStringLiteral("15/03/2026") << QDate();
    // The text has the right shape but names a day that does not exist. It must give no date
    // instead of rolling over into March.
    QTest::newRow("impossible day") << QStringLiteral("2026-02-30") << QDate();
    QTest::newRow("empty") << QString() << QDate();
}

void TestDateEffetIso::otherTexts() {
    QFETCH(QString, text);
    QFETCH(QDate, day);
    const rules::DateOpt read = dateEffetFromIso(text, zone("Europe/Paris"));
    // An invalid QDate in the table stands for "no date", so the two must agree before the day
    // itself is compared.
    QCOMPARE(read.has_value(), day.isValid());
    if (read)
        QCOMPARE(QDate(read->annee, read->mois, read->jour), day);
    // Only text can carry a date in JSON: a number, even one that could pass for a timestamp, and
    // null both read as no date. In the other direction, a missing date is written as null.
    QVERIFY(!dateEffetFromJson(Json(1765000000000)));
    QVERIFY(!dateEffetFromJson(Json()));
    QVERIFY(dateEffetToJson(std::nullopt).is_null());
}

QTEST_GUILESS_MAIN(TestDateEffetIso)
#include "tst_date_effet_iso.moc"
