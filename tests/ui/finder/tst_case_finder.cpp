// The search of saved cases as the broker uses it from the keyboard: typing lists the matches,
// Up and Down choose, Enter opens (or activates an open case), Escape closes.
#include "MemoryStores.h"
#include "store/CaseSearch.h"
#include "store/StoreKeys.h"
#include "store/WorkspaceManager.h"
#include "ui/appearance/Appearance.h"
#include "ui/appearance/StyleSheet.h"
#include "ui/finder/CaseFinder.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QTest>
#include <QVBoxLayout>

using namespace ravelune;
using namespace ravelune::testing;
using namespace Qt::StringLiterals;

namespace {

// 23:00 UTC on 14 March is midnight on 15 March one hour east of UTC, so the list is expected to
// show "effet 15/03/2026", not the 14th.
Json caseData(const char* nom, const char* immat) {
    Json data = Json::object();
    data["corrections"] = Json{{"nom_souscripteur", nom}, {"immatriculation", immat}};
    data["dateEffet"] = "2026-03-14T23:00:00.000Z";
    return data;
}

// One finder over in-memory stores holding three saved cases, in a shown window. Members are
// destroyed in reverse order, so the window and the finder it owns go before the appearance, the
// manager and the stores they were built on; keep that order.
struct Screen {
    Screen() {
        auto& contrats = memory.stores().contrats();
        // Rebuilt before the first save; the cases saved after it are found with no further
        // rebuild.
        contrats.rebuildIndex();
        for (const auto& [ref, nom, immat] : {std::tuple{"B1", "Anne Martin", "AB-123-CD"},
                                              {"B2", "Martine Petit", "EF-456-GH"},
                                              {"B3", "Jo Martinez", ""}}) {
            // One minute before each save gives distinct times, B1 at kStart + 60 s, B2 at + 120 s
            // and B3 at + 180 s, on which the latest-first order rests.
            memory.clock().advance(60'000);
            contrats.saveContrat(u"local"_s, QString::fromLatin1(ref), caseData(nom, immat),
                                 std::nullopt);
        }
        appearance.init();
        window.setObjectName(u"shellRoot"_s);
        window.setAttribute(Qt::WA_StyledBackground);
        window.resize(700, 420);
        auto* column = new QVBoxLayout(&window);
        finder = new ui::CaseFinder(appearance, memory.stores(), &window);
        column->addWidget(finder);
        // Takes the spare height, so the finder stays at the top of the window.
        column->addStretch(1);
        // The finder only names the chosen reference; opening it in the manager happens here.
        QObject::connect(finder, &ui::CaseFinder::openRequested, &window,
                         [this](const QString& ref) { ui::openSavedCase(manager, ref); });
        window.show();
        // A failing QVERIFY leaves the function it stands in, here just the lambda.
        [this] { QVERIFY(QTest::qWaitForWindowExposed(&window)); }();
    }
    // The sheet is text made from the tokens at the time of the call, so call this after
    // appearance.toggle().
    void restyle() { window.setStyleSheet(ui::buildStyleSheet(appearance.tokens())); }
    QStringList rows() const {
        QStringList texts;
        // An item's text has several lines and the first is the reference, or the note when
        // nothing matches.
        for (int i = 0; i < finder->results()->count(); ++i)
            texts << finder->results()->item(i)->text().section(u'\n', 0, 0);
        return texts;
    }
    // Going through start() each time makes a second search replace the first: after "ab-12",
    // typing "mart" searches "mart" and not both.
    void type(const QString& text) {
        finder->start();
        QTest::keyClicks(finder->field(), text);
    }

    MemoryStores memory;
    store::WorkspaceManager manager{memory.stores(), memory.timers()};
    ui::Appearance appearance{memory.stores().kv()};
    QWidget window;
    ui::CaseFinder* finder = nullptr;
};

// Saved under $RAVELUNE_GRAB_DIR when it is set, to be looked at: the window with the list.
void grab(Screen& screen, const QString& name) {
    const QString dir = qEnvironmentVariable("RAVELUNE_GRAB_DIR");
    if (dir.isEmpty())
        return;
    // The list is a window of its own, missing from the grab of the main one. Its position is
    // therefore a screen position, mapped back into the window before it is painted on top.
    QPixmap shot = screen.window.grab();
    QPainter painter(&shot);
    QListWidget* results = screen.finder->results();
    painter.drawPixmap(screen.window.mapFromGlobal(results->pos()), results->grab());
    painter.end();
    // QPixmap does not create folders, so the test fails here when the folder named by the
    // variable does not exist.
    QVERIFY(shot.save(dir + u'/' + name + u".png"_s));
}

} // namespace

// Each test builds its own Screen, so no case, theme or typed text passes from one to the next.
class TestCaseFinder : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void typingListsMatchesLatestFirst();
    void enterOpensTheChosenCase();
    void enterActivatesAnOpenCase();
    void escapeCloses();
    void keysBeforeAnySearch_data();
    void keysBeforeAnySearch();
    void listTakesTheModeOfItsFirstShowing_data();
    void listTakesTheModeOfItsFirstShowing();
};

