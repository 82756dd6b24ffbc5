#include "ShellFixture.h"
#include "session/WorkspaceManager.h"
#include "ui/appearance/Appearance.h"
#include "ui/appearance/FocusRing.h"
#include "ui/appearance/IconButton.h"
#include "ui/appearance/PrideMarker.h"
#include "ui/common/ConfirmStore.h"
#include "ui/common/PillHighlight.h"
#include "ui/workspace/ActionsMenu.h"
#include "ui/workspace/CloseTexts.h"
#include "ui/workspace/WorkspaceTab.h"
#include "ui/workspace/WorkspaceTabs.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace ravelune;
using testing::ShellFixture;
using ui::Token;

namespace {

// Ten cases as a busy morning leaves them: a few references, the rest new.
void storeTenContrats(ShellFixture& shell) {
    const qint64 now = shell.memory.clock().nowMs();
    Json workspaces = Json::array();
    const char* refs[] = {"AB-123-CD", "MOT-0042", "", "GH-456-JK", "",
                          "ZX-998-QA", "",         "", "",          "TT-404-NF"};
    for (int i = 0; i < 10; ++i) {
        const std::string id = "ws_" + std::to_string(i + 1);
        workspaces.push_back(
            testing::openWorkspaceEntry(id.c_str(), refs[i], now - (10 - i) * 60000));
    }
    shell.storeOpenWorkspaces(
        Json{{"counter", 10}, {"activeId", "ws_4"}, {"workspaces", workspaces}});
}

// The window as it shows on screen, optionally written to RAVELUNE_GRAB_DIR for a look.
QImage frameOf(QWidget& window, const char* name) {
    // Each level of layouts asks the next one up in an event of its own.
    for (int level = 0; level < 8; ++level)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::processEvents();
    const QImage frame = window.grab().toImage();
    const QString dir = qEnvironmentVariable("RAVELUNE_GRAB_DIR");
    if (!dir.isEmpty())
        frame.save(QDir(dir).filePath(QLatin1String(name) + QStringLiteral(".png")));
    return frame;
}

// `colour` at `alpha` over `under`, as a translucent fill or line shows it.
QColor blend(const QColor& colour, qreal alpha, const QColor& under) {
    return QColor::fromRgbF(colour.redF() * alpha + under.redF() * (1 - alpha),
                            colour.greenF() * alpha + under.greenF() * (1 - alpha),
                            colour.blueF() * alpha + under.blueF() * (1 - alpha));
}

// Whether some pixel of the image is within `tolerance` of `colour` on every channel.
bool shows(const QImage& image, const QColor& colour, int tolerance = 6) {
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (qAbs(pixel.red() - colour.red()) <= tolerance &&
                qAbs(pixel.green() - colour.green()) <= tolerance &&
                qAbs(pixel.blue() - colour.blue()) <= tolerance)
                return true;
        }
    }
    return false;
}

// The window started over one case with a reference and periods, shown and active.
app::MainWindow& startWithOneWorkspace(ShellFixture& shell) {
    app::MainWindow& window = shell.start();
    store::WorkspaceManager& manager = window.manager();
    manager.loadByRef(manager.activeWs(), QStringLiteral("AB123"));
    window.activateWindow();
    [&window] { QVERIFY(QTest::qWaitForWindowActive(&window)); }();
    return window;
}

} // namespace

class TestShellLook : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void lightAndDarkFrames_data();
    void lightAndDarkFrames();
    void confirmationDimsTheScreen();
    void focusRingOnlyFromTheKeyboard_data();
    void focusRingOnlyFromTheKeyboard();
    void everyButtonTakesItsOwnColour();
    void headerCardWrapsAtTheMinimumWidth_data();
    void headerCardWrapsAtTheMinimumWidth();
};

