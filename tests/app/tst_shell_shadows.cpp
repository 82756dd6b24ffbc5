/*
 * Renders the shell's window to an image and checks, in the light and the dark look, how its cards
 * get their shadow. startWithWorkspace fills the fixture's store, starts the window and gives the
 * case its two periods; frameOf then settles the layouts and grabs the picture. One test compares
 * the pixels beside two cards, the other searches the widget tree for drop shadow effects with a
 * tool panel open and then with a dialog on screen. Card positions are read after the grab, when
 * the layouts have come to rest.
 */
#include "ShellFixture.h"
#include "session/WorkspaceManager.h"
#include "ui/appearance/Appearance.h"
#include "ui/common/ConfirmStore.h"
#include "ui/tools/ToolButton.h"
#include "ui/tools/ToolPanelCalc.h"
#include "ui/tools/ToolsBar.h"
#include "ui/workspace/CloseTexts.h"

#include <QDir>
#include <QGraphicsDropShadowEffect>

using namespace ravelune;
using testing::ShellFixture;
using Tool = ui::ToolsBar::Tool;

namespace {

// A case with two plates, so that the timeline shows its cards beside the comment card.
const char kWorkspace[] = R"({"periodes":[
  {"type":"auto","debut":"01/01/2018","fin":"31/12/2020","echeance":"01/01","immat":"AB-123-CD",
   "indicatif":"Mutuelle Poitiers"},
  {"type":"auto","debut":"15/03/2021","fin":"14/03/2022","echeance":"15/03","immat":"EF-456-GH",
   "indicatif":"Assur Ouest"}]})";

// The workspace list and the theme go into the store before shell.start(), which restores the
// window from them. The periods are set afterwards, straight on the restored record.
app::MainWindow& startWithWorkspace(ShellFixture& shell, bool dark) {
    shell.storeOpenWorkspaces(
        Json{{"counter", 1},
             {"activeId", "ws_1"},
             {"workspaces", Json::array({testing::openWorkspaceEntry(
                                "ws_1", "AB-123-CD", shell.memory.clock().nowMs())})}});
    if (dark)
        shell.memory.put(store::keys::theme, QStringLiteral("dark"));
    app::MainWindow& window = shell.start();
    store::WorkspaceManager& manager = window.manager();
    store::WorkspaceRecord* ws = manager.activeWs();
    // The parse result is dereferenced directly, so kWorkspace has to stay valid JSON.
    ws->data = *parseJson(kWorkspace);
    ws->dateEffet = rules::DateCivile{2024, 9, 1};
    // The record was changed through a plain pointer, so the manager has to be told of it.
    manager.markDirty(ws);
    // The strips grown.
    shell.memory.timers().advance(2000);
    // A fixed size keeps the layout, and with it the sampled pixels, the same in both looks.
    window.resize(1500, 940);
    return window;
}

// The window as it shows, written to RAVELUNE_GRAB_DIR when it is set, for a look.
QImage frameOf(QWidget& window, const QString& name) {
    // Handling events can post new layout requests and deletions, so the whole sequence runs three
    // times. The number is fixed; nothing here checks that the queue is empty.
    for (int round = 0; round < 3; ++round) {
        // Each level of layouts asks the next one up in an event of its own.
        for (int level = 0; level < 8; ++level)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
        // No event loop runs during a test, and processEvents() then leaves deleteLater() objects
        // alive. Sending the event by type removes them before the grab.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    const QImage frame = window.grab().toImage();
    const QString dir = qEnvironmentVariable("RAVELUNE_GRAB_DIR");
    if (!dir.isEmpty())
        frame.save(QDir(dir).filePath(name + QStringLiteral(".png")));
    return frame;
}

// The pixels just outside `card`, left of its middle and below its middle, as the window shows
// them: what its shadow adds to the background.
QList<QRgb> shadowPixels(const QImage& frame, const QWidget& window, const QWidget& card,
                         int reach) {
    // Widget coordinates serve as image coordinates here, which holds at a device pixel ratio of
    // 1. With a card at (100, 200), 300 wide and 80 high, and a reach of 3, the pixels are (99,
    // 240), (98, 240), (97, 240), then (250, 280), (250, 281), (250, 282).
    const QPoint topLeft = card.mapTo(&window, QPoint(0, 0));
    const int middleY = topLeft.y() + card.height() / 2;
    const int middleX = topLeft.x() + card.width() / 2;
    QList<QRgb> pixels;
    for (int step = 1; step <= reach; ++step)
        pixels << frame.pixel(topLeft.x() - step, middleY);
    // The pixels below follow those on the left, so the first one below the card stands at index
    // `reach`. The darkness check in the card test relies on this order.
    for (int step = 1; step <= reach; ++step)
        pixels << frame.pixel(middleX, topLeft.y() + card.height() - 1 + step);
    return pixels;
}

void lightAndDark() {
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

// Gives the object names of the window's descendants that carry the effect; the window itself is
// not looked at. A widget without a name adds an empty string, so the list is still not empty.
QStringList dropShadows(const QWidget& window) {
    QStringList found;
    for (const QWidget* widget : window.findChildren<QWidget*>()) {
        if (qobject_cast<QGraphicsDropShadowEffect*>(widget->graphicsEffect()))
            found << widget->objectName();
    }
    return found;
}

} // namespace

// Every card of the window casts the one shadow of the appearance, drawn from its tile.
class TestShellShadows : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void timelineCardShadedAsTheCommentCard_data();
    void timelineCardShadedAsTheCommentCard();
    void noWidgetCarriesADropShadowEffect_data();
    void noWidgetCarriesADropShadowEffect();
};

