// The search of saved cases as the broker uses it from the keyboard: typing lists the matches,
// Up and Down choose, Enter opens (or activates an open case), Escape closes.
#include "MemoryStores.h"
#include "rules/CorrectionsCles.h"
#include "session/WorkspaceManager.h"
#include "store/ContratIndexWorker.h"
#include "store/ContratSearch.h"
#include "store/ContratStore.h"
#include "store/StoreKeys.h"
#include "store/WorkspaceData.h"
#include "ui/appearance/Appearance.h"
#include "ui/appearance/StyleSheet.h"
#include "ui/finder/ContratFinder.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <sqlite3.h>

using namespace ravelune;
using namespace ravelune::testing;
using namespace Qt::StringLiterals;

namespace {

// Same shape as a saved case, with the keys taken from the shared constants. The date is 23:00 UTC
// on 14 March, midnight on the 15th one hour further east, hence "effet 15/03/2026" in the list.
Json contratData(const char* nom, const char* immat) {
    Json data = Json::object();
    data[store::workspaceKeys::corrections] = Json{{rules::correctionKeys::nomSouscripteur, nom},
                                                   {rules::correctionKeys::immatriculation, immat}};
    data["dateEffet"] = "2026-03-14T23:00:00.000Z";
    return data;
}

// The finder wired to a workspace manager, over three contracts in memory. The stores are declared
// first because the manager and the appearance are built from them, and they must outlive the
// window that owns the finder.
struct Screen {
    Screen() {
        auto& contrats = memory.stores().contrats();
        contrats.rebuildIndex();
        for (const auto& [ref, nom, immat] : {std::tuple{"B1", "Anne Martin", "AB-123-CD"},
                                              {"B2", "Martine Petit", "EF-456-GH"},
                                              {"B3", "Jo Martinez", ""}}) {
            // Without this step the three saves would share one time and "latest first" would have
            // nothing to sort by.
            memory.clock().advance(60'000);
            contrats.saveContrat(u"local"_s, QString::fromLatin1(ref), contratData(nom, immat),
                                 std::nullopt);
        }
        appearance.init();
        window.setObjectName(u"shellRoot"_s);
        window.setAttribute(Qt::WA_StyledBackground);
        window.resize(700, 420);
        auto* column = new QVBoxLayout(&window);
        finder = new ui::ContratFinder(appearance, memory.stores(), &window);
        column->addWidget(finder);
        column->addStretch(1);
        // The window is the connection's context, so the lambda, which uses this Screen, is no
        // longer called once the window is gone.
        QObject::connect(finder, &ui::ContratFinder::openRequested, &window,
                         [this](const QString& ref) { ui::openSavedContrat(manager, ref); });
        window.show();
        [this] { QVERIFY(QTest::qWaitForWindowExposed(&window)); }();
    }
    void restyle() { window.setStyleSheet(ui::buildStyleSheet(appearance.tokens())); }
    QStringList rows() const {
        QStringList texts;
        for (int i = 0; i < finder->results()->count(); ++i)
            texts << finder->results()->item(i)->text().section(u'\n', 0, 0);
        return texts;
    }
    // Starts a new search every time; to add to the text already in the field, send the keys to
    // field() directly.
    void type(const QString& text) {
        finder->start();
        QTest::keyClicks(finder->field(), text);
    }

    MemoryStores memory;
    store::WorkspaceManager manager{memory.stores(), memory.timers()};
    ui::Appearance appearance{memory.stores().kv()};
    QWidget window;
    ui::ContratFinder* finder = nullptr;
};

// The finder over a database file whose index a restore dropped, the first `indexed` of its
// contracts indexed again by an earlier run.
struct IndexingScreen {
    static constexpr int kContrats = 40;

