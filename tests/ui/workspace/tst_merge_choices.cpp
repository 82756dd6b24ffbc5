// Another workstation's save taken by an open case: the header says who and when; when both
// changed the same fields the panel shows both values side by side, chosen by the keyboard.
#include "WorkspacePanelFixture.h"
#include "session/MergeChoicesEditor.h"
#include "store/WorkspaceData.h"
#include "ui/workspace/MergeChoicesDialog.h"
#include "ui/workspace/SharingTexts.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace ravelune;
using namespace ravelune::testing;
using store::SaveState;
using store::workspaceKeys::commentaire;

namespace {

// Compares the two values as JSON text, so that a failure prints both. The expected value goes
// through Json first: "0.90" becomes a quoted text and differs from the number 0.90. Being a
// macro, it reports the line of the test and leaves the test itself on failure.
#define QCOMPARE_JSON(actual, expected)                                                            \
    QCOMPARE(QString::fromStdString((actual).dump()), QString::fromStdString(Json(expected).dump()))

// The reference shared by the open case and the save made elsewhere; the two meet only because it
// is the same.
const QString kRef = QStringLiteral("AB123");

// Saves a picture of the widget when RAVELUNE_GRAB_DIR names a directory. Without it no file is
// written, but the waiting events are still processed, so the tests take the same path either way.
void grab(QWidget& widget, const QString& name) {
    const QString dir = qEnvironmentVariable("RAVELUNE_GRAB_DIR");
    // The layouts follow the texts just shown, one level of widgets at a time.
    for (int level = 0; level < 4; ++level)
        QCoreApplication::processEvents();
    // The directory must exist, since save() does not create it. A failed QVERIFY here leaves only
    // this helper: the test is marked as failed but runs on.
    if (!dir.isEmpty())
        QVERIFY(widget.grab().save(dir + u'/' + name + u".png"));
}

// Another workstation ("marie") saves the case with these changes of its saved form.
void savedElsewhere(WorkspacePanelFixture& f, store::WorkspaceRecord* ws, const Json& changes) {
    // Starts from the saved form of this case, so that the two sides differ by the given changes
    // and not by members left out.
    Json theirs = savedFormOf(*ws);
    // Replaces whole top-level members. A change to "corrections" must therefore hold all that the
    // other side is to have there; nothing inside it is merged.
    for (const auto& [member, value] : changes.items())
        theirs[member] = value;
    // Writes straight to the store, past the manager, starting from the version this case knows.
    // The version number given back is needed for the announcement that follows.
    const int version = f.stores()
                            .contrats()
                            .saveContrat(QStringLiteral("local"), kRef, theirs, ws->_version)
                            .version;
    // The manager has not seen that write, so it is told by hand who made it, where and when. This
    // call is what makes the open case take the other save or ask for a choice.
    f.manager().contratSavedElsewhere(kRef, version, QStringLiteral("marie"),
                                      QStringLiteral("poste-2"), f.stores().clock().nowMs());
}

} // namespace

