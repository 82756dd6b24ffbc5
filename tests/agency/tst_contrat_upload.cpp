// Sending the workstation's cases to the agency's server: every record with its kept versions,
// a case on both kept as two versions, all or nothing; and the backup export and restore over
// the agency store. Run over a memory server and the PostgreSQL test server alike.
#include "AgencyFixture.h"
#include "ManualClock.h"
#include "agency/PgKeyValueStore.h"
#include "rules/Json.h"
#include "store/BackupFile.h"
#include "store/ContratUpload.h"
#include "store/LocalStores.h"
#include "store/MemoryKeyValueStore.h"
#include "store/SharedKeysStore.h"
#include "store/StoreKeys.h"

#include <QBuffer>
#include <QTest>

using namespace ravelune;
using store::keys::contrats;
using testing::AgencyFixture;

namespace {

std::string record(const std::string& ref, int version, const std::string& commentaire,
                   const std::string& at = "2026-03-01T10:00:00.000Z") {
    return dumpCompact(
        Json{{"user_id", "local"},
             {"ref", ref},
             {"data", {{"dateEffet", nullptr}, {"motoMode", false}, {"commentaire", commentaire}}},
             {"version", version},
             {"updated_at", at}});
}

Json read(store::KeyValueStore& store, const std::string& ref) {
    return *parseJson(store.getMember(contrats, ref).value());
}

// The server of a row: memory, or a schema of its own on the test server.
struct Server {
    explicit Server(const QString& kind) {
        if (kind == u"memory") {
            store = std::make_unique<store::MemoryKeyValueStore>();
            return;
        }
        fixture = std::make_unique<AgencyFixture>();
        fixture->migrate();
        store = fixture->programStore();
    }
    std::unique_ptr<AgencyFixture> fixture;
    std::unique_ptr<store::KeyValueStore> store;
};

void serverKinds() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("memory") << QStringLiteral("memory");
    QTest::newRow("postgresql") << QStringLiteral("postgresql");
}

} // namespace

