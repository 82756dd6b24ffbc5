/*
 * Moves a simulated pointer onto a button of a shown window and off it again, and checks that each
 * move makes the button paint at least once. Each data row names one button, which is looked up in
 * a fresh window before a helper drives the pointer and counts paints through an event filter. The
 * event loop runs after each move, because repaints are queued and would otherwise be missed by
 * the count.
 */
#include "ShellFixture.h"
#include "ui/tools/ToolButton.h"
#include "ui/tools/ToolsBar.h"

#include <QAbstractButton>
#include <QTest>

using namespace ravelune;
using testing::ShellFixture;
using Tool = ui::ToolsBar::Tool;

namespace {

// Counts the paint events a widget receives.
class PaintCounter final : public QObject {
public:
    // Qt drops the filter when the counter is destroyed, so a local counter stops observing at the
    // end of its scope.
    explicit PaintCounter(QWidget& widget) { widget.installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++count;
        // Returning false lets the event go on to the widget, so counting does not suppress the
        // paint.
        return false;
    }
};

// The paints `widget` receives while the pointer comes onto it and then leaves it.
std::pair<int, int> paintsOnHover(QWidget& window, QWidget& widget) {
    // Parks the pointer near the bottom right corner first, and lets the resulting events run
    // before counting starts, so that the next move is a real entry.
    QTest::mouseMove(&window, QPoint(window.width() - 2, window.height() - 2));
    QCoreApplication::processEvents();
    PaintCounter counter(widget);
    QTest::mouseMove(&widget, widget.rect().center());
    QCoreApplication::processEvents();
    // Reading and zeroing in one step keeps the paints of entering out of the count for leaving.
    const int onEntering = std::exchange(counter.count, 0);
    QTest::mouseMove(&window, QPoint(window.width() - 2, window.height() - 2));
    QCoreApplication::processEvents();
    return {onEntering, counter.count};
}

} // namespace

// The buttons that show the pointer over them repaint as it comes and goes.
class TestShellHover : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void buttonsRepaintAsThePointerComesAndGoes_data();
    void buttonsRepaintAsThePointerComesAndGoes();
};

void TestShellHover::buttonsRepaintAsThePointerComesAndGoes_data() {
    QTest::addColumn<QString>("button");
    // The empty name stands for the Calc tool button, which is fetched through the tools bar
    // instead of by object name.
    QTest::newRow("tool") << QString();
    QTest::newRow("light and dark") << QStringLiteral("themeToggle");
    QTest::newRow("settings") << QStringLiteral("settingsButton");
}

void TestShellHover::buttonsRepaintAsThePointerComesAndGoes() {
    QFETCH(QString, button);
    ShellFixture shell;
    app::MainWindow& window = shell.startWithWorkspaces(1, 0);
    QWidget* target = button.isEmpty()
                          ? static_cast<QWidget*>(testing::toolsOf(window).button(Tool::Calc))
                          : window.findChild<QAbstractButton*>(button);
    QVERIFY(target && target->isVisible());
    const auto [entering, leaving] = paintsOnHover(window, *target);
    QVERIFY(entering > 0);
    QVERIFY(leaving > 0);
}

QTEST_MAIN(TestShellHover)
#include "tst_shell_hover.moc"