void TestShellLook::lightAndDarkFrames_data() {
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QString>("card");
    QTest::addColumn<QString>("background");
    QTest::addColumn<QString>("accent");
    QTest::newRow("light") << false << QStringLiteral("#ffffff") << QStringLiteral("#eaecf2")
                           << QStringLiteral("#1d4e89");
    QTest::newRow("dark") << true << QStringLiteral("#1e2530") << QStringLiteral("#13171f")
                          << QStringLiteral("#4a71a1");
}

void TestShellLook::lightAndDarkFrames() {
    QFETCH(bool, dark);
    QFETCH(QString, card);
    QFETCH(QString, background);
    QFETCH(QString, accent);
    ShellFixture shell;
    storeTenContrats(shell);
    if (dark)
        shell.memory.put(store::keys::theme, QStringLiteral("dark"));
    app::MainWindow& window = shell.start();
    QCOMPARE(window.manager().count(), 10);
    const QImage frame = frameOf(window, dark ? "shell-dark" : "shell-light");
    QCOMPARE(frame.size(), QSize(1500, 940) * frame.devicePixelRatio());

    // Header and tab bar on the card colour, each with its bottom border; the rest background.
    QCOMPARE(frame.pixelColor(760, 26).name(), card);
    // In the bar's right padding: ten tabs after the tools reach the clean-up button close by.
    QCOMPARE(frame.pixelColor(1494, 52 + 22).name(), card);
    QVERIFY(frame.pixelColor(760, 51) != frame.pixelColor(760, 50));
    QVERIFY(frame.pixelColor(1460, 95) != frame.pixelColor(1460, 94));
    QCOMPARE(frame.pixelColor(760, 600).name(), background);

    // The brand dot in the accent colour, 18 px from the left, centred in the header.
    const QWidget* dot = shell.find<QWidget>("brandDot");
    const QPoint dotCentre = dot->mapTo(&window, dot->rect().center());
    QCOMPARE(dotCentre.x(), 18 + 3);
    QCOMPARE(dotCentre.y(), 26 - 1);
    QCOMPARE(frame.pixelColor(dotCentre + QPoint(1, 1)).name(), accent);

    // The highlight sits under the active tab, drawn in the accent tint.
    auto* tabs = shell.find<ui::WorkspaceTabs>("workspaceTabs");
    const ui::WorkspaceTab* active = tabs->tab(QStringLiteral("ws_4"));
    QVERIFY(active->isActive());
    QCOMPARE(tabs->highlight()->target(), active->geometry());
    QCOMPARE(active->mapTo(&window, QPoint(0, 0)).y(), 52 + (44 - 30) / 2);
    const QColor tint = frame.pixelColor(active->mapTo(&window, QPoint(active->width() - 30, 4)));
    QColor expected = window.appearance().color(Token::Card);
    const QColor accentBg = window.appearance().color(Token::AccentBg);
    const qreal a = accentBg.alphaF();
    expected.setRgbF(expected.redF() * (1 - a) + accentBg.redF() * a,
                     expected.greenF() * (1 - a) + accentBg.greenF() * a,
                     expected.blueF() * (1 - a) + accentBg.blueF() * a);
    QVERIFY2(qAbs(tint.red() - expected.red()) <= 2 && qAbs(tint.blue() - expected.blue()) <= 2,
             qPrintable(tint.name() + QStringLiteral(" vs ") + expected.name()));
    // Base text 15 px; the tabs 12.5 px.
    QCOMPARE(QFontInfo(shell.find<QLabel>("brandName")->font()).pixelSize(), 15);
    QCOMPARE(active->labelFont().pointSizeF() * active->logicalDpiY() / 72.0, 12.5);
    // Ten cases: "+" drawn faint.
    QVERIFY(tabs->addButton()->isDimmed());
}