class TestContratUpload : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() {
        if (QString::fromLatin1(QTest::currentDataTag()) == u"postgresql" &&
            !AgencyFixture::serverAvailable())
            QSKIP(AgencyFixture::kNoServer);
    }

    // Every record goes, with the versions the workstation kept, searchable on the server; a
    // case the server holds under another content keeps the server's among its kept versions
    // and takes the local one as its next version; one already identical is left alone.
    void everyRecordGoesAndBothVersionsStay_data() { serverKinds(); }
    void everyRecordGoesAndBothVersionsStay() {
        QFETCH(QString, kind);
        Server server(kind);
        store::MemoryKeyValueStore local;
        local.setMember(contrats, "AB123", record("AB123", 2, "ici"));
        local.addPreviousValue(contrats, "AB123", record("AB123", 1, "ici avant"));
        local.setMember(contrats, "CD456", record("CD456", 5, "chez nous"));
        local.setMember(contrats, "EF789", record("EF789", 0, "pareil"));
        server.store->setMember(contrats, "CD456", record("CD456", 3, "à l'agence"));
        server.store->setMember(contrats, "EF789", record("EF789", 0, "pareil"));
        const testing::ManualClock clock;
        std::vector<qint64> progress;
        const store::UploadOutcome outcome = store::uploadContrats(
            local, *server.store, clock, [&progress](const store::BackupProgress& p) {
                QCOMPARE(p.total, 3);
                progress.push_back(p.done);
            });

        QCOMPARE(outcome.sent, 2);
        QCOMPARE(outcome.onBoth, 1);
        QCOMPARE(outcome.alreadyThere, 1);
        QCOMPARE(progress, (std::vector<qint64>{1, 2, 3}));
        QCOMPARE(read(*server.store, "AB123")["data"]["commentaire"].get<std::string>(),
                 std::string("ici"));
        QCOMPARE(read(*server.store, "AB123")["version"].get<int>(), 2);
        const auto keptAB = server.store->previousValues(contrats, "AB123");
        QCOMPARE(keptAB.size(), std::size_t(1));
        QCOMPARE(keptAB[0].value, record("AB123", 1, "ici avant"));

        const Json cd = read(*server.store, "CD456");
        QCOMPARE(cd["data"]["commentaire"].get<std::string>(), std::string("chez nous"));
        QCOMPARE(cd["version"].get<int>(), 6);
        const auto keptCD = server.store->previousValues(contrats, "CD456");
        QCOMPARE(keptCD.size(), std::size_t(1));
        const Json theirs = *parseJson(keptCD[0].value);
        QCOMPARE(theirs["data"]["commentaire"].get<std::string>(), std::string("à l'agence"));
        QCOMPARE(theirs["kept_because"].get<std::string>(), std::string("upload"));
        QCOMPARE(theirs["replaced_at"].get<std::string>(), std::string("2025-12-06T05:46:40.000Z"));

        QCOMPARE(server.store->previousValues(contrats, "EF789").size(), std::size_t(0));
        const auto found = server.store->findMembers(contrats, {"ab12"}, "", 10);
        QCOMPARE(found.size(), std::size_t(1));
        QCOMPARE(found[0].member, "AB123");
    }

    // Stopped midway (or refused), the server is left as it was: nothing of the run stays.
    void allOrNothing_data() { serverKinds(); }
    void allOrNothing() {
        QFETCH(QString, kind);
        Server server(kind);
        store::MemoryKeyValueStore local;
        for (int i = 0; i < 5; ++i) {
            const std::string ref = "REF" + std::to_string(i);
            local.setMember(contrats, ref, record(ref, 0, "local"));
        }
        server.store->setMember(contrats, "REF0", record("REF0", 7, "serveur"));
        struct Stopped {};
        const testing::ManualClock clock;
        bool stopped = false;
        try {
            store::uploadContrats(local, *server.store, clock, [](const store::BackupProgress& p) {
                if (p.done == 3)
                    throw Stopped{};
            });
        } catch (const Stopped&) {
            stopped = true;
        }
        QVERIFY(stopped);
        QCOMPARE(server.store->memberCount(contrats), std::size_t(1));
        QCOMPARE(read(*server.store, "REF0")["version"].get<int>(), 7);
        QVERIFY(server.store->previousValues(contrats, "REF0").empty());
    }

    // The backup's export and restore go through the store interface: over the agency's store
    // as the program builds it (shared keys on the server, the rest in the file), the export
    // holds the server's cases, and a restore puts a backup's cases on the server.
    void backupOverTheAgencyStore() {
        if (!AgencyFixture::serverAvailable())
            QSKIP(AgencyFixture::kNoServer);
        AgencyFixture fixture;
        fixture.migrate();
        auto local = std::make_unique<store::MemoryKeyValueStore>();
        local->set(store::keys::workspaces, R"({"counter":0,"activeId":null,"workspaces":[]})");
        store::SharedKeysStore agency(std::move(local), fixture.programStore(),
                                      store::LocalStores::sharedKeys());
        agency.setMember(contrats, "AB123", record("AB123", 4, "sur le serveur"));
        agency.set(store::keys::config, R"({"ravelune":{"ri_mois":{"auto":48}}})");

        QBuffer file;
        file.open(QIODevice::ReadWrite);
        QVERIFY(store::writeBackup(agency, file));
        const Json backup = *parseJson(file.data().toStdString());
        QCOMPARE(backup[contrats]["AB123"]["data"]["commentaire"].get<std::string>(),
                 std::string("sur le serveur"));
        QCOMPARE(backup[store::keys::config]["ravelune"]["ri_mois"]["auto"].get<int>(), 48);
        QVERIFY(backup.contains(store::keys::workspaces));

        Json restored = backup;
        restored[contrats] = {{"ZZ9", *parseJson(record("ZZ9", 0, "restauré"))}};
        QBuffer other;
        other.setData(QByteArray::fromStdString(dumpCompact(restored)));
        other.open(QIODevice::ReadOnly);
        const auto check = store::checkBackup(other);
        QVERIFY(check);
        QVERIFY(store::restoreBackup(agency, other, *check));
        const auto server = fixture.programStore();
        QVERIFY(!server->getMember(contrats, "AB123"));
        QCOMPARE(read(*server, "ZZ9")["data"]["commentaire"].get<std::string>(),
                 std::string("restauré"));
    }
};

QTEST_GUILESS_MAIN(TestContratUpload)
#include "tst_contrat_upload.moc"