// The first two tests check texts with no window; the last two run a panel against a save made by
// savedElsewhere.
class TestMergeChoices : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Set before the first test, so that hours shown in local time do not depend on the machine
    // where Qt follows TZ.
    void initTestCase() { qputenv("TZ", "UTC"); }

    void headerText_data() {
        QTest::addColumn<QString>("user");
        QTest::addColumn<qint64>("atMs");
        QTest::addColumn<QString>("expected");
        // 4 January 2027 09:07 UTC.
        QTest::newRow("named") << u"marie"_qs << qint64(1'799'053'620'000)
                               << u"Modifié par marie à 09:07"_qs;
        QTest::newRow("not yet named")
            << QString() << qint64(1'799'053'620'000) << u"Modifié sur un autre poste à 09:07"_qs;
    }
    void headerText() {
        QFETCH(QString, user);
        QFETCH(qint64, atMs);
        QFETCH(QString, expected);
        // The zone is passed in, which keeps the expected hour fixed at 09:07. The workstation
        // name is left empty in both rows: only an empty user turns the text to "sur un autre
        // poste".
        QCOMPARE(ui::changedElsewhereText({user, QString(), atMs, 3}, QTimeZone::utc()), expected);
    }

    void fieldsAsTheBrokerReadsThem_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("text");
        // Values are given as JSON text, hence the quotes inside the raw string: the parsed value
        // is a text, and it is shown without them.
        QTest::newRow("comment") << u"commentaire"_qs << uR"("à rappeler")"_qs << u"Commentaire"_qs
                                 << u"à rappeler"_qs;
        // Indexes in a path count from 0 and labels from 1, so "periodes/1" is "Période 2".
        QTest::newRow("period") << u"periodes/1"_qs
                                << uR"({"type":"auto","debut":"01/01/2021","fin":"31/12/2021"})"_qs
                                << u"Période 2"_qs << u"auto · 01/01/2021 → 31/12/2021"_qs;
        QTest::newRow("form value")
            << u"corrections/crm_declare"_qs << uR"("0.85")"_qs << u"CRM déclaré"_qs << u"0.85"_qs;
        QTest::newRow("claim") << u"corrections/sinistres_saisis/0"_qs
                               << uR"({"type":"Bris de glace","date":"12/03/2022","resp":"0"})"_qs
                               << u"Sinistre 1"_qs << u"Bris de glace · 12/03/2022 · 0"_qs;
        // A JSON null stands for a value that one side removed; it needs a text of its own so that
        // the choice is not blank.
        QTest::newRow("removed") << u"commentaire"_qs << u"null"_qs << u"Commentaire"_qs
                                 << u"(vide)"_qs;
    }
    void fieldsAsTheBrokerReadsThem() {
        QFETCH(QString, path);
        QFETCH(QString, value);
        QFETCH(QString, label);
        QFETCH(QString, text);
        QCOMPARE(store::MergeChoicesEditor::fieldLabel(path), label);
        QCOMPARE(store::MergeChoicesEditor::valueText(path, Json::parse(value.toStdString())),
                 text);
    }

    void anotherSaveIsToldInTheHeader() {
        WorkspacePanelFixture f;
        store::WorkspaceRecord* ws = f.workspaceWithRef(kRef);
        // Saved before the other side writes, so this case has no change of its own waiting. The
        // other save can then be taken without a question.
        ws->data[commentaire] = "d'abord";
        f.manager().markDirty(ws);
        savedElsewhere(f, ws, Json{{commentaire, "revu par Marie"}});
        auto* told = f.find<QLabel>("modifieAilleurs");
        QVERIFY(told && told->isVisible());
        // The hour comes from the fixture's clock, so the expected text is built from the record
        // of the save just taken. The next check fixes its beginning separately, so that the
        // function is not compared with itself alone.
        QCOMPARE(told->text(),
                 ui::changedElsewhereText(*ws->_sharing.taken, QTimeZone::systemTimeZone()));
        QVERIFY(told->text().startsWith(u"Modifié par marie à "_qs));
        // Open on another workstation too, as the agency's server tells.
        f.manager().setOpenElsewhere(kRef, {u"marie (poste-2)"_qs});
        auto* open = f.find<QLabel>("ouvertAilleurs");
        QVERIFY(open && open->isVisible());
        QCOMPARE(open->text(), u"ouvert aussi par marie (poste-2)"_qs);
        grab(f.window(), QStringLiteral("modifie_ailleurs_clair"));
        f.appearance().toggle();
        grab(f.window(), QStringLiteral("modifie_ailleurs_sombre"));
        // An empty list means that nobody else has the case open. The label is hidden, not
        // destroyed, so the pointer found earlier is still good.
        f.manager().setOpenElsewhere(kRef, {});
        QVERIFY(!open->isVisible());
    }

    // Both changed the comment and the form: the panel asks; Escape leaves the case with its
    // own values, "Choisir les valeurs…" asks again, the keyboard chooses and applies.
    void theSameFieldsAreChosenByKeyboard() {
        WorkspacePanelFixture f;
        store::WorkspaceRecord* ws = f.workspaceWithRef(kRef);
        // This first save is the common version. Both sides then move away from "d'abord", which
        // makes the comment a conflict and not a plain update.
        ws->data[commentaire] = "d'abord";
        f.manager().markDirty(ws);
        ws->data[commentaire] = "client rappelé ce matin";
        ws->data[store::workspaceKeys::corrections]["crm_declare"] = "0.90";
        // The debounced call leaves the two edits unsaved, so the other workstation's save arrives
        // while they wait. With markDirty they would already be in the store.
        f.manager().markDirtyDebounced(ws);
        savedElsewhere(f, ws,
                       Json{{commentaire, "revu par Marie"},
                            {store::workspaceKeys::corrections, {{"crm_declare", "0.85"}}}});

        auto* dialog = f.window().findChild<ui::MergeChoicesDialog*>();
        QVERIFY(dialog && dialog->isVisible());
        QCOMPARE(dialog->rowCount(), 2);
        // The question alone must not save anything.
        QCOMPARE(ws->saveState, SaveState::Dirty);
        grab(f.window(), QStringLiteral("choix_valeurs_clair"));
        f.appearance().toggle();
        grab(f.window(), QStringLiteral("choix_valeurs_sombre"));
        f.appearance().toggle();

        // Escape: nothing chosen, the case keeps its values and says a choice waits.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        // The dialog may still be a child of the window right after the key, so the check lets
        // events run until it is gone.
        QTRY_VERIFY(!f.window().findChild<ui::MergeChoicesDialog*>());
        QCOMPARE(ws->notice, store::WorkspaceNotice::ChoiceWaiting);
        QCOMPARE_JSON(ws->data[commentaire], "client rappelé ce matin");
        auto* choose = f.find<QPushButton>("boutonChoisirValeurs");
        QVERIFY(choose && choose->isVisible());
        choose->click();
        // The first dialog no longer exists, so the pointer must be looked up again.
        dialog = f.window().findChild<ui::MergeChoicesDialog*>();
        QVERIFY(dialog && dialog->isVisible());

        // The first row's own value has the focus: the arrow picks the other's, Tab goes to the
        // next row (keeps its own), then to "Plus tard" and "Appliquer".
        QStringList paths;
        // The order of the rows is not assumed: the paths are read here, and the final checks use
        // them to know which field each row held.
        for (const store::ConflictRow& row : store::MergeChoicesEditor(f.manager(), ws->id).rows())
            paths << row.path;
        QCOMPARE(paths.size(), 2);
        auto [mine, theirs] = dialog->choiceButtons(0);
        QCOMPARE(QApplication::focusWidget(), mine);
        // The two buttons of a row act as one radio group: the arrow both moves the focus and
        // checks the other value.
        QTest::keyClick(mine, Qt::Key_Right);
        QVERIFY(theirs->isChecked());
        // Tab is sent to whichever widget has the focus, now the button just picked, and must
        // leave the group without stopping on its second button.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), dialog->choiceButtons(1).first);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), dialog->laterButton());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), dialog->applyButton());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);

        QTRY_VERIFY(!f.window().findChild<ui::MergeChoicesDialog*>());
        QCOMPARE(ws->saveState, SaveState::Saved);
        QCOMPARE(ws->notice, store::WorkspaceNotice::None);
        const Json stored = f.stores().contrats().getContrat(u"local"_qs, kRef).value();
        // The first row took the other's value, the second kept this workstation's.
        auto valueAt = [&](const Json& form, const QString& path) {
            // Knows the two paths of this test only: whatever is not the comment is read as the
            // declared CRM.
            return path == u"commentaire"_qs ? form[commentaire]
                                             : form["corrections"]["crm_declare"];
        };
        const std::map<QString, Json> theirsOf{{u"commentaire"_qs, "revu par Marie"},
                                               {u"corrections/crm_declare"_qs, "0.85"}};
        const std::map<QString, Json> mineOf{{u"commentaire"_qs, "client rappelé ce matin"},
                                             {u"corrections/crm_declare"_qs, "0.90"}};
        // Only the first row was changed with the arrow, so it must hold the other side's value
        // whichever field it is. If it is the comment, "revu par Marie" is stored, with "0.90"
        // from this side in the second row.
        QCOMPARE_JSON(valueAt(stored["data"], paths[0]), theirsOf.at(paths[0]));
        QCOMPARE_JSON(valueAt(stored["data"], paths[1]), mineOf.at(paths[1]));
        QVERIFY(!f.find<QPushButton>("boutonChoisirValeurs")->isVisible());
    }
};

QTEST_MAIN(TestMergeChoices)
#include "tst_merge_choices.moc"
