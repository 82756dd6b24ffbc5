/*
 * Checks the text of console lines by formatting messages under the launcher's pattern and
 * comparing the result, without printing through it. The pattern is installed once before the
 * tests, as it applies to the whole process, and the data rows then pair a category and a message
 * with the exact line expected. A separate test goes through the program's own category objects
 * and requires acceptable names with no two alike. That uniqueness is what lets the bracketed
 * prefix identify the source of a line.
 */
#include "app/Logging.h"
#include "host/Logging.h"
#include "session/Logging.h"
#include "store/Logging.h"
#include "ui/appearance/Logging.h"
#include "ui/workspace/Logging.h"
#include "update/Logging.h"

#include <QSet>
#include <QTest>

using namespace ravelune;

// A console line says which part of the program spoke: the pattern the launcher sets puts the
// category in brackets before the text, and each layer or area writes under a category of its
// own.
class TestConsoleLines : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void lineBeginsWithItsCategory_data();
    void lineBeginsWithItsCategory();
    void oneCategoryPerLayer();
};

namespace {

// The uniqueness test sees only what is listed here, so a new category has to be added to be
// covered.
QList<const QLoggingCategory*> programCategories() {
    return {&store::lcStore(),        &store::lcSession(), &update::lcUpdate(), &ui::lcAppearance(),
            &ui::lcWorkspaceScreen(), &app::lcApp(),       &host::lcHost()};
}

} // namespace

// A skip here skips the whole test class, since the expected lines hold only under the installed
// pattern.
void TestConsoleLines::initTestCase() {
    if (qEnvironmentVariableIsSet("QT_MESSAGE_PATTERN"))
        QSKIP("QT_MESSAGE_PATTERN is set: it wins over the program's pattern");
    host::installMessagePattern();
}

// Program categories are read from their objects while the expected lines spell the names out, so
// renaming a category makes its row fail.
void TestConsoleLines::lineBeginsWithItsCategory_data() {
    QTest::addColumn<QByteArray>("category");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("line");
    QTest::newRow("session") << QByteArray(store::lcSession().categoryName())
                             << QStringLiteral("save error — case: ws_3 | userId: local")
                             << QStringLiteral(
                                    "[antecedents] save error — case: ws_3 | userId: local");
    QTest::newRow("update")
        << QByteArray(update::lcUpdate().categoryName())
        << QStringLiteral("contrôle de mise à jour abandonné : manifest too large")
        << QStringLiteral("[maj] contrôle de mise à jour abandonné : manifest too large");
    QTest::newRow("store") << QByteArray(store::lcStore().categoryName())
                           << QStringLiteral("backup: stopped")
                           << QStringLiteral("[ravelune.store] backup: stopped");
    QTest::newRow("an area") << QByteArray(ui::lcWorkspaceScreen().categoryName())
                             << QStringLiteral("analysis sheet not written: x")
                             << QStringLiteral(
                                    "[ravelune.ui.workspace] analysis sheet not written: x");
    QTest::newRow("Qt's own") << QByteArray("qt.qpa.xcb")
                              << QStringLiteral("could not connect to display")
                              << QStringLiteral("[qt.qpa.xcb] could not connect to display");
    // Qt gives the name "default" to messages logged without a category; the pattern must then
    // leave out the brackets as well as the name.
    QTest::newRow("no category") << QByteArray("default") << QStringLiteral("plain")
                                 << QStringLiteral("plain");
}

void TestConsoleLines::lineBeginsWithItsCategory() {
    QFETCH(QByteArray, category);
    QFETCH(QString, message);
    QFETCH(QString, line);
    // The context keeps only the pointer to the category name, so the byte array has to stay alive
    // until the line is formatted.
    const QMessageLogContext context(__FILE__, __LINE__, Q_FUNC_INFO, category.constData());
    QCOMPARE(qFormatLogMessage(QtWarningMsg, context, message), line);
}

void TestConsoleLines::oneCategoryPerLayer() {
    QSet<QByteArray> names;
    for (const QLoggingCategory* category : programCategories()) {
        const QByteArray name(category->categoryName());
        // The workspace manager's and the self-update's keep the tags their lines have always
        // begun with; the others are named after their layer.
        QVERIFY2(name.startsWith("ravelune.") || name == "antecedents" || name == "maj",
                 name.constData());
        names.insert(name);
    }
    // The set drops duplicates: if two of the seven categories shared a name, it would hold six
    // and the comparison would fail.
    QCOMPARE(names.size(), programCategories().size());
}

QTEST_MAIN(TestConsoleLines)
#include "tst_console_lines.moc"
