// The interface side of the update: the state the header shows, in the order of the host's
// messages, and the restart that writes what is pending first.
#include "ShellFixture.h"
#include "session/WorkspaceManager.h"
#include "store/ContratStore.h"
#include "store/WorkspaceData.h"
#include "update/UpdateHost.h"
#include "update/UpdateService.h"
#include "update/UpdateState.h"

#include <QRegularExpression>
#include <QTest>

using namespace ravelune;
using app::UpdateState;
using testing::ShellFixture;

namespace {

// A host whose answers the test sends itself.
class FakeHost final : public app::UpdateHost {
public:
    void check() override { ++checks; }
    void downloadAndInstall() override { ++downloads; }
    // The call is counted before it is answered, so a refused restart still shows in `restarts`.
    // With no `onRestart` set, the empty function tests false and the restart is accepted.
    bool restart() override {
        ++restarts;
        return onRestart ? onRestart() : true;
    }

    int checks = 0;
    int downloads = 0;
    int restarts = 0;
    std::function<bool()> onRestart;
};

// Call this before the signal that logs the warning: the test framework has to know the message in
// advance, and a message announced but never logged fails the test. The error is escaped and the
// pattern anchored at both ends, so punctuation counts literally and a longer text with the same
// beginning does not match.
void expectDiagnostic(const char* error) {
    QTest::ignoreMessage(
        QtWarningMsg, QRegularExpression(QStringLiteral("^contrôle de mise à jour abandonné : ") +
                                         QRegularExpression::escape(QString::fromUtf8(error)) +
                                         QLatin1Char('$')));
}

} // namespace

class TestUpdateService : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void progression_data();
    void progression();
    void messagesInOrder();
    void outsideTheHost();
    void failures_data();
    void failures();
    void restartWritesWhatIsPending();
    void restartWaitsWhenTheStoreRefuses();
};

void TestUpdateService::progression_data() {
    QTest::addColumn<qint64>("octets");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<int>("percent");
    // A total of zero stands for an unknown size and has to give 0 rather than a division by zero.
    QTest::newRow("size not announced") << qint64(5000) << qint64(0) << 0;
    QTest::newRow("nothing yet") << qint64(0) << qint64(10000) << 0;
    QTest::newRow("1,234 of 10,000") << qint64(1234) << qint64(10000) << 12;
    QTest::newRow("1,249 of 10,000") << qint64(1249) << qint64(10000) << 12;
    // 1,250 of 10,000 is 12.5%, the first value to round up to 13; the row above, at 12.49%, still
    // gives 12.
    QTest::newRow("1,250 of 10,000: half up") << qint64(1250) << qint64(10000) << 13;
    QTest::newRow("2 of 3") << qint64(2) << qint64(3) << 67;
    QTest::newRow("all") << qint64(10000) << qint64(10000) << 100;
    QTest::newRow("more than announced") << qint64(12000) << qint64(10000) << 100;
    // Multiplying this byte count by 100 would overflow 64 bits, so the cap at 100 has to hold
    // without relying on that product.
    QTest::newRow("far more than announced")
        << std::numeric_limits<qint64>::max() << qint64(1) << 100;
}

void TestUpdateService::progression() {
    QFETCH(qint64, octets);
    QFETCH(qint64, total);
    QFETCH(int, percent);
    QCOMPARE(app::calcProgression(octets, total), percent);
}

void TestUpdateService::messagesInOrder() {
    UpdateState state;
    FakeHost host;
    QStringList order;
    // The service is declared after the state, the host and the list its callback captures, so it
    // is destroyed before them.
    app::UpdateService service(state, &host, [&] {
        order << QStringLiteral("flush");
        return true;
    });
    host.onRestart = [&] {
        order << QStringLiteral("restart");
        return true;
    };

    service.verifierEtInstaller();
    QCOMPARE(service.etat(), QStringLiteral("controle"));
    QCOMPARE(host.checks, 1);
    // The test plays the host by emitting its signals. The effects are compared straight after
    // each emission, with no event loop in between.
    Q_EMIT host.checked(QStringLiteral("1.0.4"));
    QCOMPARE(service.etat(), QStringLiteral("telechargement"));
    QCOMPARE(service.versionDisponible(), QStringLiteral("1.0.4"));
    QCOMPARE(host.downloads, 1);
    Q_EMIT host.started(10000);
    QCOMPARE(service.progression(), 0);
    Q_EMIT host.progressed(1234);
    QCOMPARE(service.progression(), 12);
    // Each message carries the size of one more chunk, not a running total: 1,234 + 16 = 1,250 of
    // 10,000, which rounds to 13.
    Q_EMIT host.progressed(16);
    QCOMPARE(service.progression(), 13);
    // The sum is now 21,250 for 10,000 announced, and the display stays at 100.
    Q_EMIT host.progressed(20000);
    QCOMPARE(service.progression(), 100);
    // "Finished": the installation text shows before the install itself has ended.
    Q_EMIT host.downloaded();
    QCOMPARE(service.etat(), QStringLiteral("installation"));
    // The end of the download alone must neither write nor restart; both wait for the installed
    // message.
    QVERIFY(order.isEmpty());
    Q_EMIT host.installed();
    QCOMPARE(order, QStringList({QStringLiteral("flush"), QStringLiteral("restart")}));

    // Once per run.
    service.verifierEtInstaller();
    QCOMPARE(host.checks, 1);
}

void TestUpdateService::outsideTheHost() {
    UpdateState state;
    // A null host is a supported case: the request leaves the state idle instead of reaching for a
    // host.
    app::UpdateService service(state, nullptr, [] { return true; });
    service.verifierEtInstaller();
    QCOMPARE(service.etat(), QStringLiteral("inactif"));
}

