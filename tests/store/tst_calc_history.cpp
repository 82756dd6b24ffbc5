/*
 * Runs CalcHistory over a store that can be told to refuse writes and a clock moved by hand, so
 * that ages and failures are exact. Cases that start from stored data put raw JSON text under the
 * history's key, call read() and compare what survives. Additions go through add(), after which
 * the tests look at both sides: entries() for the list in memory and stored() for the text that
 * reached the store.
 */
#include "ManualClock.h"
#include "RefusingStore.h"
#include "store/CalcHistory.h"
#include "store/StoreKeys.h"

#include <QTest>

using namespace ravelune;
using namespace ravelune::store;
using namespace Qt::StringLiterals;

namespace {

// Entry times are milliseconds on this same scale, so an age is a plain subtraction and no result
// depends on the day the test runs.
constexpr qint64 kNow = 1'765'000'000'000;

// The member order matters: the store and the clock are built before the history that is given
// them, and destroyed after it.
struct Fixture {
    testing::RefusingStore kv;
    testing::ManualClock clock{kNow};
    CalcHistory history{kv, clock};

    // Writes past CalcHistory, so the text can be as broken as a test needs; the tests call read()
    // afterwards to bring it in.
    void put(const std::string& text) { kv.set(keys::calcHistorique, text); }
    // When the text does not parse, the result is a null Json, so a check on its size fails as a
    // comparison instead of reading an empty optional.
    Json stored() { return parseJson(kv.get(keys::calcHistorique).value_or("")).value_or(nullptr); }
};

// Keeps the order of the entries, so comparing two lists checks the sequence as well as the
// content. Results and times are not compared here.
QStringList expressions(const std::vector<CalcEntry>& entries) {
    QStringList list;
    for (const CalcEntry& entry : entries)
        list << entry.e;
    return list;
}

} // namespace

// The calculator's history in the store: what a reading keeps, what an addition writes.
class TestCalcHistory : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void reading_data();
    void reading();
    void damagedEntryCostsOnlyItself_data();
    void damagedEntryCostsOnlyItself();
    void eleventhPushesOutTheOldest();
    void expiredEntriesGoAtTheNextReading();
    void refusedWriteKeepsTheList();
    void clearWritesAnEmptyArray();
};

void TestCalcHistory::reading_data() {
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QStringList>("kept");

    const std::string fresh = std::to_string(kNow - 1000);
    // An age equal to the limit already counts as expired, while one millisecond less is kept; the
    // two rows built from these values pin that boundary.
    const std::string edge = std::to_string(kNow - kCalcHistoryMaxAgeMs);
    const std::string justInside = std::to_string(kNow - kCalcHistoryMaxAgeMs + 1);
    // A null QByteArray, unlike an empty one, makes reading() skip the put, so the key is really
    // absent.
    QTest::newRow("missing") << QByteArray() << QStringList();
    QTest::newRow("not JSON") << QByteArray("[{\"e\":") << QStringList();
    // The object has all the fields of a good entry, but the top level must be an array, so
    // nothing is kept.
    QTest::newRow("not an array") << QByteArray(R"({"e":"1 + 1","r":"2","t":1})") << QStringList();
    // In turn: a number, a string, a result that is not a string, a time that is not a number, and
    // an entry without a time. Only the last element has all three fields in the right type.
    QTest::newRow("foreign elements dropped")
        << QByteArray::fromStdString(
               R"([1,"x",{"e":"1 + 1","r":2,"t":)" + fresh + R"(},{"e":"2 + 2","r":"4","t":")" +
               fresh + R"("},{"e":"3 + 3","r":"6"},{"e":"4 + 4","r":"8","t":)" + fresh + "}]")
        << QStringList{u"4 + 4"_s};
    QTest::newRow("thirty days old to the millisecond is gone")
        << QByteArray::fromStdString(R"([{"e":"1 + 1","r":"2","t":)" + justInside +
                                     R"(},{"e":"2 + 2","r":"4","t":)" + edge + "}]")
        << QStringList{u"1 + 1"_s};
    // All twelve entries carry the same time, so only their position can decide: 0 to 9 stay, 10
    // and 11 are cut from the end.
    std::string twelve = "[";
    for (int i = 0; i < 12; ++i)
        twelve += std::string(i ? "," : "") + R"({"e":")" + std::to_string(i) + R"( + 0","r":")" +
                  std::to_string(i) + R"(","t":)" + fresh + "}";
    twelve += "]";
    QStringList firstTen;
    for (int i = 0; i < 10; ++i)
        firstTen << QString::number(i) + QStringLiteral(" + 0");
    QTest::newRow("first ten") << QByteArray::fromStdString(twelve) << firstTen;
}

