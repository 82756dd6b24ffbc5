/*
 * Builds the settings page for local data and carries out its three actions: export, restore and
 * reset of the settings. Export and restore run on m_worker through startJob(), which disables the
 * controls, then enables them again before handing the result to an outcome callback. A restore
 * chains two such jobs on one open file, a check and the restore proper, with a confirmation
 * between them. While a job runs, its reports reach showProgress(), and endProgress() clears the
 * bar before the next job. The reset writes through m_editor on the calling thread, without the
 * worker.
 */
#include "store/BackupFile.h"
#include "store/BackupWorker.h"
#include "store/Clock.h"
#include "store/StoreError.h"
#include "ui/appearance/IconButton.h"
#include "ui/common/ConfirmStore.h"
#include "ui/common/DialogParts.h"
#include "ui/settings/BackupTexts.h"
#include "ui/settings/ParametresToast.h"
#include "ui/settings/RaveluneParametres.h"
#include "ui/settings/VelmarBloc.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QHBoxLayout>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace ravelune::ui {

namespace {

// One text for three cases: the file cannot be opened, its check fails, or the restore fails.
const QString kInvalide = QStringLiteral("Fichier de sauvegarde invalide");
// An operation shorter than this shows no progress.
constexpr qint64 kProgressAfterMs = 300;

// Counts from its own first call, which returns about 0, so only differences between two results
// mean something. Results are not negative, which leaves -1 free to mean "not started" in
// m_progressStartMs.
qint64 monotonicMs() {
    static const QElapsedTimer start = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    return start.elapsed();
}

} // namespace

// The page has no parent here: rebuild() gives it to m_scroll, which then owns it.
QWidget* RaveluneParametres::buildDonnees() {
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 10, 0);
    column->setSpacing(12);

    VelmarBloc* sauvegarde = makeBloc(
        QStringLiteral("Sauvegarde complète"),
        QStringLiteral("Exporte les dossiers et les paramètres dans un fichier JSON lisible "
                       "uniquement par Ravelune Portable."),
        true, page);
    auto* exportBackup =
        makeDialogButton(QStringLiteral("Exporter une sauvegarde"), ButtonRole::Secondary,
                         QStringLiteral("exporterSauvegarde"), sauvegarde);
    auto* restoreBackup =
        makeDialogButton(QStringLiteral("Restaurer une sauvegarde"), ButtonRole::Secondary,
                         QStringLiteral("restaurerSauvegarde"), sauvegarde);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(exportBackup);
    buttons->addWidget(restoreBackup);
    buttons->addStretch(1);
    sauvegarde->body()->addLayout(buttons);
    // Owned by the block, not by the dialog: rebuild() sets the pointer to null before the page
    // goes, which is why showProgress() and endProgress() test it.
    m_progress = new QProgressBar(sauvegarde);
    m_progress->setObjectName(QStringLiteral("parametresProgression"));
    m_progress->setVisible(false);
    sauvegarde->body()->addWidget(m_progress);
    column->addWidget(sauvegarde);

    VelmarBloc* livrees = makeBloc(
        QStringLiteral("Valeurs livrées"),
        QStringLiteral("Rétablit uniquement les paramètres. Les dossiers locaux restent intacts."),
        false, page);
    auto* resetSettings =
        makeDialogButton(QStringLiteral("Rétablir tous les paramètres"), ButtonRole::Danger,
                         QStringLiteral("retablirParametres"), livrees);
    auto* row = new QHBoxLayout;
    row->addWidget(resetSettings);
    row->addStretch(1);
    livrees->body()->addLayout(row);
    column->addWidget(livrees);
    column->addStretch(1);

    connect(exportBackup, &QAbstractButton::clicked, this, &RaveluneParametres::exportBackup);
    connect(restoreBackup, &QAbstractButton::clicked, this, &RaveluneParametres::restoreBackup);
    connect(resetSettings, &QAbstractButton::clicked, this, &RaveluneParametres::resetSettings);
    return page;
}