void TestShellLook::confirmationDimsTheScreen() {
    ShellFixture shell;
    storeTenContrats(shell);
    shell.memory.put(store::keys::accent, QStringLiteral(" Pride "));
    app::MainWindow& window = shell.start();
    QVERIFY(window.appearance().prideActive());
    window.confirmStore().demander(ui::cleanupConfirmation(2, 1), [](bool) {});
    const QImage frame = frameOf(window, "shell-confirm-pride");

    // Black at 45 % over the light background.
    const QColor behind = frame.pixelColor(760, 900);
    QVERIFY(qAbs(behind.red() - 0xea * 0.55) <= 1.0);
    QVERIFY(qAbs(behind.blue() - 0xf2 * 0.55) <= 1.0);
    const QWidget* card =
        shell.find<QWidget>("confirmDialog")->findChild<QWidget*>(QStringLiteral("dialogCard"));
    QCOMPARE(card->width(), 400);
    QCOMPARE(
        QFontInfo(card->findChild<QLabel*>(QStringLiteral("dialogMessage"))->font()).pixelSize(),
        15);
    const QPoint inside = card->mapTo(&window, QPoint(200, 8));
    QCOMPARE(frame.pixelColor(inside).name(), QStringLiteral("#ffffff"));
    // The destructive button stays red; in the multicoloured mode the others take their own
    // colours, the dialog's buttons included.
    auto* accept = shell.find<QPushButton>("confirmAccept");
    const QPoint acceptPoint = accept->mapTo(&window, QPoint(6, accept->height() / 2));
    QCOMPARE(frame.pixelColor(acceptPoint).name(), QStringLiteral("#ef4444"));
    QVERIFY(ui::PrideMarker::colourOf(shell.find<QPushButton>("confirmCancel")));
}

void TestShellLook::focusRingOnlyFromTheKeyboard_data() {
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

void TestShellLook::focusRingOnlyFromTheKeyboard() {
    QFETCH(bool, dark);
    ShellFixture shell;
    if (dark)
        shell.memory.put(store::keys::theme, QStringLiteral("dark"));
    app::MainWindow& window = startWithOneWorkspace(shell);
    ui::FocusRing& ring = window.focusRing();
    const QColor accent = window.appearance().color(Token::Accent);

    // Tab onto the mode button: ringed, in the accent colour, inside its edges.
    shell.find<QWidget>("champDateEffet")->setFocus(Qt::MouseFocusReason);
    auto* moto = shell.find<QPushButton>("boutonMoto");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), moto);
    QCOMPARE(ring.target(), moto);
    QVERIFY(testing::named<QWidget>(window, "focusRing")->isVisible());
    QCOMPARE(testing::named<QWidget>(window, "focusRing")->geometry(), moto->rect());
    QImage frame = frameOf(window, dark ? "focus-ring-dark" : "focus-ring-light");
    QCOMPARE(frame.pixelColor(moto->mapTo(&window, QPoint(1, moto->height() / 2))), accent);

    // A click gives the focus without a ring, and leaves no focus box of the style.
    QTest::mouseClick(moto, Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), moto);
    QVERIFY(!ring.target());
    QVERIFY(!testing::named<QWidget>(window, "focusRing")->isVisible());
    frame = frameOf(window, dark ? "focus-clicked-dark" : "focus-clicked-light");
    QVERIFY(frame.pixelColor(moto->mapTo(&window, QPoint(1, moto->height() / 2))) != accent);

    // The menu's first item reached by a click on the actions button: no ring; by the
    // keyboard: a ring.
    auto* actions = shell.find<QPushButton>("boutonActions");
    QTest::mouseClick(actions, Qt::LeftButton);
    ui::ActionsMenu* menu = window.findChild<ui::ActionsMenu*>();
    QVERIFY(menu && menu->isOpen());
    QPushButton* firstItem =
        menu->versionsButton()->isEnabled() ? menu->versionsButton() : menu->clearButton();
    QCOMPARE(QApplication::focusWidget(), firstItem);
    QVERIFY(!ring.target());
    QTest::keyClick(firstItem, Qt::Key_Escape);
    QVERIFY(!menu->isOpen());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QVERIFY(menu->isOpen());
    QCOMPARE(ring.target(), firstItem);
    frameOf(window, dark ? "focus-menu-dark" : "focus-menu-light");
}

