// The version of a stored record read through its text: the same answers as the record built by
// parseJson and read by contratVersion, for sound, odd and damaged records.
#include "rules/Json.h"
#include "store/ContratVersion.h"
#include "store/RecordVersionReader.h"

#include <QTest>

using namespace ravelune;
using namespace ravelune::store;

class TestRecordVersion : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readsAsTheBuiltRecord_data();
    void readsAsTheBuiltRecord();
};

// Each row gives a text and what both readings must say of it. -1 can stand for no version because
// a negative version is itself refused, as the row with -2 shows.
void TestRecordVersion::readsAsTheBuiltRecord_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<bool>("holdsWorkspace");
    QTest::addColumn<int>("version"); // -1: none
    // The 99 lies inside the data and must not be taken for the record's own version, 3.
    QTest::newRow("a saved case") << QByteArray(R"({"user_id":"local","ref":"AB","data":{"a":[1,)"
                                                R"({"version":99}]},"version":3,"updated_at":"x"})")
                                  << true << true << 3;
    QTest::newRow("version before the data")
        << QByteArray(R"({"version":7,"data":{}})") << true << true << 7;
    QTest::newRow("no version") << QByteArray(R"({"data":{}})") << true << true << -1;
    // A number written with a decimal point counts when its value is whole: 4.0 gives 4, while 4.5
    // below gives none.
    QTest::newRow("version as a whole float")
        << QByteArray(R"({"data":{},"version":4.0})") << true << true << 4;
    QTest::newRow("version with a fraction")
        << QByteArray(R"({"data":{},"version":4.5})") << true << true << -1;
    QTest::newRow("negative version")
        << QByteArray(R"({"data":{},"version":-2})") << true << true << -1;
    // 2000000000 still fits a 32-bit int, so it is the bound that refuses it and not an overflow.
    QTest::newRow("version past the bound")
        << QByteArray(R"({"data":{},"version":2000000000})") << true << true << -1;
    QTest::newRow("version as text")
        << QByteArray(R"({"data":{},"version":"3"})") << true << true << -1;
    QTest::newRow("version as an object")
        << QByteArray(R"({"data":{},"version":{"n":3}})") << true << true << -1;
    QTest::newRow("member given twice: the last")
        << QByteArray(R"({"data":{},"version":2,"version":5})") << true << true << 5;
    QTest::newRow("data not an object")
        << QByteArray(R"({"data":[],"version":3})") << true << false << 3;
    // The last member wins for the data as well: the text replaces the object, so there is no
    // workspace, yet the version is still read.
    QTest::newRow("data given again as text")
        << QByteArray(R"({"data":{},"data":"x","version":3})") << true << false << 3;
    // The members belong to an object inside the array, not to the record, so neither counts.
    QTest::newRow("not an object")
        << QByteArray(R"([{"data":{},"version":3}])") << true << false << -1;
    // The 3 was already passed when the text breaks off. It must be dropped, as parseJson gives
    // nothing for such a text.
    QTest::newRow("broken after the version")
        << QByteArray(R"({"data":{},"version":3,)") << false << false << -1;
    // The brackets balance, so only the depth, 70 arrays inside the object, makes this unreadable.
    QTest::newRow("nested past the bound")
        << QByteArray(R"({"data":)") + QByteArray(70, '[') + QByteArray(70, ']') +
               QByteArray(R"(,"version":3})")
        << false << false << -1;
}

void TestRecordVersion::readsAsTheBuiltRecord() {
    QFETCH(QByteArray, text);
    QFETCH(bool, readable);
    QFETCH(bool, holdsWorkspace);
    QFETCH(int, version);
    // The view borrows the bytes of text, which stays alive for both readings.
    const std::string_view view(text.constData(), static_cast<std::size_t>(text.size()));
    const RecordVersion read = readRecordVersion(view);
    QCOMPARE(read.readable, readable);
    QCOMPARE(read.holdsWorkspace, holdsWorkspace);
    QCOMPARE(read.version.value_or(-1), version);
    // The built record says the same.
    const std::optional<Json> built = parseJson(view);
    QCOMPARE(built.has_value(), readable);
    // An unreadable text has no built record to compare; its expected values were checked above.
    if (built) {
        QCOMPARE(contratVersion(*built).value_or(-1), version);
        // The order matters: [] is reached only for an object known to have the member.
        const bool dataObject =
            built->is_object() && built->contains("data") && (*built)["data"].is_object();
        QCOMPARE(dataObject, holdsWorkspace);
    }
}

QTEST_GUILESS_MAIN(TestRecordVersion)
#include "tst_record_version.moc"
