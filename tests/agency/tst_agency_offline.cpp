// The agency's server goes away under a broker's typing and comes back: nothing typed is lost,
// the interface thread never waits for the server, the banner says so, and the edits are
// written once it is back. The server is the test server behind a relay that the test cuts.
#include "AgencyFixture.h"
#include "ManualClock.h"
#include "ManualTimerScheduler.h"
#include "ServerRelay.h"
#include "agency/AgencyLinkStore.h"
#include "agency/PgKeyValueStore.h"
#include "rules/Json.h"
#include "session/AgencyReturn.h"
#include "session/WorkspaceManager.h"
#include "store/AgencyStatus.h"
#include "store/LocalStores.h"
#include "store/MemoryKeyValueStore.h"
#include "store/SharedKeysStore.h"
#include "store/StoreError.h"
#include "store/StoreKeys.h"
#include "store/WorkspaceData.h"

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <algorithm>

using namespace ravelune;
using agency::AgencyLinkStore;
using store::AgencyStatus;
using store::SaveState;
using testing::AgencyFixture;
using testing::ServerRelay;

namespace {

constexpr qint64 kLongestWaitMs = 100;
// Long enough for a TLS connection to the test server on a busy machine.
constexpr int kReachedWithinMs = 15'000;

// A workstation over memory for what stays on it and the agency store, through the relay, for
// what is shared; the manager's timers moved by the test.
struct Workstation {
    explicit Workstation(AgencyFixture& fixture, ServerRelay& relay) {
        auto shared =
            std::make_unique<AgencyLinkStore>(std::set<std::string>{store::keys::contrats}, status);
        link = shared.get();
        auto own = std::make_unique<store::MemoryKeyValueStore>();
        local = own.get();
        auto manual = std::make_unique<testing::ManualClock>();
        clock = manual.get();
        stores = std::make_unique<store::LocalStores>(
            std::make_unique<store::SharedKeysStore>(std::move(own), std::move(shared),
                                                     store::LocalStores::sharedKeys()),
            std::move(manual));
        timers = std::make_unique<testing::ManualTimerScheduler>(*this->clock);
        manager = std::make_unique<store::WorkspaceManager>(*stores, *timers);
        store::saveWaitingWorkspacesOnReturn(status, *manager);
        settings = fixture.programSettings("poste-coupe");
        settings.port = relay.port();
        settings.connectTimeoutMs = 1000;
        settings.reconnectEveryMs = 50;
    }
    // Times one call on the interface thread, keeping the longest.
    template <typename Call> void timed(Call call) {
        QElapsedTimer elapsed;
        elapsed.start();
        call();
        longestMs = std::max(longestMs, elapsed.elapsed());
    }
    // An edit of the comment, as the comment card makes it.
    void type(store::WorkspaceRecord* ws, const QString& text) {
        timed([&] {
            ws->data[store::workspaceKeys::commentaire] = text.toStdString();
            manager->markDirty(ws);
        });
    }
    std::optional<Json> pendingOf(const char* id) {
        const auto list = parseJson(local->get(store::keys::workspaces).value_or("{}"));
        for (const Json& entry : list->value("workspaces", Json::array()))
            if (entry.value("id", "") == id && entry.contains("pendingData"))
                return entry["pendingData"];
        return std::nullopt;
    }

    AgencyStatus status;
    AgencyLinkStore* link = nullptr;
    store::MemoryKeyValueStore* local = nullptr;
    testing::ManualClock* clock = nullptr;
    std::unique_ptr<store::LocalStores> stores;
    std::unique_ptr<testing::ManualTimerScheduler> timers;
    std::unique_ptr<store::WorkspaceManager> manager;
    agency::AgencySettings settings;
    qint64 longestMs = 0;
};

// Runs the event loop for `ms` with a tick every 5 ms, and yields the longest gap between two
// ticks: how long the interface thread was held by one event.
qint64 longestGapOver(int ms, const std::function<void()>& onTick = {}) {
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0;
    qint64 longest = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        longest = std::max(longest, now - last);
        last = now;
        if (onTick)
            onTick();
    });
    tick.start(5);
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    return longest;
}

