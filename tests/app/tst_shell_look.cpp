#include "ShellFixture.h"
#include "store/WorkspaceManager.h"
#include "ui/appearance/Appearance.h"
#include "ui/appearance/IconButton.h"
#include "ui/appearance/PrideMarker.h"
#include "ui/workspace/CloseTexts.h"
#include "ui/workspace/ConfirmStore.h"
#include "ui/workspace/PillHighlight.h"
#include "ui/workspace/WorkspaceTab.h"
#include "ui/workspace/WorkspaceTabs.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>

using namespace ravelune;
using testing::ShellFixture;
using ui::Token;

namespace {

// Ten cases as a busy morning leaves them: a few references, the rest new.
void storeTenCases(ShellFixture& shell) {
    const qint64 now = shell.memory.clock().nowMs();
    Json cases = Json::array();
    const char* refs[] = {"AB-123-CD", "MOT-0042", "", "GH-456-JK", "",
                          "ZX-998-QA", "",         "", "",          "TT-404-NF"};
    for (int i = 0; i < 10; ++i) {
        const std::string id = "ws_" + std::to_string(i + 1);
        cases.push_back(ShellFixture::entry(id.c_str(), refs[i], now - (10 - i) * 60000));
    }
    shell.storeOpenCases(Json{{"counter", 10}, {"activeId", "ws_4"}, {"workspaces", cases}});
}

// The window as it shows on screen, optionally written to RAVELUNE_GRAB_DIR for a look.
QImage frameOf(QWidget& window, const char* name) {
    QCoreApplication::processEvents();
    const QImage frame = window.grab().toImage();
    const QString dir = qEnvironmentVariable("RAVELUNE_GRAB_DIR");
    if (!dir.isEmpty())
        frame.save(QDir(dir).filePath(QLatin1String(name) + QStringLiteral(".png")));
    return frame;
}

} // namespace

class TestShellLook : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void lightAndDarkFrames_data();
    void lightAndDarkFrames();
    void confirmationDimsTheScreen();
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
    storeTenCases(shell);
    if (dark)
        shell.memory.put(store::keys::theme, QStringLiteral("dark"));
    app::MainWindow& window = shell.start();
    QCOMPARE(window.manager().count(), 10);
    const QImage frame = frameOf(window, dark ? "shell-dark" : "shell-light");
    QCOMPARE(frame.size(), QSize(1500, 940) * frame.devicePixelRatio());

    // Header and tab bar on the card colour, each with its bottom border; the rest background.
    QCOMPARE(frame.pixelColor(760, 26).name(), card);
    QCOMPARE(frame.pixelColor(1460, 52 + 22).name(), card);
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
    QCOMPARE(active->font().pointSizeF() * active->logicalDpiY() / 72.0, 12.5);
    // Ten cases: "+" drawn faint.
    QVERIFY(tabs->addButton()->isDimmed());
}

void TestShellLook::confirmationDimsTheScreen() {
    ShellFixture shell;
    storeTenCases(shell);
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

QTEST_MAIN(TestShellLook)
#include "tst_shell_look.moc"