// `at` names the step that fails, and `version` is what must still be shown afterwards. It is
// empty for a failed check because no version has been received by then.
void TestUpdateService::failures_data() {
    QTest::addColumn<QString>("at");
    QTest::addColumn<QString>("version");
    QTest::newRow("check") << QStringLiteral("check") << QString();
    QTest::newRow("download") << QStringLiteral("download") << QStringLiteral("1.0.4");
    QTest::newRow("installation") << QStringLiteral("installation") << QStringLiteral("1.0.4");
    QTest::newRow("restart refused") << QStringLiteral("restart") << QStringLiteral("1.0.4");
}

void TestUpdateService::failures() {
    QFETCH(QString, at);
    QFETCH(QString, version);
    UpdateState state;
    FakeHost host;
    // Only the last row gets as far as asking for a restart, so this refusal has no effect on the
    // others.
    host.onRestart = [] { return false; };
    app::UpdateService service(state, &host, [] { return true; });
    bool ended = false;
    connect(&service, &app::UpdateService::ended, this, [&] { ended = true; });

    service.verifierEtInstaller();
    if (at == QLatin1String("check")) {
        expectDiagnostic("HTTP status 500");
        Q_EMIT host.failed(QStringLiteral("HTTP status 500"));
    } else {
        Q_EMIT host.checked(QStringLiteral("1.0.4"));
        // The size is given as -1 and a chunk follows, so these rows also take the download
        // through an unknown total.
        Q_EMIT host.started(-1);
        Q_EMIT host.progressed(100);
        if (at == QLatin1String("download")) {
            expectDiagnostic("Connection closed");
            Q_EMIT host.failed(QStringLiteral("Connection closed"));
        } else if (at == QLatin1String("installation")) {
            Q_EMIT host.downloaded();
            expectDiagnostic("package signature invalid");
            Q_EMIT host.failed(QStringLiteral("package signature invalid"));
        } else {
            Q_EMIT host.downloaded();
            // The flush callback succeeds here, so the refusal comes from the host itself.
            expectDiagnostic("restart refused");
            Q_EMIT host.installed();
        }
    }
    QVERIFY(ended);
    QCOMPARE(service.etat(), QStringLiteral("echec"));
    QCOMPARE(service.versionDisponible(), version);
    // Final for this run: no retry, and late messages change nothing.
    Q_EMIT host.progressed(100);
    Q_EMIT host.downloaded();
    service.verifierEtInstaller();
    QCOMPARE(service.etat(), QStringLiteral("echec"));
    QCOMPARE(host.checks, 1);
}

// Runs the service against a real window and its store, to show that an edit still waiting for its
// delayed save is in the store by the time the host is asked to restart.
void TestUpdateService::restartWritesWhatIsPending() {
    ShellFixture shell;
    app::MainWindow& window = shell.start();
    store::WorkspaceManager& manager = window.manager();
    store::WorkspaceRecord* ws = manager.activeWs();
    manager.loadByRef(ws, QStringLiteral("AB1"));
    ws->data[store::workspaceKeys::commentaire] = "rappel client";
    // The test neither waits nor advances a clock after this, so the edit is left for the flush to
    // write.
    manager.markDirtyDebounced(ws);

    FakeHost host;
    std::optional<Json> storedAtRestart;
    host.onRestart = [&] {
        // The store is read inside the restart call, since a read after the test's last signal
        // could not tell whether the write came first.
        storedAtRestart = shell.memory.stores().contrats().getContrat(QStringLiteral("local"),
                                                                      QStringLiteral("AB1"));
        return true;
    };
    app::UpdateService service(window.updateState(), &host,
                               [&window] { return window.flushForRestart(); });
    service.verifierEtInstaller();
    Q_EMIT host.checked(QStringLiteral("1.0.4"));
    Q_EMIT host.downloaded();
    Q_EMIT host.installed();
    QCOMPARE(host.restarts, 1);
    // Empty if the host was never asked to restart or if the store held no such case at that
    // moment.
    QVERIFY(storedAtRestart);
    QCOMPARE((*storedAtRestart)["data"][store::workspaceKeys::commentaire].get<std::string>(),
             std::string("rappel client"));
}

void TestUpdateService::restartWaitsWhenTheStoreRefuses() {
    ShellFixture shell;
    app::MainWindow& window = shell.start();
    store::WorkspaceManager& manager = window.manager();
    store::WorkspaceRecord* ws = manager.activeWs();
    manager.loadByRef(ws, QStringLiteral("AB1"));
    // Refusal starts only after the case is loaded, so it is the write of the edit that meets it.
    shell.memory.setRefusing(true);
    ws->data[store::workspaceKeys::commentaire] = "rappel client";
    manager.markDirtyDebounced(ws);

    FakeHost host;
    app::UpdateService service(window.updateState(), &host,
                               [&window] { return window.flushForRestart(); });
    service.verifierEtInstaller();
    Q_EMIT host.checked(QStringLiteral("1.0.4"));
    Q_EMIT host.downloaded();
    // This text differs from the one for a host that declines, so the two causes can be told apart
    // in the console.
    expectDiagnostic("restart refused: changes could not be saved");
    Q_EMIT host.installed();
    // A flush that returns false stops the sequence before the host is asked, leaving the program
    // running with the unsaved edit.
    QCOMPARE(host.restarts, 0);
    QCOMPARE(service.etat(), QStringLiteral("echec"));
}

QTEST_MAIN(TestUpdateService)
#include "tst_update_service.moc"
