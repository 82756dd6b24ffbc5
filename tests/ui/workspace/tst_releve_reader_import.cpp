// A public example statement imported through the real reader's command: the review offers its
// values with the crops of the page, the defaults are taken, and the case then holds what the
// statement says (its truth file), with the state before the import kept among the versions.
#include "WorkspacePanelFixture.h"
#include "rules/CorrectionsCles.h"
#include "rules/FormatsFR.h"
#include "rules/PeriodesLignes.h"
#include "session/CorrectionsEditor.h"
#include "session/ReleveReadJob.h"
#include "store/VersionKeeping.h"
#include "store/WorkspaceData.h"
#include "ui/workspace/ReleveImportDialog.h"
#include "ui/workspace/ReleveReview.h"
#include "ui/workspace/VersionsDialog.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

using namespace ravelune;
using namespace ravelune::testing;
using Stage = ui::ReleveImportDialog::Stage;

namespace {

namespace k = rules::correctionKeys;
namespace periodes = rules::periodes;

// How long the reader's process may take over a one-page text PDF; no delay of the window.
constexpr int kProcessWaitMs = 20'000;

void grab(QWidget& widget, const QString& name) {
    const QString dir = qEnvironmentVariable("RAVELUNE_GRAB_DIR");
    if (!dir.isEmpty())
        QVERIFY(widget.grab().save(dir + u'/' + name + u".png"));
}

Json truthOf(const QString& path) {
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        qFatal("truth not readable");
    return Json::parse(in.readAll().toStdString());
}

QString member(const Json& object, const char* key) {
    return QString::fromStdString(object.at(key).get<std::string>());
}

} // namespace

class TestReleveReaderImport : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void importsTheStatementAsItsTruthSays() {
        const QString examples = QStringLiteral(RAVELUNE_RELEVE_EXAMPLES "/public/");
        const Json truth = truthOf(examples + u"p01.truth.json");
        WorkspacePanelFixture f;
        store::WorkspaceRecord* ws = f.workspaceWithRef(QStringLiteral("KN096GJ"));
        // A month after the statement's date: no note about its age.
        ws->dateEffet = rules::FormatsFR::parseDateFR(QStringLiteral("01/07/2024"));
        // Typed already, as the statement says: offered as known.
        store::CorrectionsEditor(f.manager()).setInput(*ws, k::crmDeclare, QStringLiteral("0.50"));
        // The state before the import is at rest: the import, not a pause, keeps it.
        f.timers().advance(store::versionKeeping::kDayMs);
        const Json before = ws->data;

        ui::PanelServices services = f.services();
        services.releveProgram = QStringLiteral(RAVELUNE_RELEVE_PROGRAM);
        auto* panel = f.find<ui::WorkspacePanel>("panneauDossier");
        ui::ReleveImportDialog* dialog =
            ui::ReleveImportDialog::start(services, ws->id, {examples + u"p01.pdf"}, panel);
        QVERIFY(dialog);
        if (dialog->stage() == Stage::Reading) {
            QSignalSpy finished(&dialog->job(), &store::ReleveReadJob::finished);
            QVERIFY(finished.wait(kProcessWaitMs));
        }
        QCOMPARE(dialog->stage(), Stage::Review);
        QVERIFY(!dialog->note()->isVisible());
        // Every value beside the picture of the page it was read from.
        const auto crops = dialog->review()->findChildren<QLabel*>(QStringLiteral("releveCrop"));
        QVERIFY(!crops.isEmpty());
        for (QLabel* crop : crops)
            QVERIFY2(!crop->pixmap().isNull(), qPrintable(crop->text()));
        grab(f.window(), QStringLiteral("releve_reel_clair"));
        f.appearance().toggle();
        grab(f.window(), QStringLiteral("releve_reel_sombre"));
        f.appearance().toggle();
        // The claims, at the end of the list.
        auto* values = dialog->findChild<QScrollArea*>(QStringLiteral("releveListe"));
        QVERIFY(values);
        values->ensureWidgetVisible(dialog->review()->ticks().back());
        grab(f.window(), QStringLiteral("releve_reel_sinistres_clair"));

        QSignalSpy imported(dialog, &ui::ReleveImportDialog::imported);
        QTest::keyClick(dialog->importButton(), Qt::Key_Space);
        QCOMPARE(imported.count(), 1);
        QTRY_VERIFY(!f.find<ui::ReleveImportDialog>("releveDialog"));

        const Json& corrections = truth.at("corrections");
        for (const char* key : {k::nomSouscripteur, k::datePermis, k::crmDeclare})
            QCOMPARE(store::CorrectionsEditor::value(*ws, key), member(corrections, key));
        const Json& rows = ws->data[store::workspaceKeys::periodes];
        const Json& periode = truth.at("periodes").at(0);
        QCOMPARE(periodes::champ(rows[0], periodes::DEBUT), member(periode, "debut"));
        QCOMPARE(periodes::champ(rows[0], periodes::FIN), member(periode, "fin"));
        QCOMPARE(periodes::champ(rows[0], periodes::ECHEANCE), member(periode, "echeance"));
        QCOMPARE(periodes::champ(rows[0], periodes::IMMAT), member(periode, "immat"));
        QCOMPARE(periodes::champ(rows[0], periodes::INDICATIF), member(periode, "indicatif"));
        const auto sinistres = store::CorrectionsEditor::sinistres(*ws, k::sinistresSaisis);
        const Json& sinistre = truth.at("sinistres_saisis").at(0);
        QCOMPARE(sinistres.size(), truth.at("sinistres_saisis").size());
        QCOMPARE(sinistres[0].sinistre.type, member(sinistre, "type"));
        QCOMPARE(sinistres[0].sinistre.date, member(sinistre, "date"));
        QCOMPARE(sinistres[0].sinistre.resp.value_or(QString()), member(sinistre, "resp"));

        QCOMPARE(ws->saveState, store::SaveState::Saved);
        const std::vector<Json> kept = f.manager().keptVersions(ws);
        QVERIFY(!kept.empty());
        QCOMPARE(kept.front().value("kept_because", std::string()), std::string("import"));
        const Json& keptData = kept.front()["data"];
        QVERIFY(keptData[store::workspaceKeys::corrections] ==
                before[store::workspaceKeys::corrections]);
        QVERIFY(keptData.value(store::workspaceKeys::periodes, Json::array()) ==
                before.value(store::workspaceKeys::periodes, Json::array()));

        // "Versions précédentes…" says which state the import replaced.
        auto* versions = new ui::VersionsDialog(f.appearance(), f.manager(), ws->id, &f.window());
        versions->open();
        auto* list = versions->findChild<QListWidget*>(QStringLiteral("versionsList"));
        QVERIFY(list && list->count() > 0);
        const QString title = list->itemWidget(list->item(0))
                                  ->findChild<QLabel*>(QStringLiteral("versionTitle"))
                                  ->text();
        QVERIFY2(title.endsWith(u" · avant l'import d'un relevé"), qPrintable(title));
        grab(f.window(), QStringLiteral("releve_reel_versions_clair"));
    }
};

QTEST_MAIN(TestReleveReaderImport)
#include "tst_releve_reader_import.moc"
