/*
 * Checks how the program starts and what it carries built in. The executable has two roles, chosen
 * in main by kLaunchVariable: the real launcher or the tests. The start-up tests run the program
 * in separate processes with a prepared environment, then judge it by its exit status, its
 * standard error and, for two starts at once, the store left on disk. The remaining tests stay in
 * the test process and examine the embedded font and licence, the fonts that the window's widgets
 * end up with, and the icon.
 */
#include "MemoryStores.h"
#include "NamedChild.h"
#include "ProgramRun.h"
#include "app/MainWindow.h"
#include "host/Launcher.h"
#include "rules/Json.h"
#include "session/WorkspaceManager.h"
#include "store/LocalStores.h"
#include "store/StoreKeys.h"
#include "ui/appearance/InterfaceFont.h"
#include "ui/tools/ToolPanelCrm.h"
#include "ui/tools/ToolsBar.h"
#include "ui/workspace/WorkspaceTab.h"
#include "ui/workspace/WorkspaceTabs.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace ravelune;
using namespace ravelune::testing;

namespace {

// Serves both to seed the database before a start and to read it back afterwards, so it has to
// name the same file as the started program uses under that data home.
QString storePath(const QString& dataHome) {
    return dataHome + QStringLiteral("/fr.velmar.ostrel/ravelune.sqlite3");
}

// How much ink a text leaves, black on white: grows with the weight of its outlines.
qint64 inkOf(const QFont& font, const QString& text) {
    // One byte per pixel, so the sum below can read each scan line directly.
    QImage image(600, 80, QImage::Format_Grayscale8);
    // A new QImage holds uninitialised memory; without the fill, stray bytes would count as ink.
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(image.rect(), Qt::AlignCenter, text);
    // Painting has to be finished before the pixels are read.
    painter.end();
    qint64 ink = 0;
    for (int y = 0; y < image.height(); ++y) {
        const uchar* line = image.constScanLine(y);
        // Stops at the width, not at the line's byte length, which may include padding. White
        // (255) adds 0, black (0) adds 255, and an antialiased grey of 200 adds 55.
        for (int x = 0; x < image.width(); ++x)
            ink += 255 - line[x];
    }
    return ink;
}

} // namespace

class TestLaunch : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void noDisplayIsAStartupFailure();
    void storeThatCannotBeCreatedStillStarts();
    void twoStartsShareOneStore();
    void builtInFontAndLicence();
    // Qt Test pairs this slot with the test by its _data suffix and runs the test once for each
    // row.
    void builtInFontWeightsReachTheWidgets_data();
    void builtInFontWeightsReachTheWidgets();
    void builtInIcon();
};

void TestLaunch::noDisplayIsAStartupFailure() {
    QTemporaryDir home;
    QProcessEnvironment env = environmentFor(home.path());
    // Forces X11 onto a display number where no server is expected, and drops the Wayland variable
    // so that the desktop running the tests offers no other way in.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("DISPLAY"), QStringLiteral(":4242"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    const Run run = finish(startProgram(env, this));
    QCOMPARE(run.exit, QProcess::NormalExit);
    // A normal exit with 101 is a reported failure; a crash would already have failed the check
    // above.
    QCOMPARE(run.status, 101);
    QVERIFY2(run.stderrText.contains(QStringLiteral("erreur au lancement de Ravelune: ")),
             qPrintable(run.stderrText));
    // The reason follows on the same line.
    const QString line =
        run.stderrText.section(QStringLiteral("erreur au lancement de Ravelune: "), 1)
            .section(QLatin1Char('\n'), 0, 0);
    QVERIFY(!line.trimmed().isEmpty());
    // The start-up line belongs to a window that was painted, which must not have happened here.
    QVERIFY(!run.stderrText.contains(QStringLiteral("ravelune-startup")));
}

// The window opens anyway (its banner says that nothing can be saved): the user can still work.
void TestLaunch::storeThatCannotBeCreatedStillStarts() {
    QTemporaryDir home;
    // The data folder is taken by a plain file: no database can be made under it.
    const QString blocked = home.filePath(QStringLiteral("data"));
    // Opening for writing is enough to create the file; it stays empty.
    QFile file(blocked);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    const Run run = finish(startProgram(environmentFor(blocked), this));
    QCOMPARE(run.exit, QProcess::NormalExit);
    // Unlike a missing display, which ends with 101, a store that cannot be created leaves the
    // exit status at 0.
    QCOMPARE(run.status, 0);
    QVERIFY2(run.stderrText.contains(QStringLiteral("ravelune-startup painted-at-ms=")),
             qPrintable(run.stderrText));
    QVERIFY(!run.stderrText.contains(QStringLiteral("erreur au lancement")));
}