void TestCalcHistory::reading() {
    QFETCH(QByteArray, stored);
    QFETCH(QStringList, kept);
    Fixture f;
    if (!stored.isNull())
        f.put(stored.toStdString());
    QCOMPARE(expressions(f.history.read()), kept);
}

void TestCalcHistory::damagedEntryCostsOnlyItself_data() {
    QTest::addColumn<QByteArray>("damaged");
    QTest::addColumn<int>("kept");

    // Between the fifth and the sixth of nine valid entries, unless said otherwise.
    QTest::newRow("time out of range") << QByteArray(R"({"e":"1 + 1","r":"2","t":1e400})") << 9;
    // Both this value and its positive twin exceed what a double can hold (about 1.8e308), so no
    // usable time can be read from them.
    QTest::newRow("negative time out of range")
        << QByteArray(R"({"e":"1 + 1","r":"2","t":-1e400})") << 9;
    QTest::newRow("broken escape") << QByteArray(R"({"e":"\x","r":"2","t":1})") << 9;
    // A high surrogate must be followed by a low one; alone it stands for no character.
    QTest::newRow("lone surrogate") << QByteArray(R"({"e":"\ud800","r":"2","t":1})") << 9;
    // The byte FF never occurs in UTF-8. The escaped quote after it also ends the hex escape,
    // which would otherwise take in further hex digits.
    QTest::newRow("invalid UTF-8") << QByteArray("{\"e\":\"\xff\",\"r\":\"2\",\"t\":1}") << 9;
    QTest::newRow("missing value") << QByteArray(R"({"e":"1 + 1","r":,"t":1})") << 9;
    QTest::newRow("bare word") << QByteArray("NaN") << 9;
    // Leaves two commas in a row between the fifth and the sixth entry.
    QTest::newRow("empty element") << QByteArray("") << 9;
    // The string holds brackets that do not pair up and a comma, so finding the end of this
    // element requires knowing what lies inside quotes. Its time is out of range, which is what
    // makes it damaged.
    QTest::newRow("brackets in a string")
        << QByteArray(R"({"e":"[(1 + 1]} × 2,","r":"4","t":1e999})") << 9;
    // A bracket that closes nothing it opened: what follows cannot be told apart.
    QTest::newRow("mismatched bracket, the rest lost")
        << QByteArray(R"({"e":"1 + 1","r":"2","t":[1}})") << 5;
}

// Nine valid entries around a damaged one: the reading keeps what reads, and the next
// calculation writes it back with the new one first instead of emptying the list.
void TestCalcHistory::damagedEntryCostsOnlyItself() {
    QFETCH(QByteArray, damaged);
    QFETCH(int, kept);
    QStringList valid;
    std::string stored = "[";
    for (int i = 1; i <= 9; ++i) {
        if (i == 6)
            stored += damaged.toStdString() + ",";
        valid << QStringLiteral("%1 + %1").arg(i);
        // Entry i is i seconds old, so the array is already newest first, the order in which the
        // reading must return it.
        stored += R"({"e":")" + valid.back().toStdString() + R"(","r":")" + std::to_string(2 * i) +
                  R"(","t":)" + std::to_string(kNow - i * 1000) + "}" + (i < 9 ? "," : "");
    }
    stored += "]";
    Fixture f;
    f.put(stored);
    // With 9 kept this is the whole list; with 5 it stops just before the place where the damaged
    // text was put.
    const QStringList expected = valid.mid(0, kept);
    QCOMPARE(expressions(f.history.read()), expected);

    f.history.add(QStringLiteral("10 + 10"), QStringLiteral("20"));
    QCOMPARE(expressions(f.history.read()), QStringList{u"10 + 10"_s} + expected);
    // stored() parses the whole text, so a matching count also shows that the damaged element was
    // not written back. At most 9 + 1 = 10 entries result, so the limit removes none of them.
    QCOMPARE(f.stored().size(), std::size_t(kept + 1));
}

