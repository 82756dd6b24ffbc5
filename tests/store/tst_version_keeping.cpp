// Which kept versions of a case stay as they age: every one of the last day, then one a day,
// then one a month, another window's kept for as long as versions of its age are kept at all.
#include "store/VersionKeeping.h"

#include <QDateTime>
#include <QStringList>
#include <QTest>
#include <QTimeZone>
#include <algorithm>

using namespace ravelune::store;
using namespace ravelune::store::versionKeeping;

namespace {

// The texts carry no zone, so fromString reads them as local time; setTimeZone then keeps the same
// clock reading and declares it UTC. Without that step the day and month limits checked below
// would move with the zone of the machine running the test.
qint64 utcMs(const QString& text) {
    QDateTime at = QDateTime::fromString(text, Qt::ISODate);
    at.setTimeZone(QTimeZone::utc());
    return at.toMSecsSinceEpoch();
}

// "2026-06-08T18:00" or, for a version another window's save replaced, "2026-06-08T18:00 autre".
std::vector<KeptVersionTime> versionsOf(const QStringList& texts) {
    std::vector<KeptVersionTime> versions;
    for (const QString& text : texts) {
        // Only the presence of a second word counts, not what it says: "2026-06-08T18:00 autre"
        // splits into two parts and sets the flag, a bare time gives one part and leaves it false.
        const QStringList parts = text.split(u' ');
        versions.push_back({utcMs(parts.front()), parts.size() > 1});
    }
    return versions;
}

// Writes the marks in the order of the versions given, so a result of the wrong length fails the
// comparison just as a wrong mark does.
QString keptMarks(const std::vector<bool>& keep) {
    QString marks;
    for (const bool kept : keep)
        marks += kept ? u'1' : u'0';
    return marks;
}

} // namespace

class TestVersionKeeping : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void keptByAge_data() {
        QTest::addColumn<QString>("now");
        QTest::addColumn<QStringList>("versions");
        QTest::addColumn<QString>("kept"); // one mark per version: 1 stays, 0 goes