void TestLaunch::twoStartsShareOneStore() {
    QTemporaryDir home;
    const QString data = home.filePath(QStringLiteral("data"));
    {
        // An earlier run left one open case, "ws_7".
        auto stores =
            std::make_unique<store::LocalStores>(store::LocalStores::openSqlite(storePath(data)));
        // The stores go out of scope with this block, before either program starts. The counter
        // and the id both carry 7, so a list begun afresh would be told apart by the checks at the
        // end.
        stores->kv().set(store::keys::workspaces,
                         R"({"counter":7,"activeId":"ws_7","workspaces":[{"id":"ws_7",)"
                         R"("label":"Nouveau","ref":"","lastActivated":0}]})");
    }
    // No single-instance guard: both windows open, at the same time, over the same store.
    QProcess* first = startProgram(environmentFor(data), this);
    // Started before the first is waited for, so that the two runs can overlap.
    QProcess* second = startProgram(environmentFor(data), this);
    const Run one = finish(first);
    const Run two = finish(second);
    for (const Run& run : {one, two}) {
        QCOMPARE(run.exit, QProcess::NormalExit);
        QCOMPARE(run.status, 0);
        QVERIFY2(run.stderrText.contains(QStringLiteral("ravelune-startup painted-at-ms=")),
                 qPrintable(run.stderrText));
    }
    // Both restored the stored case (neither started a list of its own) and wrote it back.
    auto stores =
        std::make_unique<store::LocalStores>(store::LocalStores::openSqlite(storePath(data)));
    const std::optional<Json> list = parseJson(*stores->kv().get(store::keys::workspaces));
    QVERIFY(list);
    QCOMPARE((*list)["activeId"].get<std::string>(), std::string("ws_7"));
    QCOMPARE((*list)["counter"].get<int>(), 7);
    // Two runs restoring the same case must still leave one entry, not one for each run.
    QCOMPARE((*list)["workspaces"].size(), std::size_t(1));
    QCOMPARE((*list)["workspaces"][0]["id"].get<std::string>(), std::string("ws_7"));
}

void TestLaunch::builtInFontAndLicence() {
    QCOMPARE(ui::registeredJakartaFamily(), QStringLiteral("Plus Jakarta Sans"));
    const QFont font = ui::interfaceFont(QLatin1String(ui::kJakartaFontKey));
    QCOMPARE(font.families().value(0), QStringLiteral("Plus Jakarta Sans"));
    QCOMPARE(font.pixelSize(), 15);
    // Every weight from 200 to 800 is drawn with outlines of its own: each one inks more than
    // the one before (a single file stretched to all weights would ink alike).
    const QStringList styles = {QStringLiteral("ExtraLight"), QStringLiteral("Light"),
                                QStringLiteral("Regular"),    QStringLiteral("Medium"),
                                QStringLiteral("SemiBold"),   QStringLiteral("Bold"),
                                QStringLiteral("ExtraBold")};
    qint64 lighter = 0;
    for (int step = 0; step < static_cast<int>(styles.size()); ++step) {
        QFont weighted = font;
        // The style names must stay in order of weight: step 0 gives 200 (ExtraLight), step 2
        // gives 400 (Regular), step 6 gives 800 (ExtraBold).
        weighted.setWeight(static_cast<QFont::Weight>(200 + 100 * step));
        // QFontInfo describes the font actually matched, not the one requested, so a fallback
        // family or a substituted weight shows up here.
        const QFontInfo shown(weighted);
        QCOMPARE(shown.family(), QStringLiteral("Plus Jakarta Sans"));
        QCOMPARE(shown.styleName(), styles[step]);
        const qint64 ink = inkOf(weighted, QStringLiteral("Référence Étendre"));
        // The text and pixel size stay the same, so only the weight changes the sum. Starting from
        // 0 also makes the first weight prove that it draws something.
        QVERIFY2(ink > lighter, qPrintable(styles[step]));
        lighter = ink;
    }

    QFile licence(QStringLiteral(":/fonts/plusjakartasans-OFL.txt"));
    QVERIFY(licence.open(QIODevice::ReadOnly));
    QVERIFY(licence.readAll().contains("SIL OPEN FONT LICENSE Version 1.1"));
}