void TestCalcHistory::eleventhPushesOutTheOldest() {
    Fixture f;
    for (int i = 1; i <= 11; ++i) {
        // Gives each entry its own second; the eleventh is therefore stamped kNow + 11000, the
        // value expected in the stored text below.
        f.clock.advance(1000);
        f.history.add(QStringLiteral("%1 × 2").arg(i), QString::number(i * 2));
    }
    QCOMPARE(f.history.entries().size(), std::size_t(kCalcHistoryMax));
    QCOMPARE(f.history.entries().front().e, QStringLiteral("11 × 2"));
    QCOMPARE(f.history.entries().back().e, QStringLiteral("2 × 2"));
    // Written at once, members in their order, newest first.
    const Json stored = f.stored();
    QCOMPARE(stored.size(), std::size_t(kCalcHistoryMax));
    // Comparing the dumped text rather than the fields also fixes the order e, r, t of the
    // members.
    QCOMPARE(QString::fromStdString(stored[0].dump()),
             QStringLiteral(R"({"e":"11 × 2","r":"22","t":%1})").arg(kNow + 11000));
}

void TestCalcHistory::expiredEntriesGoAtTheNextReading() {
    Fixture f;
    f.history.add(QStringLiteral("1 + 1"), QStringLiteral("2"));
    f.clock.advance(1000);
    f.history.add(QStringLiteral("2 + 2"), QStringLiteral("4"));
    // The first entry is now exactly at the age limit and expires; the second, added a second
    // later, is still 1000 ms short of it.
    f.clock.setNowMs(kNow + kCalcHistoryMaxAgeMs);
    QCOMPARE(expressions(f.history.read()), QStringList{u"2 + 2"_s});
    // An addition drops the expired ones from what it writes, too.
    f.clock.advance(1000);
    f.history.add(QStringLiteral("3 + 3"), QStringLiteral("6"));
    QCOMPARE(expressions(f.history.read()), (QStringList{u"3 + 3"_s}));
}

void TestCalcHistory::refusedWriteKeepsTheList() {
    Fixture f;
    f.put(R"([{"e":"1 + 1","r":"2","t":)" + std::to_string(kNow) + "}]");
    f.history.read();
    f.kv.setRefusing(true);
    f.history.add(QStringLiteral("5 + 5"), QStringLiteral("10"));
    QCOMPARE(expressions(f.history.entries()), (QStringList{u"5 + 5"_s, u"1 + 1"_s}));
    // The store still has only the entry put there before the refusal, while the list in memory
    // shows both.
    QCOMPARE(f.stored().size(), std::size_t(1));
    // Makes sure a write was really attempted and turned down, not merely skipped.
    QVERIFY(f.kv.refusedWrites() > 0);
}

void TestCalcHistory::clearWritesAnEmptyArray() {
    Fixture f;
    f.put("damaged");
    QVERIFY(f.history.read().empty());
    f.history.add(QStringLiteral("1 + 1"), QStringLiteral("2"));
    QCOMPARE(f.stored().size(), std::size_t(1));
    f.history.clear();
    // The key stays present with an empty array; had clear() removed it, there would be no value
    // here to compare.
    QCOMPARE(*f.kv.get(keys::calcHistorique), std::string("[]"));
}

QTEST_GUILESS_MAIN(TestCalcHistory)
#include "tst_calc_history.moc"
