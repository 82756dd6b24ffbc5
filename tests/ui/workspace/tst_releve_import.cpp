// "Importer un relevé…" in the window: the review of a statement read by a stand-in reader,
// driven by the keyboard, the case afterwards and its kept version; a refused reading and its
// reason; a statement dropped on the case; the look in light and dark mode.
#include "WorkspacePanelFixture.h"
#include "rules/CorrectionsCles.h"
#include "rules/FormatsFR.h"
#include "rules/PeriodesLignes.h"
#include "session/CorrectionsEditor.h"
#include "session/PeriodesEditor.h"
#include "session/ReleveReadJob.h"
#include "store/VersionKeeping.h"
#include "store/WorkspaceData.h"
#include "ui/appearance/FocusRing.h"
#include "ui/workspace/ActionsMenu.h"
#include "ui/workspace/ReleveFiles.h"
#include "ui/workspace/ReleveImportDialog.h"
#include "ui/workspace/ReleveReview.h"
#include "ui/workspace/WorkspaceHeader.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QFile>
#include <QMimeData>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace ravelune;
using namespace ravelune::testing;
using Stage = ui::ReleveImportDialog::Stage;

namespace {

namespace k = rules::correctionKeys;
namespace periodes = rules::periodes;

// How long the test lets the stand-in reader's process take to answer; no delay of the window.
constexpr int kProcessWaitMs = 20'000;

// Saves the widget's picture as name.png in the folder named by RAVELUNE_GRAB_DIR. Without that
// variable nothing is drawn or written, so an ordinary run leaves no pictures. A failed save marks
// the test failed, but QVERIFY returns only from this helper and the caller goes on.
void grab(QWidget& widget, const QString& name) {
    const QString dir = qEnvironmentVariable("RAVELUNE_GRAB_DIR");
    if (!dir.isEmpty())
        QVERIFY(widget.grab().save(dir + u'/' + name + u".png"));
}

// The picture of a printed line, as the reader cuts it from the page.
std::string crop(const QString& text) {
    // RGB32 has no transparency, so the picture is opaque once the fill has covered its
    // uninitialised pixels.
    QImage image(360, 44, QImage::Format_RGB32);
    image.fill(QColor(250, 250, 247));
    QPainter painter(&image);
    painter.setPen(QColor(30, 30, 30));
    QFont font = painter.font();
    // The size is in pixels, not points, so the text fits the 44 pixel height whatever the
    // screen's resolution.
    font.setPixelSize(20);
    painter.setFont(font);
    painter.drawText(image.rect().adjusted(8, 0, 0, 0), Qt::AlignVCenter, text);
    // Drawing must be finished before the image is encoded below.
    painter.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    // Base64 makes the PNG bytes plain ASCII, which a JSON string can carry.
    return png.toBase64().toStdString();
}

// A statement of two contracts, a claim, and values of which one replaces a typed one.
QByteArray statementLine() {
    // The reader's answer is one JSON object; "ok" tells a reading from a refusal, as
    // refusedThenNext shows with false.
    Json line = {{"file", "releve-maaf.pdf"}, {"ok", true}};
    // The second contract starts the day after the first ends, 01/03/2022 after 28/02/2022, yet
    // the two must stay separate rows.
    line["periodes"] = Json::array({Json{{"type", "auto"},
                                         {"debut", "01/03/2019"},
                                         {"fin", "28/02/2022"},
                                         {"echeance", "01/03"},
                                         {"immat", "AB-123-CD"},
                                         {"indicatif", "MAAF"}},
                                    Json{{"type", "auto"},
                                         {"debut", "01/03/2022"},
                                         {"fin", "31/01/2026"},
                                         {"echeance", "01/03"},
                                         {"immat", "AB-123-CD"},
                                         {"indicatif", "MAAF"}}});
    // Of these five keys only three become ticks the tests look for: crm_date appears in the
    // coefficient's label, and date_releve bears on the note about the statement's age.
    line["corrections"] = {{"nom_souscripteur", "DUPONT Jean"},
                           {"date_permis", "12/06/2008"},
                           {"crm_declare", "0.68"},
                           {"crm_date", "01/03/2025"},
                           {"date_releve", "31/01/2026"}};
    line["sinistres_saisis"] =
        Json::array({Json{{"type", "Matériel"}, {"date", "12/05/2021"}, {"resp", "100%"}}});
    // The two confidences lie on either side of what the review accepts unasked: 0.6 leaves the
    // licence date unticked. The coefficient, at 0.97, is unticked for another reason, the value
    // already typed in the case.
    line["sources"] = {
        {"corrections.crm_declare",
         {{"page", 1}, {"box", {320, 410, 60, 12}}, {"text", "0,68"}, {"confidence", 0.97}}},
        {"corrections.date_permis",
         {{"page", 1}, {"box", {320, 300, 70, 12}}, {"text", "12/06/2008"}, {"confidence", 0.6}}}};
    // Pictures are keyed by the path of the value they show, with the index for lists:
    // "periodes.1.debut" is the start of the second contract.
    line["crops"] = {
        {"corrections.crm_declare", crop(QStringLiteral("Coefficient : 0,68"))},
        {"corrections.nom_souscripteur", crop(QStringLiteral("Souscripteur : DUPONT Jean"))},
        {"corrections.date_permis", crop(QStringLiteral("Permis B du 12/06/2008"))},
        {"periodes.0.debut", crop(QStringLiteral("Du 01/03/2019 au 28/02/2022"))},
        {"periodes.1.debut", crop(QStringLiteral("Du 01/03/2022 au 31/01/2026"))},
        {"sinistres_saisis.0.date", crop(QStringLiteral("12/05/2021 Collision 100 %"))}};
    return QByteArray::fromStdString(dumpCompact(line));
}

class ImportFixture {
public:
    ImportFixture() {
        ws = f.workspaceWithRef(QStringLiteral("AB123CD"));
        // Four months after the statement's own date of 31/01/2026, which is what brings up the
        // "plus de 3 mois" note in the review.
        ws->dateEffet = rules::FormatsFR::parseDateFR(QStringLiteral("01/06/2026"));
        // The typed coefficient that the statement's 0.68 competes with. It is stored under the
        // car key, which the motorcycle test relies on too.
        store::CorrectionsEditor(f.manager()).setInput(*ws, k::crmDeclare, QStringLiteral("0.50"));
        // The state before the import is at rest: the import, not a pause, keeps it.
        f.timers().advance(store::versionKeeping::kDayMs);
    }