void TestLaunch::builtInFontWeightsReachTheWidgets_data() {
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

void TestLaunch::builtInFontWeightsReachTheWidgets() {
    QFETCH(bool, dark);
    QStandardPaths::setTestModeEnabled(true);
    // Declared before the window, which uses its stores and timers, so that it is destroyed after
    // it. The settings are put in before the window is built.
    testing::MemoryStores memory;
    memory.put(store::keys::police, QStringLiteral("jakarta"));
    if (dark)
        memory.put(store::keys::theme, QStringLiteral("dark"));
    app::MainWindow window(memory.stores(), &memory.timers());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.manager().loadByRef(window.manager().activeWs(), QStringLiteral("AB123"));
    // Lets events already queued by the loading run before the widgets are examined.
    QCoreApplication::processEvents();
    // Optional: with the variable set, each row saves a picture of the window under its own file
    // name.
    if (const QString dir = qEnvironmentVariable("RAVELUNE_GRAB_DIR"); !dir.isEmpty())
        window.grab().save(QDir(dir).filePath(dark ? QStringLiteral("jakarta-dark.png")
                                                   : QStringLiteral("jakarta-light.png")));

    // The name, the field labels and the active tab in bold; the rest regular.
    const auto style = [&window](const char* name) {
        // A missing widget gives an empty style name, so the comparison fails instead of a null
        // pointer being followed.
        const QWidget* widget = window.findChild<QWidget*>(QLatin1String(name));
        return widget ? QFontInfo(widget->font()).styleName() : QString();
    };
    QCOMPARE(QFontInfo(window.findChild<QLabel*>(QStringLiteral("brandName"))->font()).family(),
             QStringLiteral("Plus Jakarta Sans"));
    QCOMPARE(style("brandName"), QStringLiteral("Bold"));
    QCOMPARE(style("brandVersion"), QStringLiteral("Regular"));
    const auto* tabs = window.findChild<ui::WorkspaceTabs*>(QStringLiteral("workspaceTabs"));
    const ui::WorkspaceTab* active = tabs->tab(window.manager().activeWsId());
    QCOMPARE(QFontInfo(active->labelFont()).styleName(), QStringLiteral("Bold"));
    // Stays false when no label has this text, so a missing label fails the test just as a regular
    // one does.
    bool boldLabel = false;
    for (const QLabel* label : window.findChildren<QLabel*>()) {
        if (label->text() == QStringLiteral("Date d'effet"))
            boldLabel = QFontInfo(label->font()).styleName() == QStringLiteral("Bold");
    }
    QVERIFY(boldLabel);
    // The quick tools keep the system font whatever the interface's.
    ui::ToolsBar& tools = *named<ui::ToolsBar>(window, "toolsBar");
    // The tool is opened before its panel is searched for the label.
    tools.open(ui::ToolsBar::Tool::Crm);
    const QLabel* floor = tools.crmPanel()->findChild<QLabel*>(QStringLiteral("crmVar"));
    QVERIFY(floor);
    QVERIFY(QFontInfo(floor->font()).family() != QStringLiteral("Plus Jakarta Sans"));
}

void TestLaunch::builtInIcon() {
    const QIcon icon(QStringLiteral(":/favicon.ico"));
    QVERIFY(!icon.isNull());
    QList<int> sides;
    for (const QSize& size : icon.availableSizes())
        sides << size.width();
    // Sorted so that the comparison does not depend on the order in which Qt lists the sizes. The
    // match is exact: a missing, extra or repeated size fails.
    std::sort(sides.begin(), sides.end());
    QCOMPARE(sides, (QList<int>{16, 24, 32, 48, 64, 256}));
    QCOMPARE(icon.pixmap(QSize(32, 32)).toImage().hasAlphaChannel(), true);
}

// The variable is tested before a QApplication exists, because a process can hold only one and the
// launcher must begin as in an ordinary run. The tests need theirs first, for fonts and widgets.
int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsSet(kLaunchVariable))
        return host::launch(argc, argv);
    QApplication application(argc, argv);
    TestLaunch test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_launch.moc"