// The delay runs from the first report, not from the start of the job. With a first report at 5000
// ms, one at 5200 is dropped and one at 5300 shows the bar.
void RaveluneParametres::showProgress(qint64 contrats, qint64 done, qint64 total) {
    if (!m_progress)
        return;
    // Negative means that no report has come since the last endProgress().
    if (m_progressStartMs < 0)
        m_progressStartMs = monotonicMs();
    if (monotonicMs() - m_progressStartMs < kProgressAfterMs)
        return;
    // Totals beyond an int are shown in thousandths.
    m_progress->setRange(0, 1000);
    // Multiplying before dividing keeps the fraction: 3 of 8 gives 375, where 3 / 8 alone would
    // give 0. A total of 0 leaves the bar empty instead of dividing by it.
    m_progress->setValue(total > 0 ? static_cast<int>(done * 1000 / total) : 0);
    // This text replaces the bar's percentage; the count is grouped the French way whatever the
    // system's locale.
    m_progress->setFormat(
        QStringLiteral("%1 contrats").arg(QLocale(QLocale::French).toString(contrats)));
    m_progress->setVisible(true);
}

// Back to -1, so that the next job waits its own 300 ms: the check and the restore that follows it
// are timed apart.
void RaveluneParametres::endProgress() {
    m_progressStartMs = -1;
    if (m_progress)
        m_progress->setVisible(false);
}

// Asks the worker itself, so there is no separate flag to keep in step with it.
bool RaveluneParametres::busy() const {
    return m_worker->busy();
}

void RaveluneParametres::showBusy() {
    m_toast->showText(m_busyText);
}

void RaveluneParametres::requestClose() {
    // The operation would go on unseen, and a restore ends by starting the interface again.
    if (busy()) {
        showBusy();
        return;
    }
    Q_EMIT closeRequested();
}

// Covers the navigation, the close cross and the buttons of the current page. Escape and a click
// on the backdrop stay active meanwhile, so requestClose() has to test busy() for itself.
void RaveluneParametres::setActionsEnabled(bool enabled) {
    for (QPushButton* button : m_nav)
        button->setEnabled(enabled);
    m_cross->setEnabled(enabled);
    // There is no page until the first rebuild().
    if (QWidget* page = m_scroll->widget()) {
        for (QAbstractButton* button : page->findChildren<QAbstractButton*>())
            button->setEnabled(enabled);
    }
}

// Runs `job` on the worker, then `done` with its result. `done` touches widgets, so it has to run
// on the interface's thread; `job` must keep away from them. Nothing here tests busy(): that is
// left to the callers.
void RaveluneParametres::startJob(
    const QString& busyText,
    std::function<bool(store::KeyValueStore&, const store::BackupProgressFn&)> job,
    std::function<void(bool ok)> done) {
    m_busyText = busyText;
    setActionsEnabled(false);
    m_worker->run(std::move(job), [this, done = std::move(done)](bool ok) {
        // `done` comes last because it may start another job: enabling the controls after it would
        // undo the setActionsEnabled(false) of that new job.
        endProgress();
        setActionsEnabled(true);
        done(ok);
    });
}

void RaveluneParametres::exportBackup() {
    if (busy())
        return;
    const QString name =
        store::backupFileName(QDateTime::fromMSecsSinceEpoch(m_clock.nowMs(), Qt::UTC));
    // With no file chooser, or a cancelled dialog, the path is empty and the export ends without a
    // message.
    const QString path = m_files.saveAs ? m_files.saveAs(this, name) : QString();
    if (path.isEmpty())
        return;
    // Told by the worker's thread, read once it is done.
    auto unreadable = std::make_shared<std::size_t>(0);
    // Both closures share the counter, so it lives until the last of them is gone. An export that
    // is written but left some entries unreadable counts as done, yet its message is shown as an
    // error: a count of 0 gives the plain form, 2 the red one.
    startJob(
        QStringLiteral("Export en cours : patientez jusqu'à la fin."),
        [path, unreadable](store::KeyValueStore& store, const store::BackupProgressFn& progress) {
            return store::exportBackup(store, path, progress, unreadable.get());
        },
        [this, unreadable](bool written) {
            if (!written)
                m_toast->showText(QStringLiteral("Sauvegarde non exportée"), true);
            else
                m_toast->showText(exportedText(*unreadable), *unreadable > 0);
        });
}