    // Writes a file for the reader and returns its path. The content stands for the reader's
    // answer rather than a real document, so a test chooses the outcome by what it writes here;
    // the name matters where the window shows it or judges its extension.
    QString file(const QByteArray& content, const char* name = "releve-maaf.pdf") {
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile out(path);
        // qFatal rather than QVERIFY, because QVERIFY returns without a value and cannot be used
        // in a function that returns one. A short write or an error, reported as -1, both fail the
        // size comparison.
        if (!out.open(QIODevice::WriteOnly) || out.write(content) != content.size())
            qFatal("fixture not written");
        return path;
    }

    ui::PanelServices services() {
        ui::PanelServices services = f.services();
        services.releveProgram = QStringLiteral(FAKE_RELEVE);
        return services;
    }

    // Starts the import directly, without the menu or a file chooser. Several files are read one
    // after the other in the same dialog.
    ui::ReleveImportDialog* open(const QStringList& files) {
        ui::WorkspacePanel* panel = f.find<ui::WorkspacePanel>("panneauDossier");
        return ui::ReleveImportDialog::start(services(), ws->id, files, panel);
    }

    // Waits for the stand-in reader's answer (its process, not a delay of the window).
    static bool answered(ui::ReleveImportDialog* dialog) {
        // A reading that has already ended will not signal again, so waiting for it would run to
        // the time limit and fail.
        if (dialog->stage() != Stage::Reading)
            return true;
        // The signal also ends a refused reading, so a true result says only that the reading is
        // over; callers check the stage to learn how it went.
        QSignalSpy finished(&dialog->job(), &store::ReleveReadJob::finished);
        return finished.wait(kProcessWaitMs);
    }

    // Declared first, so it is built before the case is taken from it and destroyed last.
    WorkspacePanelFixture f;
    store::WorkspaceRecord* ws = nullptr;
    // Removed with its contents when the fixture goes, so the statements last only as long as the
    // test.
    QTemporaryDir dir;
};

// Finds a value's tick by its whole label, date included, as in "CRM déclaré au 01/03/2025". Gives
// null when the review offers no such value, so callers check it before use.
QCheckBox* tick(ui::ReleveImportDialog* dialog, const QString& label) {
    for (QCheckBox* box : dialog->review()->ticks()) {
        if (box->text() == label)
            return box;
    }
    return nullptr;
}

// The part of the accessible name after the first " : ", which is also what a screen reader
// announces. Any later separator stays in the value; a name without one gives an empty string.
QString valueOf(QCheckBox* box) {
    return box->accessibleName().section(QStringLiteral(" : "), 1);
}

} // namespace

