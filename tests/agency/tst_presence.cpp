// Which cases the other workstations have open: told as it changes, learnt by a workstation
// that starts later, gone when they close it or stop.
#include "AgencyFixture.h"
#include "agency/PresenceBoard.h"

#include <QSignalSpy>
#include <QTest>

using namespace ravelune;
using namespace ravelune::agency;
using testing::AgencyFixture;

namespace {

constexpr int kToldMs = 2000;

// Waits (for the server, at most kToldMs) until the board holds what is asked.
template <typename Condition> bool waitFor(PresenceBoard& board, Condition condition) {
    QSignalSpy changed(&board, &PresenceBoard::changed);
    while (!condition()) {
        if (!changed.wait(kToldMs))
            return condition();
    }
    return true;
}

} // namespace

class TestPresence : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() {
        if (!AgencyFixture::serverAvailable())
            QSKIP(AgencyFixture::kNoServer);
    }

    void openWorkspacesAreToldToTheOthers() {
        AgencyFixture agency;
        agency.migrate();
        const QString user = QString::fromStdString(testing::environment("RAVELUNE_PG_USER"));
        PresenceBoard a(agency.programSettings("poste-a"));
        PresenceBoard b(agency.programSettings("poste-b"));
        QVERIFY(a.start());
        QVERIFY(b.start());

        a.setOpenReferences({u"AB1"_qs, u"CD2"_qs});
        QVERIFY(waitFor(b, [&] { return !b.holdersOf(u"AB1"_qs).empty(); }));
        QCOMPARE(b.holdersOf(u"AB1"_qs), (std::vector<PresenceHolder>{{user, u"poste-a"_qs}}));
        QVERIFY(a.holdersOf(u"AB1"_qs).empty()); // its own workstation is not "another"

        // A workstation that starts later learns what is open already.
        auto c = std::make_unique<PresenceBoard>(agency.programSettings("poste-c"));
        QVERIFY(c->start());
        QVERIFY(waitFor(*c, [&] { return !c->holdersOf(u"CD2"_qs).empty(); }));
        c->setOpenReferences({u"AB1"_qs});
        QVERIFY(waitFor(b, [&] { return b.holdersOf(u"AB1"_qs).size() == 2; }));
        QCOMPARE(b.holdersOf(u"AB1"_qs).back().workstation, u"poste-c"_qs);

        // Closed on A, stopped on C: gone.
        a.setOpenReferences({});
        QVERIFY(waitFor(b, [&] { return b.holdersOf(u"CD2"_qs).empty(); }));
        c.reset();
        QVERIFY(waitFor(b, [&] { return b.holdersOf(u"AB1"_qs).empty(); }));
    }

    void withoutServerTheBoardIsEmpty() {
        AgencyFixture agency;
        AgencySettings settings = agency.programSettings();
        settings.port = 1; // nothing listens there
        PresenceBoard board(settings);
        QVERIFY(!board.start());
        board.setOpenReferences({u"AB1"_qs});
        QVERIFY(board.holdersOf(u"AB1"_qs).empty());
    }
};

QTEST_GUILESS_MAIN(TestPresence)
#include "tst_presence.moc"