        // Fixed for all rows, which makes the limits easy to work out: 24 hours back is 9 June
        // 12:00, 30 days back is 11 May 12:00, and 365 days back is 10 June 2025 12:00.
        const QString now = QStringLiteral("2026-06-10T12:00");
        QTest::newRow("none") << now << QStringList{} << QString();
        QTest::newRow("the last day: every one")
            << now
            << QStringList{u"2026-06-10T11:59"_qs, u"2026-06-10T11:58"_qs, u"2026-06-09T12:00"_qs}
            << u"111"_qs;
        QTest::newRow("in the future: stays")
            << now << QStringList{u"2026-06-11T09:00"_qs} << u"1"_qs;
        // The first version is 24 hours and one minute old, so it competes within 9 June and beats
        // 08:00. The 8 June 23:59 version stays although it is only about eight hours older than
        // that one: calendar days are what count.
        QTest::newRow("a day old and more: the newest of its day")
            << now
            << QStringList{u"2026-06-09T11:59"_qs, u"2026-06-09T08:00"_qs, u"2026-06-08T23:59"_qs,
                           u"2026-06-08T00:00"_qs}
            << u"1010"_qs;
        QTest::newRow("the newest of a day, whatever the order")
            << now << QStringList{u"2026-06-08T10:00"_qs, u"2026-06-08T18:00"_qs} << u"01"_qs;
        QTest::newRow("replaced at the same moment: the first given")
            << now << QStringList{u"2026-06-08T10:00"_qs, u"2026-06-08T10:00"_qs} << u"10"_qs;
        // One hour apart but on two UTC days, so both stay. Grouped by the days of a zone two
        // hours ahead, both would fall on 8 June and one would go.
        QTest::newRow("days of UTC")
            << now << QStringList{u"2026-06-08T00:30"_qs, u"2026-06-07T23:30"_qs} << u"11"_qs;
        // 9 May is 32 days old, so May keeps one place and 1 May loses it; 20 March beats 2 March,
        // and 27 February is alone in its month.
        QTest::newRow("past 30 days: the newest of its month")
            << now
            << QStringList{u"2026-05-09T10:00"_qs, u"2026-05-01T10:00"_qs, u"2026-03-20T10:00"_qs,
                           u"2026-03-02T10:00"_qs, u"2026-02-27T10:00"_qs}
            << u"10101"_qs;
        // 12 May is 29 days old and holds a day's place; 10 May is 31 days old and holds May's.
        // The newer one does not use up the month.
        QTest::newRow("a day's and a month's places are apart")
            << now << QStringList{u"2026-05-12T10:00"_qs, u"2026-05-10T10:00"_qs} << u"11"_qs;
        QTest::newRow("past a year: goes")
            << now << QStringList{u"2025-06-11T12:00"_qs, u"2025-06-10T11:00"_qs} << u"10"_qs;
        // The two marked versions stay without taking the day's place: 10:00 is still kept as the
        // newest unmarked one, and only 09:00 goes.
        QTest::newRow("another window's: kept beside the day's newest")
            << now
            << QStringList{u"2026-06-08T18:00 autre"_qs, u"2026-06-08T12:00 autre"_qs,
                           u"2026-06-08T10:00"_qs, u"2026-06-08T09:00"_qs}
            << u"1110"_qs;
        // The unmarked 09:00 version holds the place of June 2025 despite the newer marked one.
        // The last is 366 days old, and its mark no longer protects it.
        QTest::newRow("another window's: as long as a year")
            << now
            << QStringList{u"2025-06-12T10:00 autre"_qs, u"2025-06-12T09:00"_qs,
                           u"2025-06-09T10:00 autre"_qs}
            << u"110"_qs;
        // The example of the rule's own description.
        QTest::newRow("example") << now
                                 << QStringList{u"2026-06-10T09:00"_qs, u"2026-06-08T18:00"_qs,
                                                u"2026-06-08T10:00"_qs, u"2026-03-02T10:00"_qs}
                                 << u"1101"_qs;
    }
    void keptByAge() {
        QFETCH(QString, now);
        QFETCH(QStringList, versions);
        QFETCH(QString, kept);
        QCOMPARE(keptMarks(versionsToKeep(versionsOf(versions), utcMs(now))), kept);
    }

    // Thinned week after week, what stayed stays when thinned again at the same moment (a
    // version's day and month never move), and a year after the newest none is left.
    void thinningTwiceDropsNothingMore() {
        std::vector<KeptVersionTime> versions;
        const qint64 start = utcMs(u"2026-01-01T08:00"_qs);
        // Gives 432 versions, the newest at hour 2155. The product is made in 64 bits because 2155
        // times 3,600,000 exceeds a 32-bit int.
        for (int hour = 0; hour < 24 * 90; hour += 5)
            versions.push_back({start + qint64(hour) * 3'600'000, false});
        std::reverse(versions.begin(), versions.end());
        qint64 now = versions.front().replacedAtMs;
        // Runs 58 times, ending 406 days after the newest version, which is past the year and lets
        // the final check expect an empty list.
        for (int day = 0; day < 400; day += 7) {
            now += 7 * kDayMs;
            const std::vector<bool> keep = versionsToKeep(versions, now);
            std::vector<KeptVersionTime> staying;
            for (std::size_t i = 0; i < versions.size(); ++i) {
                if (keep[i])
                    staying.push_back(versions[i]);
            }
            const std::vector<bool> again = versionsToKeep(staying, now);
            // all_of holds for an empty list, so the weeks after the last version has gone pass
            // too.
            QVERIFY(std::all_of(again.begin(), again.end(), [](bool kept) { return kept; }));
            // The next week starts from the survivors, as repeated thinning does, not from the
            // full list.
            versions = staying;
        }
        QVERIFY(versions.empty());
    }
};

QTEST_GUILESS_MAIN(TestVersionKeeping)
#include "tst_version_keeping.moc"