void TestShellShadows::timelineCardShadedAsTheCommentCard_data() {
    lightAndDark();
}

void TestShellShadows::timelineCardShadedAsTheCommentCard() {
    QFETCH(bool, dark);
    ShellFixture shell;
    app::MainWindow& window = startWithWorkspace(shell, dark);
    const QImage frame =
        frameOf(window, QStringLiteral("shadows-cards-") +
                            (dark ? QStringLiteral("dark") : QStringLiteral("light")));
    const QWidget* timelineCard = shell.find<QWidget>("carteBloc");
    const QWidget* commentCard = shell.find<QWidget>("carteCommentaire");
    QVERIFY(timelineCard && timelineCard->isVisible());
    QVERIFY(commentCard && commentCard->isVisible());
    const ui::Shadow& shadow = window.appearance().tokens().shadow();
    // The shadow is moved down by offsetY, so the blur less the offset is the distance sampled on
    // both sides. A blur of 12 and an offset of 4 would give 8, hence 16 pixels per card. The
    // result has to be above zero for at(reach) below to exist.
    const int reach = shadow.blur - shadow.offsetY;
    const QList<QRgb> underTimeline = shadowPixels(frame, window, *timelineCard, reach);
    const QList<QRgb> underComment = shadowPixels(frame, window, *commentCard, reach);
    // The colours have to match exactly, pixel by pixel, so both cards must also lie on the same
    // background.
    QCOMPARE(underTimeline, underComment);
    // A shadow indeed: below the card, the pixel next to it is darker than the one at the reach.
    QVERIFY(qGray(underComment.at(reach)) < qGray(underComment.last()));
}

void TestShellShadows::noWidgetCarriesADropShadowEffect_data() {
    lightAndDark();
}

void TestShellShadows::noWidgetCarriesADropShadowEffect() {
    QFETCH(bool, dark);
    const QString look = dark ? QStringLiteral("dark") : QStringLiteral("light");
    ShellFixture shell;
    app::MainWindow& window = startWithWorkspace(shell, dark);
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTest::mouseClick(testing::toolsOf(window).button(Tool::Calc), Qt::LeftButton);
    // The fixture's timers move only by hand, so two seconds of them pass at once here.
    shell.memory.timers().advance(2000);
    QVERIFY(testing::toolsOf(window).calcPanel()->isVisible());
    testing::toolsOf(window).calcPanel()->finishOpening();
    frameOf(window, QStringLiteral("shadows-calc-") + look);
    QVERIFY2(dropShadows(window).isEmpty(), qPrintable(dropShadows(window).join(u',')));
    window.confirmStore().demander(ui::cleanupConfirmation(2, 1), [](bool) {});
    frameOf(window, QStringLiteral("shadows-dialog-") + look);
    // Proves that the dialog is really there; without it the second search could pass on a window
    // that shows no dialog.
    QVERIFY(shell.find<QWidget>("dialogCard"));
    QVERIFY2(dropShadows(window).isEmpty(), qPrintable(dropShadows(window).join(u',')));
}

QTEST_MAIN(TestShellShadows)
#include "tst_shell_shadows.moc"