class TestReleveImport : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Sends the standard paths to Qt's test locations, so the tests do not touch the user's own
    // settings and data.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void reviewByKeyboard() {
        ImportFixture t;
        ui::FocusRing ring(t.f.appearance());
        ui::ReleveImportDialog* dialog = t.open({t.file(statementLine())});
        QVERIFY(dialog);
        // Checked before the event loop gets a chance to deliver the reader's answer.
        QCOMPARE(dialog->stage(), Stage::Reading);
        QVERIFY(dialog->progress()->isVisible());
        grab(t.f.window(), QStringLiteral("releve_lecture_clair"));
        QVERIFY(ImportFixture::answered(dialog));
        QCOMPARE(dialog->stage(), Stage::Review);

        // Three months after 31/01/2026 falls at the end of April, before the case's effective
        // date of 01/06/2026.
        QCOMPARE(dialog->note()->text(),
                 QStringLiteral("Relevé établi plus de 3 mois avant la date d'effet : de nombreux "
                                "assureurs le refusent."));
        QVERIFY(dialog->note()->isVisible());
        QCheckBox* nom = tick(dialog, QStringLiteral("Nom"));
        QCheckBox* permis = tick(dialog, QStringLiteral("Permis"));
        QCheckBox* crm = tick(dialog, QStringLiteral("CRM déclaré au 01/03/2025"));
        QVERIFY(nom && permis && crm);
        QVERIFY(nom->isChecked());
        // Read unsure: offered, not ticked.
        QVERIFY(!permis->isChecked());
        // A typed value is not replaced unless ticked, and the replacement is shown.
        QVERIFY(!crm->isChecked());
        // The typed value, then the one read: the user sees what a tick would overwrite.
        QCOMPARE(valueOf(crm), QStringLiteral("0.50 → 0.68"));
        QCOMPARE(QApplication::focusWidget(), nom);
        grab(t.f.window(), QStringLiteral("releve_revue_clair"));
        // Toggled to dark for the picture, then back, so the rest of the test runs in light mode.
        t.f.appearance().toggle();
        grab(t.f.window(), QStringLiteral("releve_revue_sombre"));
        t.f.appearance().toggle();

        // Space unticks the name; Tab to the coefficient and Space ticks it; Tab to the button.
        QTest::keyClick(nom, Qt::Key_Space);
        QVERIFY(!nom->isChecked());
        // Keys go to whichever widget has the focus, as they would for a user. The first Tab lands
        // on the licence date, the second on the coefficient.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), crm);
        QTest::keyClick(crm, Qt::Key_Space);
        QVERIFY(crm->isChecked());
        QPushButton* import = dialog->importButton();
        // The ticks below, then the buttons left to right.
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // Three ticks follow the coefficient: the two contracts and the claim.
        QCOMPARE(QApplication::focusWidget(), dialog->review()->ticks().back());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), dialog->cancelButton());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), import);
        // The spy must exist before the key press, since the signal is counted as soon as the
        // press returns.
        QSignalSpy imported(dialog, &ui::ReleveImportDialog::imported);
        QTest::keyClick(import, Qt::Key_Space);
        QCOMPARE(imported.count(), 1);
        // Two contracts, one claim and the coefficient make 4; the name was unticked and the
        // licence date never ticked.
        QCOMPARE(imported.first().first().toInt(), 4);
        // Polled, because the dialog may outlive the key press until the event loop runs.
        QTRY_VERIFY(!t.f.find<ui::ReleveImportDialog>("releveDialog"));

        QCOMPARE(store::CorrectionsEditor::value(*t.ws, k::crmDeclare), QStringLiteral("0.68"));
        // Unticked values leave their fields empty, whether the user unticked them or the review
        // never ticked them.
        QVERIFY(store::CorrectionsEditor::value(*t.ws, k::nomSouscripteur).isEmpty());
        QVERIFY(store::CorrectionsEditor::value(*t.ws, k::datePermis).isEmpty());
        const Json& rows = t.ws->data[store::workspaceKeys::periodes];
        QCOMPARE(periodes::champ(rows[0], periodes::DEBUT), QStringLiteral("01/03/2019"));
        QCOMPARE(periodes::champ(rows[1], periodes::FIN), QStringLiteral("31/01/2026"));
        QCOMPARE(store::CorrectionsEditor::sinistres(*t.ws, k::sinistresSaisis).size(),
                 std::size_t(1));
        // The test advances no timer after the import, so the save must not depend on one.
        QCOMPARE(t.ws->saveState, store::SaveState::Saved);
        const std::vector<Json> kept = t.f.manager().keptVersions(t.ws);
        QVERIFY(!kept.empty());
        // The default makes a version without a reason fail the comparison instead of throwing.
        QCOMPARE(kept.front().value("kept_because", std::string()), std::string("import"));
        // The version kept is the case before the import, so the typed 0.50 can still be recovered
        // after 0.68 replaced it.
        QCOMPARE(kept.front()["data"][store::workspaceKeys::corrections][k::crmDeclare]
                     .get<std::string>(),
                 std::string("0.50"));
    }

    // Escape leaves the statement out: the case stays as it was.
    void escapeCancels() {
        ImportFixture t;
        ui::ReleveImportDialog* dialog = t.open({t.file(statementLine())});
        QVERIFY(ImportFixture::answered(dialog));
        // A copy, not a reference: it has to hold the old state for the comparison after Escape.
        const Json before = t.ws->data;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!t.f.find<ui::ReleveImportDialog>("releveDialog"));
        QVERIFY(t.ws->data == before);
    }

    // In a motorcycle-mode case a motorcycle statement's values are offered under the
    // motorcycle form's keys; a period the table holds is merged into its row; a picture too
    // large to be a value's is not decoded.
    void motorcycleWorkspaceReview() {
        ImportFixture t;
        t.f.manager().toggleMoto(t.ws);
        store::PeriodesEditor rows(t.f.manager(), rules::DureesFrise([] { return 15; }));
        // Changes the type of the first row, so that it can match the statement's motorcycle
        // period.
        rows.toggleType(*t.ws, 0);
        // Both typed dates are one day off the statement's, 02/04/2021 against 01/04/2021 and
        // 01/04/2024 against 31/03/2024. The periods must still be recognised as the same one.
        rows.commitField(*t.ws, 0, periodes::Champ::Debut, QStringLiteral("02/04/2021"));
        rows.commitField(*t.ws, 0, periodes::Champ::Fin, QStringLiteral("01/04/2024"));
        Json line = {{"file", "moto.pdf"}, {"ok", true}};
        line["periodes"] = Json::array({Json{{"type", "moto"},
                                             {"debut", "01/04/2021"},
                                             {"fin", "31/03/2024"},
                                             {"echeance", "01/04"},
                                             {"indicatif", "AMV"}}});
        // The reader uses the same keys for a car and a motorcycle; the case's mode decides where
        // the values are stored.
        line["corrections"] = {{"crm_declare", "0.57"}, {"date_permis", "03/05/2012"}};
        line["sinistres_saisis"] = Json::array({Json{{"type", "Vol"}, {"date", "14/07/2022"}}});
        // A header claiming a picture of 100 000 by 100 000 pixels.
        line["crops"] = {{"corrections.crm_declare",
                          "iVBORw0KGgoAAAANSUhEUgABhqAAAYagCAIAAAAnMJyfAAAAC0lEQVR4nGNggAEAAAoAAX+"
                          "AdF4AAAAASUVORK5CYII="}};
        ui::ReleveImportDialog* dialog =
            t.open({t.file(QByteArray::fromStdString(dumpCompact(line)), "moto.pdf")});
        QVERIFY(ImportFixture::answered(dialog));
        QCOMPARE(dialog->stage(), Stage::Review);
        // Ticked although the case holds a typed 0.50: that one is under the car key, so nothing
        // would be replaced here.
        QCheckBox* crm = tick(dialog, QStringLiteral("CRM moto"));
        QVERIFY(crm && crm->isChecked());
        QVERIFY(tick(dialog, QStringLiteral("Permis moto")));
        // This statement carries no date of its own, so its age cannot be judged and the note
        // stays hidden.
        QVERIFY(!dialog->note()->isVisible());
        auto notes = dialog->review()->findChildren<QLabel*>(QStringLiteral("releveEtat"));
        QStringList said;
        for (QLabel* note : notes)
            said << note->text();
        // Only the fields the row lacks are named, not the dates it already has. On failure the
        // message lists every text found.
        QVERIFY2(said.contains(QStringLiteral("Complète la ligne 1 : échéance, indicatif")),
                 qPrintable(said.join(u'|')));
        QVERIFY(said.contains(QStringLiteral("Ajouté aux antécédents moto")));
        auto crops = dialog->review()->findChildren<QLabel*>(QStringLiteral("releveCrop"));
        // The coefficient is the only value with a picture, and its label must show words in place
        // of the oversized one.
        QCOMPARE(crops.first()->text(), QStringLiteral("Aperçu indisponible"));
        grab(t.f.window(), QStringLiteral("releve_moto_clair"));

        QTest::keyClick(dialog->importButton(), Qt::Key_Space);
        QCOMPARE(store::CorrectionsEditor::value(*t.ws, k::crmDeclareMoto), QStringLiteral("0.57"));
        // The car coefficient keeps its typed value: the import wrote only to the motorcycle key.
        QCOMPARE(store::CorrectionsEditor::value(*t.ws, k::crmDeclare), QStringLiteral("0.50"));
        const Json& row = t.ws->data[store::workspaceKeys::periodes][0];
        // The typed start stands, and the due date is filled in beside it. Merging completes a row
        // without overwriting it.
        QCOMPARE(periodes::champ(row, periodes::DEBUT), QStringLiteral("02/04/2021"));
        QCOMPARE(periodes::champ(row, periodes::ECHEANCE), QStringLiteral("01/04"));
        // A start date in a second row would mean the period had been added again instead of
        // merged.
        QCOMPARE(periodes::champ(t.ws->data[store::workspaceKeys::periodes][1], periodes::DEBUT),
                 QString());
        QCOMPARE(store::CorrectionsEditor::sinistres(*t.ws, k::sinistresSaisisMoto).size(),
                 std::size_t(1));
    }

    // The reading tells its pages as the reader gives them; Escape stops it and the reader's
    // process with it.
    void progressAndCancel() {
        ImportFixture t;
        ui::ReleveImportDialog* dialog = t.open({t.file("block")});
        QSignalSpy progressed(&dialog->job(), &store::ReleveReadJob::progressed);
        QSignalSpy cancelled(&dialog->job(), &store::ReleveReadJob::cancelled);
        // A maximum of 0 gives Qt's busy bar, shown while the number of pages is unknown.
        QCOMPARE(dialog->progress()->maximum(), 0);
        QVERIFY(progressed.wait(kProcessWaitMs));
        QCOMPARE(dialog->progress()->maximum(), 3);
        QCOMPARE(dialog->progress()->value(), 1);
        QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("dialogMessage"))->text(),
                 QStringLiteral("releve-maaf.pdf · page 1 sur 3"));
        const Json before = t.ws->data;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        // Waits for a new emission, so this relies on the cancellation being reported from the
        // event loop and not during the key press itself.
        QVERIFY(cancelled.wait(kProcessWaitMs));
        QTRY_VERIFY(!t.f.find<ui::ReleveImportDialog>("releveDialog"));
        QVERIFY(t.ws->data == before);
    }

    // A refused reading shows the reader's reason; a second statement follows it.
    void refusedThenNext() {
        ImportFixture t;
        const QString refused =
            t.file(R"({"file":"x","ok":false,"error":"document protégé par un mot de passe"})",
                   "protege.pdf");
        // The refused file comes first, so the test can show that a failure does not end the
        // series.
        ui::ReleveImportDialog* dialog = t.open({refused, t.file(statementLine())});
        QVERIFY(ImportFixture::answered(dialog));
        QCOMPARE(dialog->stage(), Stage::Failed);
        // The reader's reason arrives in lower case without a full stop; the dialog makes a
        // sentence of it.
        QCOMPARE(dialog->reason()->text(), QStringLiteral("Document protégé par un mot de passe."));
        // The button's text depends on what is left: with a statement still waiting it leads on to
        // it, with none it reads "Fermer", as in nothingFound.
        QCOMPARE(dialog->cancelButton()->text(), QStringLiteral("Relevé suivant"));
        grab(t.f.window(), QStringLiteral("releve_refus_clair"));
        t.f.appearance().toggle();
        grab(t.f.window(), QStringLiteral("releve_refus_sombre"));
        t.f.appearance().toggle();
        QTest::keyClick(dialog->cancelButton(), Qt::Key_Space);
        // The same dialog goes straight back to reading, so the pointer stays good for the second
        // statement.
        QCOMPARE(dialog->stage(), Stage::Reading);
        QVERIFY(ImportFixture::answered(dialog));
        QCOMPARE(dialog->stage(), Stage::Review);
    }

    // A document read without a single value says so and offers nothing to import.
    void nothingFound() {
        // The answer is a success with no values at all, which must end in a stage of its own and
        // neither in a failure nor in an empty review.
        ImportFixture t;
        ui::ReleveImportDialog* dialog = t.open({t.file(R"({"file":"x","ok":true})", "note.pdf")});
        QVERIFY(ImportFixture::answered(dialog));
        QCOMPARE(dialog->stage(), Stage::NothingFound);
        QCOMPARE(dialog->reason()->text(),
                 QStringLiteral("Aucune valeur n'a été trouvée dans ce relevé."));
        QVERIFY(!dialog->importButton()->isVisible());
        QCOMPARE(dialog->cancelButton()->text(), QStringLiteral("Fermer"));
        QTest::keyClick(dialog->cancelButton(), Qt::Key_Space);
        QTRY_VERIFY(!t.f.find<ui::ReleveImportDialog>("releveDialog"));
    }

    // A statement dropped on the case is read for it; other files are not taken.
    void droppedOnTheWorkspace() {
        ImportFixture t;
        ui::WorkspacePanel* panel = t.f.find<ui::WorkspacePanel>("panneauDossier");
        QVERIFY(panel->acceptDrops());
        QMimeData other;
        // A file that exists but has the wrong extension, so the refusal comes from its name and
        // not from a missing file.
        other.setUrls({QUrl::fromLocalFile(t.file("x", "lettre.docx"))});
        QDragEnterEvent refused(QPoint(10, 10), Qt::CopyAction, &other, Qt::LeftButton, {});
        QApplication::sendEvent(panel, &refused);
        QVERIFY(!refused.isAccepted());

        QMimeData statement;
        // An image name in capitals: the extension is matched whatever its case, and the JSON
        // inside does not matter to the drag.
        statement.setUrls({QUrl::fromLocalFile(t.file(statementLine(), "SCAN.JPG"))});
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &statement, Qt::LeftButton, {});
        QApplication::sendEvent(panel, &enter);
        QVERIFY(enter.isAccepted());
        // The panel's own services name no reader: the one beside the program, absent here.
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &statement, Qt::LeftButton, {});
        QApplication::sendEvent(panel, &drop);
        auto* dialog = t.f.find<ui::ReleveImportDialog>("releveDialog");
        QVERIFY(dialog);
        // With no reader to start, the dialog may already have failed or may do so shortly;
        // answered() covers both.
        QVERIFY(ImportFixture::answered(dialog));
        QCOMPARE(dialog->stage(), Stage::Failed);
        // Only the start is compared, leaving the rest of the message free to vary.
        QVERIFY(dialog->reason()->text().startsWith(u"Lecteur de relevés introuvable"));
    }

    // Opens the actions menu as a user would and checks the import entry, then which files count
    // as statements.
    void menuEntryAndFilter() {
        ImportFixture t;
        auto* header = t.f.find<ui::WorkspaceHeader>("enteteDossier");
        QPushButton* actions = t.f.find<QPushButton>("boutonActions");
        QVERIFY(actions);
        actions->click();
        QVERIFY(header && header->isMenuOpen());
        auto* entry = t.f.find<QPushButton>("actionImporterReleve");
        // Looked up after the click, once the menu is open.
        QVERIFY(entry);
        QCOMPARE(entry->text(), QStringLiteral("Importer un relevé…"));
        QVERIFY(entry->isEnabled());
        QCOMPARE(ui::releveFileFilter(),
                 QStringLiteral("Relevés (*.pdf *.png *.jpg *.jpeg *.tif *.tiff)"));
        // These paths need not exist, since the check goes by the name. Capitals are accepted, and
        // only the last extension counts, so "releve.pdf.exe" is refused.
        QVERIFY(ui::isReleveFile(QStringLiteral("/tmp/Relevé.TIFF")));
        QVERIFY(!ui::isReleveFile(QStringLiteral("/tmp/releve.pdf.exe")));
    }
};

// Supplies main() with the application object the widgets need. The moc file is included after it
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestReleveImport)
#include "tst_releve_import.moc"