void TestShellLook::everyButtonTakesItsOwnColour() {
    ShellFixture shell;
    shell.memory.put(store::keys::accent, QStringLiteral("pride"));
    app::MainWindow& window = shell.start();
    // Two cases, so that the clean-up button shows; the second with a reference and its table.
    window.manager().wsAdd();
    window.manager().loadByRef(window.manager().activeWs(), QStringLiteral("AB123"));
    QVERIFY(window.appearance().prideActive());
    const QImage frame = frameOf(window, "shell-pride");
    const QColor card = window.appearance().color(Token::Card);
    // At rest, each button shows its own colour: its frame (the accent border), or its tint
    // when it is drawn on the accent tint (the period type).
    struct Shown {
        const char* name;
        qreal alpha;
    };
    const Shown buttons[] = {{"themeToggle", 0.3},     {"settingsButton", 0.3},
                             {"newWorkspace", 0.3},    {"cleanWorkspaces", 0.3},
                             {"boutonMoto", 0.3},      {"boutonActions", 0.3},
                             {"periodesEtendre", 0.3}, {"periodeType", 0.1}};
    for (const Shown& shown : buttons) {
        // The shown case's panel: each open case keeps its own.
        QWidget* button = window.findChild<QWidget*>(QLatin1String(shown.name));
        if (QWidget* inPanel =
                window.content().panel()->findChild<QWidget*>(QLatin1String(shown.name)))
            button = inPanel;
        QVERIFY2(button, shown.name);
        const std::optional<QColor> own = ui::PrideMarker::colourOf(button);
        QVERIFY2(own, shown.name);
        const QImage drawn =
            frame.copy(QRect(button->mapTo(&window, QPoint(0, 0)), button->size()));
        QVERIFY2(shows(drawn, blend(*own, shown.alpha, card)), shown.name);
    }
}

void TestShellLook::headerCardWrapsAtTheMinimumWidth_data() {
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

void TestShellLook::headerCardWrapsAtTheMinimumWidth() {
    QFETCH(bool, dark);
    ShellFixture shell;
    if (dark)
        shell.memory.put(store::keys::theme, QStringLiteral("dark"));
    app::MainWindow& window = shell.start();
    window.resize(window.minimumSize());
    // A company with a long name beside the fields: the card needs two lines.
    shell.memory.stores().config().saveModule(
        "ravelune",
        Json{{"produits",
              Json::array({Json{
                  {"code", "P"},
                  {"label", "Mutuelle des Artisans et Commerçants — Automobile Tous Risques Plus"},
                  {"prefixes", Json::array({"AB"})}}})}});
    window.manager().loadByRef(window.manager().activeWs(), QStringLiteral("AB123"));
    QCoreApplication::processEvents();
    frameOf(window, dark ? "header-minimum-dark" : "header-minimum-light");

    auto* card = shell.find<QWidget>("enteteDossier");
    // Every label whole, every control inside the card, the status below the fields.
    for (QLabel* label : card->findChildren<QLabel*>()) {
        if (!label->isVisible())
            continue;
        const int textWidth = label->fontMetrics().horizontalAdvance(label->text());
        QVERIFY2(label->width() >= textWidth, qPrintable(label->text()));
    }
    const QRect inside = card->rect().adjusted(1, 1, -1, -1);
    for (const char* name : {"champReference", "champDateEffet", "boutonMoto", "valeurCompagnie",
                             "etatSauvegarde", "boutonActions"}) {
        const QWidget* item = card->findChild<QWidget*>(QLatin1String(name));
        QVERIFY2(inside.contains(QRect(item->mapTo(card, QPoint(0, 0)), item->size())), name);
    }
    const QWidget* reference = card->findChild<QWidget*>(QStringLiteral("champReference"));
    const QWidget* actions = card->findChild<QWidget*>(QStringLiteral("boutonActions"));
    QVERIFY(actions->mapTo(card, QPoint(0, 0)).y() >
            reference->mapTo(card, QPoint(0, reference->height())).y());
}

QTEST_MAIN(TestShellLook)
#include "tst_shell_look.moc"
