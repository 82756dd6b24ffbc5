#include "store/BackupFile.h"
#include "store/Clock.h"
#include "store/StoreError.h"
#include "ui/settings/ParametresToast.h"
#include "ui/settings/RaveluneParametres.h"
#include "ui/settings/VelmarBloc.h"
#include "ui/workspace/ConfirmStore.h"
#include "ui/workspace/DialogParts.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QHBoxLayout>
#include <QLocale>
#include <QProgressBar>
#include <QVBoxLayout>

namespace ravelune::ui {

namespace {

const QString kInvalide = QStringLiteral("Fichier de sauvegarde invalide");
// An operation shorter than this shows no progress.
constexpr qint64 kProgressAfterMs = 300;

qint64 monotonicMs() {
    static const QElapsedTimer start = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    return start.elapsed();
}

} // namespace

QWidget* RaveluneParametres::buildDonnees() {
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 10, 0);
    column->setSpacing(12);

    auto* sauvegarde = new VelmarBloc(
        m_appearance, QStringLiteral("Sauvegarde complète"),
        QStringLiteral("Exporte les dossiers et les paramètres dans un fichier JSON lisible "
                       "uniquement par Ravelune Portable."),
        true, page);
    auto* exporter =
        makeDialogButton(QStringLiteral("Exporter une sauvegarde"), ButtonRole::Secondary,
                         QStringLiteral("exporterSauvegarde"), sauvegarde);
    auto* restaurer =
        makeDialogButton(QStringLiteral("Restaurer une sauvegarde"), ButtonRole::Secondary,
                         QStringLiteral("restaurerSauvegarde"), sauvegarde);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(exporter);
    buttons->addWidget(restaurer);
    buttons->addStretch(1);
    sauvegarde->body()->addLayout(buttons);
    m_progress = new QProgressBar(sauvegarde);
    m_progress->setObjectName(QStringLiteral("parametresProgression"));
    m_progress->setVisible(false);
    sauvegarde->body()->addWidget(m_progress);
    column->addWidget(sauvegarde);

    auto* livrees = new VelmarBloc(
        m_appearance, QStringLiteral("Valeurs livrées"),
        QStringLiteral("Rétablit uniquement les paramètres. Les dossiers locaux restent intacts."),
        false, page);
    auto* retablir =
        makeDialogButton(QStringLiteral("Rétablir tous les paramètres"), ButtonRole::Danger,
                         QStringLiteral("retablirParametres"), livrees);
    auto* row = new QHBoxLayout;
    row->addWidget(retablir);
    row->addStretch(1);
    livrees->body()->addLayout(row);
    column->addWidget(livrees);
    column->addStretch(1);

    connect(exporter, &QAbstractButton::clicked, this, &RaveluneParametres::exporter);
    connect(restaurer, &QAbstractButton::clicked, this, &RaveluneParametres::restaurer);
    connect(retablir, &QAbstractButton::clicked, this, &RaveluneParametres::retablir);
    return page;
}

void RaveluneParametres::showProgress(qint64 contrats, qint64 done, qint64 total, bool paintOnly) {
    if (!m_progress)
        return;
    if (m_progressStartMs < 0)
        m_progressStartMs = monotonicMs();
    if (monotonicMs() - m_progressStartMs < kProgressAfterMs)
        return;
    // Totals beyond an int are shown in thousandths.
    m_progress->setRange(0, 1000);
    m_progress->setValue(total > 0 ? static_cast<int>(done * 1000 / total) : 0);
    m_progress->setFormat(
        QStringLiteral("%1 contrats").arg(QLocale(QLocale::French).toString(contrats)));
    m_progress->setVisible(true);
    if (paintOnly) {
        // The store is being written: nothing else may run meanwhile, the bar is only painted.
        m_progress->repaint();
        return;
    }
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void RaveluneParametres::endProgress() {
    m_progressStartMs = -1;
    if (m_progress)
        m_progress->setVisible(false);
}

void RaveluneParametres::exporter() {
    if (m_busy)
        return;
    const QString name =
        store::backupFileName(QDateTime::fromMSecsSinceEpoch(m_clock.nowMs(), Qt::UTC));
    const QString path = m_files.saveAs ? m_files.saveAs(this, name) : QString();
    if (path.isEmpty())
        return;
    m_busy = true;
    bool written = false;
    try {
        written = store::exportBackup(m_store, path, [this](const store::BackupProgress& p) {
            showProgress(p.contrats, p.done, p.total, false);
        });
    } catch (const store::StoreError&) {
        written = false;
    }
    m_busy = false;
    endProgress();
    if (written)
        m_toast->showText(QStringLiteral("Sauvegarde exportée"));
    else
        m_toast->showText(QStringLiteral("Sauvegarde non exportée"), true);
}

void RaveluneParametres::restaurer() {
    if (m_busy)
        return;
    const QString path = m_files.open ? m_files.open(this) : QString();
    if (path.isEmpty())
        return;
    restoreFrom(path);
}

void RaveluneParametres::restoreFrom(const QString& path) {
    auto file = std::make_shared<QFile>(path);
    m_busy = true;
    std::optional<store::BackupCheck> check;
    if (file->open(QIODevice::ReadOnly)) {
        check = store::checkBackup(*file, [this](const store::BackupProgress& p) {
            showProgress(p.contrats, p.done, p.total, false);
        });
    }
    m_busy = false;
    endProgress();
    if (!check) {
        m_toast->showText(kInvalide, true);
        return;
    }
    ConfirmOptions question;
    question.titre = QStringLiteral("Restaurer la sauvegarde");
    question.message =
        QStringLiteral("Les dossiers et paramètres locaux actuels seront remplacés. Continuer ?");
    question.confirmer = QStringLiteral("Restaurer");
    question.danger = true;
    m_confirm.demander(question, [this, file, check = *check](bool confirmed) {
        if (!confirmed)
            return;
        m_busy = true;
        bool done = false;
        try {
            done =
                store::restoreBackup(m_store, *file, check, [this](const store::BackupProgress& p) {
                    showProgress(p.contrats, p.done, p.total, true);
                });
        } catch (const store::StoreError&) {
            done = false;
        }
        m_busy = false;
        endProgress();
        if (!done) {
            m_toast->showText(kInvalide, true);
            return;
        }
        Q_EMIT restored();
    });
}

void RaveluneParametres::retablir() {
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
            m_editor.retablir();
        } catch (const store::StoreError&) {
            written = false;
        }
        refill();
        rebuild();
        if (written)
            m_toast->showText(QStringLiteral("Paramètres rétablis"));
    });
}

} // namespace ravelune::ui