    // Leaves the database with all 40 contracts saved but only the first `indexed` of them
    // searchable. No openRequested handler is connected: this screen is for listing, not for
    // opening.
    explicit IndexingScreen(int indexed) {
        // References are padded to two digits, C00 to C39, and saved a minute apart, so C39 is the
        // latest.
        for (int i = 0; i < kContrats; ++i) {
            clock->advance(60'000);
            stores->contrats().saveContrat(
                u"local"_s, u"C%1"_s.arg(i, 2, 10, QChar(u'0')),
                contratData(qPrintable(u"Client%1 Durand"_s.arg(i)), "AB-123-CD"), std::nullopt);
        }
        // Writes the contracts' value back unchanged, straight to the key-value store and not
        // through saveContrat(), as a restore would. The value read is dereferenced, so at least
        // one contract must have been saved before.
        stores->kv().set(store::keys::contrats, *stores->kv().get(store::keys::contrats));
        store::ContratStore::beginIndexRebuild(stores->kv());
        // One step of limited size after the start of the rebuild, and no more: with 10, C00 to
        // C09 are indexed and the other 30 wait for the worker.
        store::ContratStore::indexRebuildStep(stores->kv(), indexed);
        appearance.init();
        window.setObjectName(u"shellRoot"_s);
        window.setAttribute(Qt::WA_StyledBackground);
        window.resize(700, 420);
        auto* column = new QVBoxLayout(&window);
        finder = new ui::ContratFinder(appearance, *stores, &window);
        column->addWidget(finder);
        column->addStretch(1);
        window.show();
        [this] { QVERIFY(QTest::qWaitForWindowExposed(&window)); }();
    }
    // Another connection's write lock, which the worker waits for.
    void holdLock() {
        // Opened without the create flag, so the path has to be that of the file the stores
        // already use.
        sqlite3_open_v2(QFile::encodeName(dir.filePath(u"finder.sqlite3"_s)).constData(), &writer,
                        SQLITE_OPEN_READWRITE, nullptr);
        // BEGIN IMMEDIATE takes the write lock at once, not at the first write. Other connections
        // can still read, which lets the finder search while the worker is held back.
        QCOMPARE(sqlite3_exec(writer, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    // Needs holdLock() before it. Nothing was written under the lock, so the rollback only lets
    // the worker go on.
    void releaseLock() {
        sqlite3_exec(writer, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(writer);
        writer = nullptr;
    }
    // While the index is being built the first entry is the progress note, not a reference.
    QStringList rows() const {
        QStringList texts;
        for (int i = 0; i < finder->results()->count(); ++i)
            texts << finder->results()->item(i)->text().section(u'\n', 0, 0);
        return texts;
    }

    // Declared first, so the folder is removed last, after the stores have closed the database in
    // it.
    QTemporaryDir dir;
    // Owned by the stores through the unique_ptr below; this plain pointer only serves to advance
    // the time and is valid as long as they live. It has to be declared before them, since their
    // initializer reads it.
    ManualClock* clock = new ManualClock(MemoryStores::kStart);
    std::unique_ptr<store::LocalStores> stores = std::make_unique<store::LocalStores>(
        store::LocalStores::openSqlite(dir.filePath(u"finder.sqlite3"_s)),
        std::unique_ptr<ManualClock>(clock));
    ui::Appearance appearance{stores->kv()};
    QWidget window;
    ui::ContratFinder* finder = nullptr;
    sqlite3* writer = nullptr;
};

// Saved under $RAVELUNE_GRAB_DIR when it is set, to be looked at: the window with the list.
void grab(Screen& screen, const QString& name) {
    const QString dir = qEnvironmentVariable("RAVELUNE_GRAB_DIR");
    if (dir.isEmpty())
        return;
    // Two grabs are put together because the list is a separate window that the main window's grab
    // leaves out.
    QPixmap shot = screen.window.grab();
    QPainter painter(&shot);
    QListWidget* results = screen.finder->results();
    painter.drawPixmap(screen.window.mapFromGlobal(results->pos()), results->grab());
    // Ends the painting before the pixmap is written to disk.
    painter.end();
    QVERIFY(shot.save(dir + u'/' + name + u".png"_s));
}

} // namespace

class TestContratFinder : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void typingListsMatchesLatestFirst();
    void enterOpensTheChosenContrat();
    void enterActivatesAnOpenWorkspace();
    void escapeCloses();
    void keysBeforeAnySearch_data();
    void keysBeforeAnySearch();
    void listTakesTheModeOfItsFirstShowing_data();
    void listTakesTheModeOfItsFirstShowing();
    void searchesWhatIsIndexedWhileTheIndexIsBuilt();
};

void TestContratFinder::typingListsMatchesLatestFirst() {
    Screen screen;
    QCOMPARE(screen.finder->field()->placeholderText(), u"Référence, nom ou immatriculation…"_s);
    screen.type(u"mart"_s);
    QVERIFY(screen.finder->results()->isVisible());
    QCOMPARE(screen.rows(), (QStringList{u"B3"_s, u"B2"_s, u"B1"_s}));
    // The third row is B1, whose save time is the first minute after kStart; the time is formatted
    // in local time, as the expected text is.
    QCOMPARE(screen.finder->results()->item(2)->text().section(u'\n', 1),
             u"Anne Martin · AB-123-CD · effet 15/03/2026 · enregistré le "_s +
                 QDateTime::fromMSecsSinceEpoch(MemoryStores::kStart + 60'000)
                     .toString(u"dd/MM/yyyy HH:mm"_s));
    grab(screen, u"case-finder-light"_s);
    // The list is still open here, so the second picture shows an already visible list following
    // the theme.
    screen.appearance.toggle();
    screen.restyle();
    grab(screen, u"case-finder-dark"_s);

    // Adds to "mart" already in the field: "martzz" matches nothing.
    QTest::keyClicks(screen.finder->field(), u"zz"_s);
    QCOMPARE(screen.rows(), QStringList{u"Aucun dossier trouvé"_s});
}

void TestContratFinder::enterOpensTheChosenContrat() {
    Screen screen;
    screen.type(u"ab-12"_s);
    QCOMPARE(screen.rows(), QStringList{u"B1"_s});
    screen.type(u"mart"_s);
    // One Down more than there are steps from B3 to B1: the last row holds and Up then gives B2.
    // Going round would end on another contract.
    QTest::keyClick(screen.finder->field(), Qt::Key_Down);
    QTest::keyClick(screen.finder->field(), Qt::Key_Down);
    QTest::keyClick(screen.finder->field(), Qt::Key_Down);
    QTest::keyClick(screen.finder->field(), Qt::Key_Up);
    QTest::keyClick(screen.finder->field(), Qt::Key_Return);
    QVERIFY(!screen.finder->results()->isVisible());
    QCOMPARE(screen.manager.workspaces().size(), 1U);
    QCOMPARE(screen.manager.activeWs()->ref, u"B2"_s);
    // Checks that the contract's data came with it, not just its reference.
    QVERIFY(screen.manager.activeWs()
                ->data[store::workspaceKeys::corrections][rules::correctionKeys::nomSouscripteur] ==
            "Martine Petit");
}

void TestContratFinder::enterActivatesAnOpenWorkspace() {
    Screen screen;
    ui::openSavedContrat(screen.manager, u"B1"_s);
    ui::openSavedContrat(screen.manager, u"B3"_s);
    const QString b1 = screen.manager.workspaces().front()->id;
    screen.type(u"anne"_s);
    QTest::keyClick(screen.finder->field(), Qt::Key_Enter);
    // Still two workspaces: the contract already open was activated, not opened a second time.
    QCOMPARE(screen.manager.workspaces().size(), 2U);
    QCOMPARE(screen.manager.activeWsId(), b1);
}

void TestContratFinder::escapeCloses() {
    Screen screen;
    screen.type(u"b"_s);
    QVERIFY(screen.finder->results()->isVisible());
    QTest::keyClick(screen.finder->field(), Qt::Key_Escape);
    QVERIFY(!screen.finder->results()->isVisible());
    QCOMPARE(screen.finder->field()->text(), QString());
    QCOMPARE(screen.manager.workspaces().size(), 0U);
}

void TestContratFinder::keysBeforeAnySearch_data() {
    QTest::addColumn<int>("key");
    QTest::newRow("Down") << int(Qt::Key_Down);
    QTest::newRow("Up") << int(Qt::Key_Up);
    QTest::newRow("Enter") << int(Qt::Key_Return);
    QTest::newRow("Escape") << int(Qt::Key_Escape);
}

void TestContratFinder::keysBeforeAnySearch() {
    QFETCH(int, key);
    Screen screen;
    screen.finder->start();
    // Sent before any text, when there is no match to choose or open.
    QTest::keyClick(screen.finder->field(), Qt::Key(key));
    QCOMPARE(screen.manager.workspaces().size(), 0U);
    // The list shows at the first search all the same.
    screen.type(u"mart"_s);
    QVERIFY(screen.finder->results()->isVisible());
    QCOMPARE(screen.rows(), (QStringList{u"B3"_s, u"B2"_s, u"B1"_s}));
}

void TestContratFinder::listTakesTheModeOfItsFirstShowing_data() {
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

void TestContratFinder::listTakesTheModeOfItsFirstShowing() {
    QFETCH(bool, dark);
    Screen screen;
    if (dark) {
        screen.appearance.toggle();
        screen.restyle();
    }
    // A search without result gives a single row, which leaves empty list below it to sample.
    screen.type(u"zz"_s);
    QListWidget* results = screen.finder->results();
    QVERIFY(results->isVisible());
    // The room under the note is the card's colour.
    const QImage shown = results->grab().toImage();
    QCOMPARE(shown.pixelColor(shown.width() / 2, shown.height() - 3),
             screen.appearance.color(ui::Token::Card));
    // A separate window does not take its parent's font by default, so the list's is checked on
    // its own.
    QCOMPARE(results->font(), screen.appearance.font());
}

// Follows one rebuild from start to end: held back by a lock, searched while partial, then
// finished. The lock makes the middle stage last as long as the checks need.
void TestContratFinder::searchesWhatIsIndexedWhileTheIndexIsBuilt() {
    IndexingScreen screen(10);
    ui::ContratFinder& finder = *screen.finder;
    // Kept to check that the usual hint comes back at the end.
    const QString placeholder = finder.field()->placeholderText();
    // Taken before refreshIndex(); otherwise the worker could finish the 30 remaining contracts
    // before the checks below.
    screen.holdLock();
    finder.refreshIndex();
    QVERIFY(finder.indexing());
    // No percentage until the first progress is reported.
    QCOMPARE(finder.field()->placeholderText(), u"Index en cours de construction…"_s);
    auto* worker = finder.findChild<store::ContratIndexWorker*>();
    QVERIFY(worker);
    // Set up while the worker is still blocked, so its end cannot be missed.
    QSignalSpy finished(worker, &store::ContratIndexWorker::finished);
    // Sent by hand, as the blocked worker cannot advance to a known figure. The next line checks
    // without waiting, so the finder must handle it at once.
    Q_EMIT worker->progressed(42, 100);
    QCOMPARE(finder.field()->placeholderText(), u"Index en cours de construction… 42 %"_s);

    // The cases indexed so far are listed (latest first), the note above them.
    finder.start();
    // All 40 names contain "Durand", but only the ten indexed contracts can be found.
    QTest::keyClicks(finder.field(), u"durand"_s);
    QStringList listed;
    // Counts down from C09 to C00, the indexed ones with the latest first.
    for (int i = 9; i >= 0; --i)
        listed << u"C%1"_s.arg(i, 2, 10, QChar(u'0'));
    QCOMPARE(screen.rows(), QStringList{u"Index en cours de construction… 42 %"_s} << listed);
    // Row 0 is the note and cannot be chosen: the first contract, row 1, is chosen from the start
    // and Up does not leave it.
    QCOMPARE(finder.results()->currentRow(), 1);
    QTest::keyClick(finder.field(), Qt::Key_Up);
    QCOMPARE(finder.results()->currentRow(), 1);
    // Moves to row 2, so that the next progress report is seen to change the note's text without
    // resetting the choice.
    QTest::keyClick(finder.field(), Qt::Key_Down);
    Q_EMIT worker->progressed(43, 100);
    QCOMPARE(screen.rows().first(), u"Index en cours de construction… 43 %"_s);
    QCOMPARE(finder.results()->currentRow(), 2);
    if (const QString dir = qEnvironmentVariable("RAVELUNE_GRAB_DIR"); !dir.isEmpty()) {
        // The toggle comes before the sheet is built, so the second round is in the other theme.
        for (const bool dark : {false, true}) {
            if (dark)
                screen.appearance.toggle();
            screen.window.setStyleSheet(ui::buildStyleSheet(screen.appearance.tokens()));
            QPixmap shot = screen.window.grab();
            QPainter painter(&shot);
            painter.drawPixmap(screen.window.mapFromGlobal(finder.results()->pos()),
                               finder.results()->grab());
            painter.end();
            QVERIFY(shot.save(
                dir + (dark ? u"/finder-indexing-dark.png"_s : u"/finder-indexing-light.png"_s)));
        }
    }

    // Once the worker may write, it ends the index and the list is searched again.
    screen.releaseLock();
    // Waiting runs the event loop, through which the worker's end reaches the finder; 30 seconds
    // is the most it may take.
    QVERIFY(finished.wait(30000));
    QVERIFY(!finder.indexing());
    // Asks the stores themselves, so the index is complete in the database and not just in the
    // finder's eyes.
    QVERIFY(screen.stores->contrats().indexIsCurrent());
    QCOMPARE(finder.field()->placeholderText(), placeholder);
    // Nobody typed again: "durand" was searched anew, now giving all 40 with no note row, and C39
    // first as the last one saved.
    QCOMPARE(screen.rows().size(), IndexingScreen::kContrats);
    QCOMPARE(screen.rows().first(), u"C39"_s);
}

QTEST_MAIN(TestContratFinder)
#include "tst_contrat_finder.moc"
