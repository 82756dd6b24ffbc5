// "Versions précédentes…" from the keyboard, and its look in light and dark mode.
#include "WorkspacePanelFixture.h"
#include "rules/CorrectionsCles.h"
#include "rules/PeriodesLignes.h"
#include "store/VersionKeeping.h"
#include "store/WorkspaceData.h"
#include "ui/common/ConfirmDialog.h"
#include "ui/workspace/VersionsDialog.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>

using namespace ravelune;
using namespace ravelune::testing;
using store::SaveState;

namespace {

namespace k = rules::correctionKeys;

// Only the two dates differ between rows. The other keys are present but blank, so a row has its
// full set of fields and two rows can differ in nothing but their dates.
Json periode(const char* debut, const char* fin) {
    return Json{{rules::periodes::TYPE, "auto"}, {rules::periodes::DEBUT, debut},
                {rules::periodes::FIN, fin},     {rules::periodes::INDICATIF, ""},
                {rules::periodes::ECHEANCE, ""}, {rules::periodes::IMMAT, ""}};
}

// Saved under $RAVELUNE_GRAB_DIR when it is set, to be looked at.
void grab(QWidget& widget, const QString& name) {
    // An ordinary run leaves the variable unset and writes no picture. QVERIFY in a helper returns
    // from the helper only: a failed save is recorded, but the calling test runs on to its next
    // line.
    const QString dir = qEnvironmentVariable("RAVELUNE_GRAB_DIR");
    if (!dir.isEmpty())
        QVERIFY(widget.grab().save(dir + u'/' + name + u".png"));
}

// A case edited in three pauses: a name, then periods and a claim, then a coefficient.
store::WorkspaceRecord* editedWorkspace(WorkspacePanelFixture& f) {
    // Four edits leave three kept versions, because each edit keeps the state that stood before
    // it: the name alone, then the periods and the claim, then the coefficient. The fourth edit, a
    // comment, exists in the current state only.
    store::WorkspaceRecord* ws = f.workspaceWithRef(QStringLiteral("810MIA4521"));
    auto edit = [&](const std::function<void(Json&)>& change) {
        // The clock moves before the change, so the state left by the previous edit has been at
        // rest for a whole pause when markDirty reports the new one. Advancing afterwards would
        // leave the last state at rest too.
        f.timers().advance(store::versionKeeping::kPauseMs);
        change(ws->data);
        f.manager().markDirty(ws);
    };
    edit([](Json& data) {
        data[store::workspaceKeys::corrections][k::nomSouscripteur] = "Dupont-Lefèvre Hélène";
    });
    // Periods and claim change in one edit so that they fall into the same version, whose line of
    // changes must then name both.
    edit([](Json& data) {
        data[store::workspaceKeys::periodes] =
            Json::array({periode("01/01/2020", "31/12/2021"), periode("01/01/2022", "31/12/2023")});
        data[store::workspaceKeys::corrections][k::sinistresSaisis] =
            Json::array({Json{{rules::correctionKeys::sinistre::type, "Bris de glace"},
                              {rules::correctionKeys::sinistre::date, "10/06/2023"}}});
    });
    edit([](Json& data) { data[store::workspaceKeys::corrections][k::crmDeclare] = "0.85"; });
    // This edit pushes the coefficient into a kept version. Its text also serves as a marker:
    // while it is still in the data, no older version has been restored.
    edit([](Json& data) { data[store::workspaceKeys::commentaire] = "Relevé reçu"; });
    return ws;
}

// The dialog is a child of the fixture's window, which is how the tests later see that it has
// gone. open() returns at once, so the test can go on sending keys.
ui::VersionsDialog* openVersions(WorkspacePanelFixture& f, store::WorkspaceRecord* ws) {
    auto* dialog = new ui::VersionsDialog(f.appearance(), f.manager(), ws->id, &f.window());
    dialog->open();
    return dialog;
}

// Row 0 is the newest version. The row must exist and the label must carry that object name, since
// neither pointer is checked here.
QString line(ui::VersionsDialog* dialog, int row, const char* name) {
    QWidget* entry =
        testing::named<QListWidget>(*dialog, "versionsList")
            ->itemWidget(testing::named<QListWidget>(*dialog, "versionsList")->item(row));
    return entry->findChild<QLabel*>(QString::fromLatin1(name))->text();
}

} // namespace