std::string storedComment(AgencyFixture& fixture, const char* reference) {
    const auto text = fixture.programStore()->getMember(store::keys::contrats, reference);
    if (!text)
        return {};
    const Json record = *parseJson(*text);
    return record["data"].value(store::workspaceKeys::commentaire, "");
}

} // namespace

class TestAgencyOffline : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() {
        if (!AgencyFixture::serverAvailable())
            QSKIP(AgencyFixture::kNoServer);
    }

    // The server stopped under a typing session and started again: every edit stays in the list
    // of open cases meanwhile, the banner says the server is out of reach, no call waits for it,
    // and the last edit is on the server once it is back.
    void goneAndBack() {
        AgencyFixture fixture;
        fixture.migrate();
        ServerRelay relay(std::stoi(testing::environment("RAVELUNE_PG_PORT")));
        Workstation w(fixture, relay);
        QCOMPARE(w.status.state(), AgencyStatus::State::Connecting);
        w.link->start(w.settings);
        QTRY_VERIFY_WITH_TIMEOUT(w.link->isUp(), kReachedWithinMs);
        QCOMPARE(w.status.state(), AgencyStatus::State::Up);

        store::WorkspaceRecord* ws = w.manager->activeWs();
        if (!ws)
            ws = w.manager->wsAdd();
        w.manager->loadByRef(ws, QStringLiteral("AB-123-CD"));
        w.type(ws, QStringLiteral("avant la coupure"));
        QCOMPARE(ws->saveState, SaveState::Saved);
        QCOMPARE(storedComment(fixture, "AB-123-CD"), "avant la coupure");

        relay.setMode(ServerRelay::Mode::Gone);
        w.longestMs = 0;
        QString typed;
        for (int key = 0; key < 40; ++key) {
            typed += QChar(u'a' + key % 26);
            w.type(ws, typed);
            QCOMPARE(ws->saveState, SaveState::Error);
            const auto pending = w.pendingOf(ws->id.toUtf8().constData());
            QVERIFY(pending);
            QCOMPARE(
                QString::fromStdString((*pending).value(store::workspaceKeys::commentaire, "")),
                typed);
        }
        // The retries go on every five seconds, none of them waiting for the server either.
        for (int retry = 0; retry < 5; ++retry)
            w.timed([&] { w.timers->advance(5000); });
        const qint64 longestGone = w.longestMs;
        QTRY_COMPARE(w.status.state(), AgencyStatus::State::Unreachable);
        QCOMPARE(store::agencyBannerText(w.status.state(), w.status.reason()),
                 QStringLiteral("Le serveur d'agence est injoignable : vos modifications sont "
                                "conservées sur ce poste et seront envoyées à son retour."));
        const qint64 gapGone = longestGapOver(300);
        qInfo("server gone: longest call %lld ms, longest event %lld ms", longestGone, gapGone);
        QVERIFY2(longestGone <= kLongestWaitMs, qPrintable(QString::number(longestGone)));
        QVERIFY2(gapGone <= kLongestWaitMs, qPrintable(QString::number(gapGone)));

        relay.setMode(ServerRelay::Mode::Forward);
        QTRY_VERIFY_WITH_TIMEOUT(w.link->isUp(), kReachedWithinMs);
        QCOMPARE(w.status.state(), AgencyStatus::State::Up);
        // Written as soon as the server is back, not at the next retry.
        QCOMPARE(ws->saveState, SaveState::Saved);
        QVERIFY(!w.pendingOf(ws->id.toUtf8().constData()));
        QCOMPARE(QString::fromStdString(storedComment(fixture, "AB-123-CD")), typed);
    }

    // A server that accepts and never answers, from the start: the cases wait in "error" with
    // their edits, the interface thread is never held by it, and the banner says it is out of
    // reach once an attempt has given up.
    void acceptsAndNeverAnswers() {
        AgencyFixture fixture;
        fixture.migrate();
        ServerRelay relay(std::stoi(testing::environment("RAVELUNE_PG_PORT")),
                          ServerRelay::Mode::Silent);
        Workstation w(fixture, relay);
        w.link->start(w.settings);
        store::WorkspaceRecord* ws = w.manager->activeWs();
        if (!ws)
            ws = w.manager->wsAdd();
        int keys = 0;
        QString typed;
        // Typing while the connection attempts give up one after the other on their thread.
        const qint64 gap = longestGapOver(2500, [&] {
            if (++keys % 4 != 0)
                return;
            if (ws->ref.isEmpty()) {
                w.timed([&] { w.manager->loadByRef(ws, QStringLiteral("SILENCE-1")); });
                return;
            }
            typed += u'x';
            w.type(ws, typed);
        });
        qInfo("silent server: longest call %lld ms, longest event %lld ms", w.longestMs, gap);
        QVERIFY2(w.longestMs <= kLongestWaitMs, qPrintable(QString::number(w.longestMs)));
        QVERIFY2(gap <= kLongestWaitMs, qPrintable(QString::number(gap)));
        QVERIFY(!typed.isEmpty());
        QCOMPARE(ws->saveState, SaveState::Error);
        QCOMPARE(QString::fromStdString(w.pendingOf(ws->id.toUtf8().constData())
                                            ->value(store::workspaceKeys::commentaire, "")),
                 typed);
        QCOMPARE(w.status.state(), AgencyStatus::State::Unreachable);
        QVERIFY(!w.link->isUp());
    }

    // A server whose certificate the agency's authority did not sign is said plainly, as the
    // reason the sharing does not work, and nothing goes to it.
    void aRefusedCertificateIsSaidPlainly() {
        AgencyFixture fixture;
        fixture.migrate();
        ServerRelay relay(std::stoi(testing::environment("RAVELUNE_PG_PORT")));
        Workstation w(fixture, relay);
        w.settings.authorityFile = testing::environment("RAVELUNE_PG_OTHER_CA");
        w.link->start(w.settings);
        QTRY_COMPARE_WITH_TIMEOUT(w.status.state(), AgencyStatus::State::Refused, kReachedWithinMs);
        QCOMPARE(w.status.reason(),
                 QStringLiteral("Le certificat du serveur d'agence n'est pas reconnu par "
                                "l'autorité de l'agence : connexion refusée, rien n'a été "
                                "envoyé."));
        QVERIFY(store::agencyBannerText(w.status.state(), w.status.reason())
                    .startsWith(QStringLiteral("Le partage d'agence ne fonctionne pas : Le "
                                               "certificat du serveur d'agence")));
        QVERIFY(!w.link->isUp());
        QVERIFY_THROWS_EXCEPTION(store::StoreError,
                                 w.stores->kv().getMember(store::keys::contrats, "AB1"));
    }

    // A server that stops answering in the middle of a statement holds that one call for the
    // interface thread's statement bound, and the calls after it not at all.
    void stalledMidStatementIsGivenUpAtTheBound() {
        AgencyFixture fixture;
        fixture.migrate();
        ServerRelay relay(std::stoi(testing::environment("RAVELUNE_PG_PORT")));
        Workstation w(fixture, relay);
        w.link->start(w.settings);
        QTRY_VERIFY_WITH_TIMEOUT(w.link->isUp(), kReachedWithinMs);
        store::WorkspaceRecord* ws = w.manager->activeWs();
        if (!ws)
            ws = w.manager->wsAdd();
        w.manager->loadByRef(ws, QStringLiteral("STALL-1"));
        relay.setMode(ServerRelay::Mode::Stalled);
        w.type(ws, QStringLiteral("a"));
        const qint64 stalled = w.longestMs;
        QCOMPARE(ws->saveState, SaveState::Error);
        w.longestMs = 0;
        for (int key = 0; key < 10; ++key)
            w.type(ws, QStringLiteral("ab") + QString::number(key));
        qInfo("stalled server: first call %lld ms, later calls at most %lld ms", stalled,
              w.longestMs);
        QVERIFY2(stalled <= AgencyLinkStore::kStatementBoundMs + 200,
                 qPrintable(QString::number(stalled)));
        QVERIFY2(w.longestMs <= kLongestWaitMs, qPrintable(QString::number(w.longestMs)));
        QCOMPARE(ws->saveState, SaveState::Error);
    }
};

QTEST_GUILESS_MAIN(TestAgencyOffline)
#include "tst_agency_offline.moc"