void TestCaseFinder::typingListsMatchesLatestFirst() {
    Screen screen;
    QCOMPARE(screen.finder->field()->placeholderText(), u"Référence, nom ou immatriculation…"_s);
    screen.type(u"mart"_s);
    QVERIFY(screen.finder->results()->isVisible());
    // "mart" matches Martin, Martine and Martinez whatever the case of the letters.
    QCOMPARE(screen.rows(), (QStringList{u"B3"_s, u"B2"_s, u"B1"_s}));
    // Row 2 is B1, the oldest, saved at kStart + 60 s; the text after the first line break holds
    // its details.
    QCOMPARE(screen.finder->results()->item(2)->text().section(u'\n', 1),
             u"Anne Martin · AB-123-CD · effet 15/03/2026 · enregistré le "_s +
                 QDateTime::fromMSecsSinceEpoch(MemoryStores::kStart + 60'000)
                     .toString(u"dd/MM/yyyy HH:mm"_s));
    grab(screen, u"case-finder-light"_s);
    screen.appearance.toggle();
    screen.restyle();
    grab(screen, u"case-finder-dark"_s);

    // Typed without start(), so the field now holds "martzz"; with no match the list stays and
    // shows one note.
    QTest::keyClicks(screen.finder->field(), u"zz"_s);
    QCOMPARE(screen.rows(), QStringList{u"Aucun dossier trouvé"_s});
}

void TestCaseFinder::enterOpensTheChosenCase() {
    Screen screen;
    screen.type(u"ab-12"_s);
    QCOMPARE(screen.rows(), QStringList{u"B1"_s});
    screen.type(u"mart"_s);
    // The rows are B3, B2, B1. The Downs must end on B1, without going round to the top, for one
    // Up to land on B2.
    QTest::keyClick(screen.finder->field(), Qt::Key_Down);
    QTest::keyClick(screen.finder->field(), Qt::Key_Down);
    QTest::keyClick(screen.finder->field(), Qt::Key_Down);
    QTest::keyClick(screen.finder->field(), Qt::Key_Up);
    QTest::keyClick(screen.finder->field(), Qt::Key_Return);
    QVERIFY(!screen.finder->results()->isVisible());
    QCOMPARE(screen.manager.workspaces().size(), 1U);
    QCOMPARE(screen.manager.activeWs()->ref, u"B2"_s);
    QVERIFY(screen.manager.activeWs()->data["corrections"]["nom_souscripteur"] == "Martine Petit");
}

void TestCaseFinder::enterActivatesAnOpenCase() {
    Screen screen;
    ui::openSavedCase(screen.manager, u"B1"_s);
    ui::openSavedCase(screen.manager, u"B3"_s);
    // B1 was opened first and is at the front, while B3, opened last, is the active one; only a
    // real switch passes the last check.
    const QString b1 = screen.manager.workspaces().front()->id;
    screen.type(u"anne"_s);
    // Key_Enter is the keypad's key, where the other tests press Key_Return. No Down is needed for
    // the single match.
    QTest::keyClick(screen.finder->field(), Qt::Key_Enter);
    QCOMPARE(screen.manager.workspaces().size(), 2U);
    QCOMPARE(screen.manager.activeWsId(), b1);
}

void TestCaseFinder::escapeCloses() {
    Screen screen;
    screen.type(u"b"_s);
    QVERIFY(screen.finder->results()->isVisible());
    QTest::keyClick(screen.finder->field(), Qt::Key_Escape);
    QVERIFY(!screen.finder->results()->isVisible());
    // Closing also empties the field, and opens nothing.
    QCOMPARE(screen.finder->field()->text(), QString());
    QCOMPARE(screen.manager.workspaces().size(), 0U);
}

void TestCaseFinder::keysBeforeAnySearch_data() {
    QTest::addColumn<int>("key");
    QTest::newRow("Down") << int(Qt::Key_Down);
    QTest::newRow("Up") << int(Qt::Key_Up);
    QTest::newRow("Enter") << int(Qt::Key_Return);
    QTest::newRow("Escape") << int(Qt::Key_Escape);
}

void TestCaseFinder::keysBeforeAnySearch() {
    QFETCH(int, key);
    Screen screen;
    screen.finder->start();
    // No search has been typed, so the key arrives while there are no results to move in or to
    // open.
    QTest::keyClick(screen.finder->field(), Qt::Key(key));
    QCOMPARE(screen.manager.workspaces().size(), 0U);
    // The list shows at the first search all the same.
    screen.type(u"mart"_s);
    QVERIFY(screen.finder->results()->isVisible());
    QCOMPARE(screen.rows(), (QStringList{u"B3"_s, u"B2"_s, u"B1"_s}));
}

void TestCaseFinder::listTakesTheModeOfItsFirstShowing_data() {
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

void TestCaseFinder::listTakesTheModeOfItsFirstShowing() {
    QFETCH(bool, dark);
    Screen screen;
    // The theme changes before the list has ever been shown, so its first showing has to pick up
    // the current mode.
    if (dark) {
        screen.appearance.toggle();
        screen.restyle();
    }
    screen.type(u"zz"_s);
    QListWidget* results = screen.finder->results();
    QVERIFY(results->isVisible());
    // The room under the note is the card's colour.
    const QImage shown = results->grab().toImage();
    // Three pixels above the bottom edge, at mid-width: below the single note row, where only the
    // list's own background is painted.
    QCOMPARE(shown.pixelColor(shown.width() / 2, shown.height() - 3),
             screen.appearance.color(ui::Token::Card));
    QCOMPARE(results->font(), screen.appearance.font());
}

QTEST_MAIN(TestCaseFinder)
#include "tst_case_finder.moc"
