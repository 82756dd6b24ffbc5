// How the launcher opens the stores of a workstation that shares with an agency: at once,
// whatever the keyring and the server do, the password asked of the keyring, the server reached
// in the background and the window's banner saying what stands in the way.
#include "FakePasswordVault.h"
#include "NamedChild.h"
#include "app/MainWindow.h"
#include "app/StoreBanner.h"
#include "host/AgencySetup.h"
#include "store/AgencySharingPreference.h"
#include "store/AgencyStatus.h"
#include "store/LocalStores.h"
#include "store/StoreError.h"
#include "store/StoreKeys.h"

#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace ravelune;
using store::AgencyStatus;

namespace {

// A loopback port nobody listens on: connections to it are refused at once.
int closedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), size);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    ::close(fd);
    return ntohs(address.sin_port);
}

struct Setup {
    Setup() {
        QStandardPaths::setTestModeEnabled(true);
        path = dir.filePath(QStringLiteral("ravelune.sqlite3"));
        QFile authority(dir.filePath(QStringLiteral("agence.pem")));
        authority.open(QIODevice::WriteOnly);
        authority.write("-----BEGIN CERTIFICATE-----\n");
        sharing.enabled = true;
        sharing.host = QStringLiteral("127.0.0.1");
        sharing.port = closedPort();
        sharing.database = QStringLiteral("ravelune");
        sharing.user = QStringLiteral("courtier");
        sharing.authorityFile = authority.fileName();
    }
    // The setting as the settings dialog leaves it in the workstation's file.
    void keep(const store::AgencySharing& setting) {
        const auto stores = store::LocalStores::openUserStore(path);
        store::saveAgencySharing(stores->preferences(), setting);
    }
    std::unique_ptr<store::LocalStores> open() {
        QElapsedTimer clock;
        clock.start();
        auto stores = host::openStores(path, vault, QStringLiteral("poste-7"));
        openedInMs = clock.elapsed();
        return stores;
    }

    QTemporaryDir dir;
    QString path;
    store::AgencySharing sharing;
    testing::FakePasswordVault vault;
    qint64 openedInMs = -1;
};

} // namespace

class TestAgencySetup : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Sharing off, or not filled in, opens the file alone, without asking the keyring.
    void noSharingOpensTheFileAlone_data() {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("complete");
        QTest::newRow("off") << false << true;
        QTest::newRow("on but incomplete") << true << false;
    }
    void noSharingOpensTheFileAlone() {
        QFETCH(bool, enabled);
        QFETCH(bool, complete);
        Setup s;
        s.sharing.enabled = enabled;
        if (!complete)
            s.sharing.database.clear();
        s.keep(s.sharing);
        const auto stores = s.open();
        QVERIFY(!stores->agencyStatus());
        QCOMPARE(s.vault.reads, 0);
        stores->kv().setMember(store::keys::contrats, "AB1", R"({"ref":"AB1"})");
        QVERIFY(stores->kv().getMember(store::keys::contrats, "AB1"));
    }

    // The keyring holds no password for the account: the banner says the server refuses and
    // why, and the cases wait on the workstation.
    void noPasswordIsSaid() {
        Setup s;
        s.keep(s.sharing);
        const auto stores = s.open();
        QCOMPARE(s.vault.reads, 1);
        AgencyStatus* status = stores->agencyStatus();
        QVERIFY(status);
        QCOMPARE(status->state(), AgencyStatus::State::Refused);
        QCOMPARE(status->reason(), testing::FakePasswordVault::kAbsent);
        QCOMPARE(store::agencyBannerText(status->state(), status->reason()),
                 QStringLiteral("Le partage d'agence ne fonctionne pas : ") +
                     testing::FakePasswordVault::kAbsent +
                     QStringLiteral(" Vos modifications sont conservées sur ce poste ; vérifiez "
                                    "le partage d'agence dans les paramètres."));
        QVERIFY_THROWS_EXCEPTION(store::StoreError,
                                 stores->kv().getMember(store::keys::contrats, "AB1"));
    }

    // With the password, the stores are there at once and the server is reached in the
    // background; a server that refuses connections is said out of reach in the window's
    // banner, and what stays on the workstation is written meanwhile.
    void unreachableServerIsToldAndNotWaitedFor() {
        Setup s;
        s.keep(s.sharing);
        s.vault.secrets[s.sharing.keyringAccount()] = QStringLiteral("s3cret");
        const auto stores = s.open();
        QVERIFY2(s.openedInMs < 1000, qPrintable(QString::number(s.openedInMs)));
        AgencyStatus* status = stores->agencyStatus();
        QVERIFY(status);
        QTRY_COMPARE(status->state(), AgencyStatus::State::Unreachable);
        stores->kv().set(store::keys::workspaces, R"({"counter":0,"workspaces":[]})");
        QVERIFY(stores->kv().get(store::keys::workspaces));

        app::MainWindow window(*stores);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(testing::named<app::StoreBanner>(window, "banniereStockage")->text(),
                 QStringLiteral("Le serveur d'agence est injoignable : vos modifications sont "
                                "conservées sur ce poste et seront envoyées à son retour."));
    }

    void settingsOfTheSharing() {
        Setup s;
        const agency::AgencySettings settings =
            host::agencySettingsOf(s.sharing, QStringLiteral("pw"), QStringLiteral("poste-7"));
        QCOMPARE(settings.host, std::string("127.0.0.1"));
        QCOMPARE(settings.port, s.sharing.port);
        QCOMPARE(settings.database, std::string("ravelune"));
        QCOMPARE(settings.user, std::string("courtier"));
        QCOMPARE(settings.password, std::string("pw"));
        QCOMPARE(settings.authorityFile, s.sharing.authorityFile.toStdString());
        QCOMPARE(settings.workstation, std::string("poste-7"));
        QVERIFY(!host::workstationName().isEmpty());
    }
};

QTEST_MAIN(TestAgencySetup)
#include "tst_agency_setup.moc"
