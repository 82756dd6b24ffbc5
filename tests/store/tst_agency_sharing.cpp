/*
 * Checks how the agency sharing settings live inside the preferences record: saved beside its
 * other members, read back with a default for each damaged one, and reported by an exception when
 * the store refuses the write. Each test builds its own MemoryStores, puts raw text under the
 * preferences key or saves filled(), then reads through readAgencySharing, so no state passes from
 * one test to the next.
 */
#include "MemoryStores.h"
#include "store/AgencySharingPreference.h"
#include "store/PreferencesStore.h"
#include "store/StoreError.h"
#include "store/StoreKeys.h"

#include <QTest>

using namespace ravelune;
using namespace ravelune::store;

namespace {

// Port 6432 and enabled true differ from the fallbacks 5432 and false, so a member lost on the way
// cannot pass for one read back.
AgencySharing filled() {
    AgencySharing sharing;
    sharing.enabled = true;
    sharing.host = QStringLiteral("pg.agence.example");
    sharing.port = 6432;
    sharing.database = QStringLiteral("ravelune");
    sharing.user = QStringLiteral("courtier");
    sharing.authorityFile = QStringLiteral("/etc/agence/ca.pem");
    return sharing;
}

} // namespace

class TestAgencySharing : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Written and read back whole, beside the other preferences, which stay as they were.
    void roundTripKeepsOtherPreferences() {
        testing::MemoryStores stores;
        stores.put(keys::preferences, QStringLiteral(R"({"colonnes":[1,2,3]})"));
        saveAgencySharing(stores.stores().preferences(), filled());

        QCOMPARE(readAgencySharing(stores.stores().preferences()), filled());
        const Json stored = *parseJson(stores.stored(keys::preferences)->toStdString());
        QCOMPARE(QString::fromStdString(stored["colonnes"].dump()), QStringLiteral("[1,2,3]"));
        // The preferences record goes into backup files as readable text, so a password member
        // here would travel with them.
        QVERIFY(!stores.stored(keys::preferences)->contains(QStringLiteral("password")));
    }

    // Damage is judged member by member: port 70000 is past 65535 and falls back to 5432, while
    // the host "h" beside it is kept.
    void damagedMembersTakeTheirDefaults_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("nothing stored") << QString() << 5432 << QString() << false;
        QTest::newRow("not an object")
            << QStringLiteral(R"({"agencySharing":"x"})") << 5432 << QString() << false;
        QTest::newRow("port out of range")
            << QStringLiteral(R"({"agencySharing":{"port":70000,"host":"h"}})") << 5432
            << QStringLiteral("h") << false;
        QTest::newRow("port as text")
            << QStringLiteral(R"({"agencySharing":{"port":"6432"}})") << 5432 << QString() << false;
        QTest::newRow("host not a text, enabled not a boolean")
            << QStringLiteral(R"({"agencySharing":{"host":12,"enabled":"yes"}})") << 5432
            << QString() << false;
        // The overlong host is dropped alone; enabled stays true.
        QTest::newRow("host too long to be one")
            << QStringLiteral(R"({"agencySharing":{"host":"%1","enabled":true}})")
                   .arg(QString(300, u'a'))
            << 5432 << QString() << true;
        QTest::newRow("a whole preferences record that is no JSON")
            << QStringLiteral("{not json") << 5432 << QString() << false;
    }
    void damagedMembersTakeTheirDefaults() {
        QFETCH(QString, stored);
        QFETCH(int, port);
        QFETCH(QString, host);
        QFETCH(bool, enabled);
        testing::MemoryStores stores;
        // A null QString stands for a store without the record, which differs from a record
        // holding bad text.
        if (!stored.isNull())
            stores.put(keys::preferences, stored);
        const AgencySharing sharing = readAgencySharing(stores.stores().preferences());
        QCOMPARE(sharing.port, port);
        QCOMPARE(sharing.host, host);
        QCOMPARE(sharing.enabled, enabled);
        // Holds even for the row that keeps its host: a host alone does not make the settings
        // complete.
        QVERIFY(!sharing.complete());
    }

    void refusedWriteIsReported() {
        testing::MemoryStores stores;
        stores.setRefusing(true);
        QVERIFY_THROWS_EXCEPTION(StoreError,
                                 saveAgencySharing(stores.stores().preferences(), filled()));
        // The refused save must leave no partial record behind.
        QVERIFY(!stores.stored(keys::preferences));
    }

    void keyringAccountNamesTheServerAccount() {
        QCOMPARE(filled().keyringAccount(),
                 QStringLiteral("courtier@pg.agence.example:6432/ravelune"));
        QVERIFY(filled().complete());
    }
};

QTEST_GUILESS_MAIN(TestAgencySharing)
#include "tst_agency_sharing.moc"
