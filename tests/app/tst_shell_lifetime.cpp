// The window goes away while a field of a case panel is being edited: the field commits while
// every service still lives, and nothing touches a service after it is gone (run under the
// address sanitizer by the test script).
#include "ShellFixture.h"
#include "rules/CorrectionsCles.h"
#include "rules/FormatsFR.h"
#include "rules/PeriodesLignes.h"
#include "session/WorkspaceManager.h"
#include "store/ContratStore.h"
#include "store/StoreKeys.h"
#include "store/WorkspaceData.h"
#include "ui/timeline/PeriodeRow.h"
#include "ui/timeline/PeriodesTable.h"

#include <QLineEdit>
#include <QTest>
#include <QTextEdit>

using namespace ravelune;
using testing::ShellFixture;

class TestShellLifetime : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void editedFieldCommitsAsTheWindowGoes_data();
    void editedFieldCommitsAsTheWindowGoes();
};

namespace {

// Gives the "data" part of the case stored under `ref`, or a null Json when there is no record or
// it has no such part.
Json savedWorkspace(ShellFixture& shell, const char* ref) {
    const auto record = shell.memory.stores().contrats().getContrat(QStringLiteral("local"),
                                                                    QString::fromLatin1(ref));
    return record ? record->value("data", Json()) : Json();
}

} // namespace

void TestShellLifetime::editedFieldCommitsAsTheWindowGoes_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("closedFirst");
    const struct {
        const char* field;
        const char* typed;
    } fields[] = {
        {"champReference", "CD2"},      {"champDateEffet", "01/02/2025"},
        {"debut", "01/01/2020"},        {"zoneCommentaire", "rappel client"},
        {"nom_souscripteur", "Dupont"},
    };
    // Each field yields two rows, so five fields give ten runs: one closes the window before
    // destroying it, the other destroys it directly.
    for (const auto& [field, typed] : fields) {
        QTest::addRow("%s, window closed", field) << field << typed << true;
        QTest::addRow("%s, window deleted", field) << field << typed << false;
    }
}

void TestShellLifetime::editedFieldCommitsAsTheWindowGoes() {
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(bool, closedFirst);
    ShellFixture shell;
    // The case is seeded with a null date and an empty comment, so a value found there at the end
    // can only have come from the typing.
    shell.memory.stores().contrats().saveContrat(
        QStringLiteral("local"), QStringLiteral("AB1"),
        Json{{"dateEffet", nullptr}, {"motoMode", false}, {store::workspaceKeys::commentaire, ""}},
        std::nullopt);
    app::MainWindow& window = shell.start();
    store::WorkspaceManager& manager = window.manager();
    manager.loadByRef(manager.activeWs(), QStringLiteral("AB1"));
    window.activateWindow();
    // A widget gets keyboard focus only in an active window, so this wait has to come before
    // setFocus() and the hasFocus() check.
    QVERIFY(QTest::qWaitForWindowActive(&window));

    // A period row makes its fields when they are first needed.
    auto* table = window.findChild<ui::PeriodesTable*>();
    QVERIFY(table);
    QWidget* editor = field == QLatin1String("debut")
                          ? table->row(0)->field(rules::periodes::Champ::Debut)
                          : window.findChild<QWidget*>(field);
    QVERIFY(editor);
    editor->setFocus();
    QVERIFY(editor->hasFocus());
    // Selecting everything makes the typed text replace the old content: the reference AB1 becomes
    // CD2 and not a mix of both. The comment zone is no QLineEdit and skips this, but it starts
    // out empty.
    if (auto* line = qobject_cast<QLineEdit*>(editor))
        line->selectAll();
    QTest::keyClicks(editor, typed);

    // No Enter key or explicit focus change is sent after the typing, so the commit has to come
    // from the window closing or being destroyed.
    if (closedFirst)
        window.close();
    // Destroys the window, after which `window`, `manager` and `editor` must not be used. The
    // checks below read only `shell.memory`, which belongs to the fixture and outlives the window.
    shell.window.reset();

    // What was typed reached the store as the window went.
    const Json data = savedWorkspace(shell, "AB1");
    // The new reference is looked for in the stored list of open workspaces, not in the record
    // read under AB1. The match is on raw text, so it relies on the JSON being written without a
    // space after the colon.
    if (field == QLatin1String("champReference")) {
        const auto list = shell.memory.stored(store::keys::workspaces);
        QVERIFY(list && list->contains(QStringLiteral("\"ref\":\"CD2\"")));
    } else if (field == QLatin1String("champDateEffet")) {
        // Checks only that the seeded null has become a string; the stored form of the date is not
        // compared with what was typed.
        QVERIFY(data.value("dateEffet", Json()).is_string());
    } else if (field == QLatin1String("debut")) {
        // The period's start is expected in the first period exactly as typed, 01/01/2020, with no
        // change of date format.
        QCOMPARE(
            QString::fromStdString(
                data[store::workspaceKeys::periodes][0][rules::periodes::DEBUT].get<std::string>()),
            typed);
    } else if (field == QLatin1String("nom_souscripteur")) {
        QCOMPARE(QString::fromStdString(
                     data[store::workspaceKeys::corrections][rules::correctionKeys::nomSouscripteur]
                         .get<std::string>()),
                 typed);
    } else {
        QCOMPARE(QString::fromStdString(data[store::workspaceKeys::commentaire].get<std::string>()),
                 typed);
    }
}

QTEST_MAIN(TestShellLifetime)
#include "tst_shell_lifetime.moc"