class TestVersionsDialog : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Test mode sends the standard paths to separate test folders, so a run does not touch the
    // user's own data. It must be set before the first fixture is built.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Each entry says what the version holds and what changed since the one before.
    void entriesTellTheVersionsApart() {
        WorkspacePanelFixture f;
        store::WorkspaceRecord* ws = editedWorkspace(f);
        ui::VersionsDialog* dialog = openVersions(f, ws);
        QCOMPARE(testing::named<QListWidget>(*dialog, "versionsList")->count(), 3);
        QCOMPARE(line(dialog, 0, "versionContent"),
                 QStringLiteral("Dupont-Lefèvre Hélène · 2 périodes · 1 sinistre · CRM 0,85"));
        // Each line compares a version with the next older one, one row further down. Row 0
        // differs from row 1 by the coefficient alone; row 1 differs from row 2 by the claim and
        // the two periods.
        QCOMPARE(line(dialog, 0, "versionChanges"), QStringLiteral("Depuis la précédente : CRM"));
        QCOMPARE(line(dialog, 1, "versionChanges"),
                 QStringLiteral("Depuis la précédente : 1 sinistre, 2 périodes"));
        // The last row has no older version to compare with, so it says that it is the oldest
        // instead of listing changes.
        QCOMPARE(line(dialog, 2, "versionChanges"), QStringLiteral("Plus ancienne version gardée"));
        QCOMPARE(line(dialog, 2, "versionContent"),
                 QStringLiteral("Dupont-Lefèvre Hélène · aucune période · aucun sinistre"));
        QVERIFY2(line(dialog, 2, "versionTitle").endsWith(QStringLiteral(" · version 0")),
                 qPrintable(line(dialog, 2, "versionTitle")));
    }

    // A version kept for a reason the broker must know says which, in the title.
    void titleTellsWhyAVersionWasKept_data() {
        // Two reasons add words after the version number; "pause" and "return" add none. As the
        // test looks at the end of the title, the last two rows also prove that nothing follows
        // the number.
        QTest::addColumn<QString>("because");
        QTest::addColumn<QString>("ending");
        QTest::newRow("autre fenêtre") << "other_window"
                                       << " · version 4 · autre fenêtre";
        QTest::newRow("import") << "import"
                                << " · version 4 · avant l'import d'un relevé";
        QTest::newRow("pause") << "pause"
                               << " · version 4";
        QTest::newRow("reprise") << "return"
                                 << " · version 4";
    }
    void titleTellsWhyAVersionWasKept() {
        QFETCH(QString, because);
        QFETCH(QString, ending);
        Json record =
            Json::parse(R"({"data":{},"version":4,"updated_at":"2026-06-10T10:00:00.000Z"})");
        record["kept_because"] = because.toStdString();
        // Only the end is compared, which leaves out the date that the title begins with. The null
        // second argument stands for having no previous version.
        const QString title = ui::keptVersionLines(record, nullptr).title;
        QVERIFY2(title.endsWith(ending), qPrintable(title));
    }

    // Another window's record says so; a record without a readable time or version says that.
    void linesOfOddRecords() {
        const Json other = Json::parse(
            R"({"data":{},"version":4,"updated_at":"2026-06-10T10:00:00.000Z","kept_because":"other_window"})");
        QVERIFY(
            ui::keptVersionLines(other, nullptr).title.endsWith(u" · version 4 · autre fenêtre"));
        // Three fields have the wrong form: data is a list, version is text and the time is a
        // word. The text "4" is not read as a number, hence the question mark in the title.
        const Json odd = Json::parse(R"({"data":[],"version":"4","updated_at":"hier"})");
        const ui::KeptVersionLines lines = ui::keptVersionLines(odd, &other);
        QCOMPARE(lines.title, QStringLiteral("Date inconnue · version ?"));
        // The previous record holds an empty object and this one an empty list; neither has any
        // content to tell apart, so no difference is reported.
        QCOMPARE(lines.changes, QStringLiteral("Sans différence avec la précédente"));
    }

    // Arrows move, Enter asks and Enter again restores; Escape in the question goes back to
    // the list, Escape in the list closes.
    void keyboard() {
        WorkspacePanelFixture f;
        store::WorkspaceRecord* ws = editedWorkspace(f);
        ui::VersionsDialog* dialog = openVersions(f, ws);
        QListWidget* list = testing::named<QListWidget>(*dialog, "versionsList");
        QCOMPARE(QApplication::focusWidget(), list);
        QCOMPARE(list->currentRow(), 0);
        // From row 0 the keys lead to 1, 2 and back to 1. Row 1 is the version with the periods
        // but without the coefficient, which the checks after the restore rely on.
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Up);
        QCOMPARE(list->currentRow(), 1);

        QTest::keyClick(list, Qt::Key_Return);
        ui::ConfirmDialog* question = f.find<ui::ConfirmDialog>("versionsConfirmation");
        QVERIFY(question->isVisible());
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("confirmAccept"));
        // Escape goes to the focused button of the question and must close that alone: the list
        // stays open with the focus, and the comment of the current state is untouched.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!question->isVisible());
        QVERIFY(dialog->isVisible());
        QCOMPARE(QApplication::focusWidget(), list);
        QVERIFY(ws->data[store::workspaceKeys::commentaire] == Json("Relevé reçu"));

        // The first Return opens the question and moves the focus to its accept button, so the
        // second has to go to whatever has the focus by then, not to the list.
        QTest::keyClick(list, Qt::Key_Return);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_VERIFY(!f.window().findChild<ui::VersionsDialog*>());
        QCOMPARE(ws->saveState, SaveState::Saved);
        QVERIFY(ws->data[store::workspaceKeys::corrections][k::nomSouscripteur] ==
                Json("Dupont-Lefèvre Hélène"));
        // The coefficient came one edit after the restored version. The key must be absent, which
        // shows that the restore replaces the data and does not merge the old values into the new.
        QVERIFY(!ws->data[store::workspaceKeys::corrections].contains(k::crmDeclare));
        QCOMPARE(int(ws->data[store::workspaceKeys::periodes].size()), 2);

        dialog = openVersions(f, ws);
        QTest::keyClick(testing::named<QListWidget>(*dialog, "versionsList"), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("versionsClose"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(),
                 testing::named<QPushButton>(*dialog, "versionsRestore"));
        // Two steps back from the restore button pass the close button and end on the list, the
        // reverse of the two Tabs above.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), testing::named<QListWidget>(*dialog, "versionsList"));
        QTest::keyClick(testing::named<QListWidget>(*dialog, "versionsList"), Qt::Key_Escape);
        QTRY_VERIFY(!f.window().findChild<ui::VersionsDialog*>());
    }

    void look_data() {
        QTest::addColumn<bool>("dark");
        QTest::newRow("clair") << false;
        QTest::newRow("sombre") << true;
    }
    void look() {
        QFETCH(bool, dark);
        WorkspacePanelFixture f;
        // The fixture's mode is compared first because toggle() only flips it; an unconditional
        // call could give the wrong look.
        if (dark != f.appearance().isDark())
            f.appearance().toggle();
        store::WorkspaceRecord* ws = editedWorkspace(f);
        ui::VersionsDialog* dialog = openVersions(f, ws);
        QTest::keyClick(testing::named<QListWidget>(*dialog, "versionsList"), Qt::Key_Down);
        // Every line of an entry shows whole.
        QWidget* entry =
            testing::named<QListWidget>(*dialog, "versionsList")
                ->itemWidget(testing::named<QListWidget>(*dialog, "versionsList")->item(1));
        // heightForWidth is the height the wrapped lines need at the entry's present width. A
        // smaller entry would cut off its last line; the message gives the three numbers.
        QVERIFY2(entry->height() >= entry->heightForWidth(entry->width()),
                 qPrintable(QStringLiteral("%1 < %2 at %3")
                                .arg(entry->height())
                                .arg(entry->heightForWidth(entry->width()))
                                .arg(entry->width())));
        // Guards the check above against an entry squeezed into a narrow column, where tall
        // wrapped text could still fit its height.
        QVERIFY(entry->width() > 300);
        grab(f.window(),
             dark ? QStringLiteral("versions_sombre") : QStringLiteral("versions_clair"));
        QTest::keyClick(testing::named<QListWidget>(*dialog, "versionsList"), Qt::Key_Return);
        grab(f.window(), dark ? QStringLiteral("versions_question_sombre")
                              : QStringLiteral("versions_question_clair"));
    }
};

QTEST_MAIN(TestVersionsDialog)
#include "tst_versions_dialog.moc"