void RaveluneParametres::restoreBackup() {
    if (busy())
        return;
    const QString path = m_files.open ? m_files.open(this) : QString();
    if (path.isEmpty())
        return;
    restoreFrom(path);
}

// Checks the file on the worker, asks for confirmation, then restores on the worker. A file that
// does not open is reported at once, without starting a job.
void RaveluneParametres::restoreFrom(const QString& path) {
    // The file stays open from the check to the restore, which reads it again: what is restored
    // is the file that was checked. The worker's thread is the only one to read it meanwhile.
    auto file = std::make_shared<QFile>(path);
    if (!file->open(QIODevice::ReadOnly)) {
        m_toast->showText(kInvalide, true);
        return;
    }
    // A job returns just a bool, so the result of the check travels through this shared optional:
    // the job fills it, and the outcome reads it afterwards.
    auto check = std::make_shared<std::optional<store::BackupCheck>>();
    startJob(
        QStringLiteral("Vérification de la sauvegarde en cours : patientez jusqu'à la fin."),
        [file, check](store::KeyValueStore&, const store::BackupProgressFn& progress) {
            *check = store::checkBackup(*file, progress);
            return check->has_value();
        },
        [this, file, check](bool valid) {
            if (!valid) {
                m_toast->showText(kInvalide, true);
                return;
            }
            ConfirmOptions question;
            question.titre = QStringLiteral("Restaurer la sauvegarde");
            question.message = QStringLiteral(
                "Les dossiers et paramètres locaux actuels seront remplacés. Continuer ?");
            question.confirmer = QStringLiteral("Restaurer");
            question.danger = true;
            // `**check` goes through the shared pointer, then the optional. The optional holds a
            // value here, since `valid` is its has_value(). The answer's closure keeps its own
            // copy for the second job.
            m_confirm.demander(question, [this, file, check = **check](bool confirmed) {
                // The controls are enabled again while the question is up, so another operation
                // may have started before the answer.
                if (!confirmed || busy())
                    return;
                startJob(
                    QStringLiteral("Restauration en cours : patientez jusqu'à la fin."),
                    [file, check](store::KeyValueStore& store,
                                  const store::BackupProgressFn& progress) {
                        return store::restoreBackup(store, *file, check, progress);
                    },
                    // Holds the file to the end: it goes on this thread, where it was opened.
                    [this, file](bool done) {
                        if (!done) {
                            m_toast->showText(kInvalide, true);
                            return;
                        }
                        // Success shows no message: the signal is the whole outcome.
                        Q_EMIT restored();
                    });
            });
        });
}

// Works without a job, so it catches the store's refusal itself. The page is shown again in both
// cases, and a refusal only leaves out the confirmation message.
void RaveluneParametres::resetSettings() {
    ConfirmOptions question;
    question.titre = QStringLiteral("Rétablir les paramètres");
    question.message = QStringLiteral(
        "Tous les paramètres Ravelune personnalisés seront remplacés par les valeurs livrées. "
        "Les dossiers ne seront pas supprimés.");
    question.confirmer = QStringLiteral("Rétablir");
    question.danger = true;
    m_confirm.demander(question, [this](bool confirmed) {
        if (!confirmed)
            return;
        bool written = true;
        try {
            m_editor.resetSettings();
        } catch (const store::StoreError&) {
            written = false;
        }
        // refill() first: rebuild() fills the new page from m_copie, which would otherwise still
        // hold the values from before the reset.
        refill();
        rebuild();
        if (written)
            m_toast->showText(QStringLiteral("Paramètres rétablis"));
    });
}

} // namespace ravelune::ui
