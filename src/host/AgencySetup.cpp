/*
 * Connects the stores, the settings and the main window to an agency server. openStores reads the
 * sharing setting from the local file and, if sharing applies, returns stores whose link is
 * started or refused later, when the vault answers. attachAgency is for a window built over those
 * stores: it hands over the test and upload functions, then asks the vault itself before listening
 * for events. Each route to the server gets its connection data from agencySettingsOf, and slow
 * work is kept off the window's thread.
 */
#include "host/AgencySetup.h"

#include "agency/AgencyError.h"
#include "agency/AgencyLinkStore.h"
#include "agency/ConnectionTest.h"
#include "agency/PgKeyValueStore.h"
#include "app/MainWindow.h"
#include "host/AgencyEvents.h"
#include "host/Logging.h"
#include "store/AgencyStatus.h"
#include "store/Clock.h"
#include "store/ContratUpload.h"
#include "store/LocalStores.h"
#include "store/PasswordVault.h"
#include "store/StoreKeys.h"

#include <QCoreApplication>
#include <QLocale>
#include <QPointer>
#include <QSysInfo>
#include <QThread>

namespace ravelune::host {

namespace {

// Words the result for the user, leaving out counts that are zero. With sent 3, onBoth 1 and
// alreadyThere 2 it gives « 3 dossiers envoyés vers le serveur d'agence, dont 1 déjà sur le
// serveur : sa version y est conservée (2 déjà identiques) ». A sent count of 0 takes the plural
// form.
QString uploadText(const store::UploadOutcome& outcome) {
    const QLocale french(QLocale::French);
    QString text = outcome.sent == 1
                       ? QStringLiteral("1 dossier envoyé vers le serveur d'agence")
                       : QStringLiteral("%1 dossiers envoyés vers le serveur d'agence")
                             .arg(french.toString(outcome.sent));
    if (outcome.onBoth > 0)
        text += QStringLiteral(", dont %1 déjà sur le serveur : sa version y est conservée")
                    .arg(french.toString(outcome.onBoth));
    if (outcome.alreadyThere > 0)
        text += QStringLiteral(" (%1 déjà identiques)").arg(french.toString(outcome.alreadyThere));
    return text;
}

} // namespace

// toStdString encodes as UTF-8, so accented names, paths and passwords pass through unchanged.
agency::AgencySettings agencySettingsOf(const store::AgencySharing& sharing,
                                        const QString& password, const QString& workstation) {
    agency::AgencySettings settings;
    settings.host = sharing.host.toStdString();
    settings.port = sharing.port;
    settings.database = sharing.database.toStdString();
    settings.user = sharing.user.toStdString();
    settings.password = password.toStdString();
    settings.authorityFile = sharing.authorityFile.toStdString();
    settings.workstation = workstation.toStdString();
    return settings;
}

// The fallback keeps the name from ever being empty when the system reports no host name.
QString workstationName() {
    const QString name = QSysInfo::machineHostName();
    return name.isEmpty() ? QStringLiteral("poste") : name;
}

std::unique_ptr<store::LocalStores> openStores(const QString& path, store::PasswordVault& vault,
                                               const QString& workstation) {
    store::AgencySharing sharing;
    {
        // The setting lives in the file, which the shared stores are built over.
        const std::unique_ptr<store::LocalStores> local = store::LocalStores::openUserStore(path);
        // sharing is a copy, so it stays usable after this first store closes at the end of the
        // block, before the file is opened again below.
        sharing = store::readAgencySharing(local->preferences());
    }
    // Sharing that is switched on but incomplete is treated as off: the stores are purely local
    // and carry no agency status, which attachAgency later relies on.
    if (!sharing.enabled || !sharing.complete())
        return store::LocalStores::openUserStore(path);

    // Made before the link, which is given a reference to it. Moving the unique_ptr into the
    // stores later does not move the object, so that reference stays valid.
    auto status = std::make_unique<store::AgencyStatus>();
    auto link = std::make_unique<agency::AgencyLinkStore>(
        std::set<std::string>{store::keys::contrats}, *status);
    // Ownership of the link passes to the stores on the next statement; this plain pointer is kept
    // for the vault's callback.
    agency::AgencyLinkStore* reached = link.get();
    std::unique_ptr<store::LocalStores> stores =
        store::LocalStores::openUserStore(path, std::move(link));
    // Outlives the shared store inside the stores: while it is there, so is the store.
    const QPointer<store::AgencyStatus> alive = status.get();
    stores->setAgencyStatus(std::move(status));
    // The answer may come after the stores are gone, for example when an interface restart has
    // replaced them. The callback therefore holds copies of the settings and tests alive before
    // touching reached.
    vault.read(sharing.keyringAccount(), [alive, reached, sharing,
                                          workstation](const store::VaultResult& result) {
        if (!alive)
            return;
        // An empty password counts as none, even when the vault reports success. The vault's own
        // error is passed on if it gave one; otherwise the user reads that no password is saved.
        if (!result.ok || result.password.isEmpty()) {
            qCWarning(lcHost) << "agency password not available";
            reached->refuse(result.error.isEmpty()
                                ? QStringLiteral("aucun mot de passe n'est enregistré pour ce "
                                                 "serveur dans le trousseau du système.")
                                : result.error,
                            result.error);
            return;
        }
        reached->start(agencySettingsOf(sharing, result.password, workstation));
    });
    return stores;
}

// The settings are copied into the thread's function before it starts, so the caller's sharing and
// password need not last. The outcome is shared between the thread that fills it and the handler
// that reads it.
ui::AgencyServices::Test agencyTest(const QString& workstation) {
    return [workstation](const store::AgencySharing& sharing, const QString& password,
                         ui::AgencyServices::Outcome done) {
        auto outcome = std::make_shared<agency::ConnectionOutcome>();
        QThread* thread =
            QThread::create([settings = agencySettingsOf(sharing, password, workstation), outcome] {
                *outcome = agency::testConnection(settings);
            });
        thread->setObjectName(QStringLiteral("ravelune-agency-test"));
        // With qApp as context the handler runs on the application's thread, so done may touch
        // widgets. finished comes after the test has returned, so the outcome is complete by then.
        QObject::connect(
            thread, &QThread::finished, qApp, [thread, outcome, done = std::move(done)] {
                thread->deleteLater();
                if (!outcome->ok)
                    qCInfo(lcHost).noquote() << "agency test failed:" << outcome->detail;
                done(outcome->ok, outcome->text);
            });
        thread->start();
    };
}

// Works in two stages: the outer function fixes the settings when the upload is asked for, and the
// job it returns does the work later on the worker. The job leaves its sentence for the user in
// outcome and returns whether it succeeded.
ui::AgencyServices::Upload agencyUpload(const QString& path, const QString& workstation) {
    return [path, workstation](const store::AgencySharing& sharing, const QString& password,
                               std::shared_ptr<QString> outcome) -> store::BackupWorker::Job {
        return [path, outcome, settings = agencySettingsOf(sharing, password, workstation)](
                   store::KeyValueStore&, const store::BackupProgressFn& progress) {
            try {
                // Both opened on the worker's thread: the file as it is on disk, whatever the
                // window's stores are made of.
                const std::unique_ptr<store::KeyValueStore> local =
                    store::LocalStores::openSqlite(path);
                agency::PgKeyValueStore server(settings, {store::keys::contrats});
                server.open();
                const store::SystemClock clock;
                *outcome = uploadText(store::uploadContrats(*local, server, clock, progress));
                return true;
            } catch (const agency::AgencyError& error) {
                // The detail goes to the log, while the user gets the error's shorter message.
                qCWarning(lcHost).noquote() << "upload failed:" << error.detail().c_str();
                *outcome =
                    QStringLiteral("Rien n'a été envoyé : ") + QString::fromUtf8(error.what());
                return false;
            } catch (const store::StoreError& error) {
                // The store's own message is kept for the log; the user sees a fixed sentence
                // instead.
                qCWarning(lcHost).noquote() << "upload failed:" << error.what();
                *outcome = QStringLiteral(
                    "Rien n'a été envoyé : les dossiers de ce poste n'ont pas pu être lus.");
                return false;
            }
        };
    };
}

void attachAgency(app::MainWindow& window, store::PasswordVault& vault, const QString& path) {
    const QString workstation = workstationName();
    // Done whether or not sharing is on, so that the settings can test a server and send cases to
    // it before sharing is enabled.
    window.setAgency(vault, agencyTest(workstation), agencyUpload(path, workstation));
    // openStores sets a status only when it builds shared stores, so a purely local window stops
    // here.
    if (!window.stores().agencyStatus())
        return;
    // The other workstations' saves and open cases are heard once the password is known; a
    // keyring without it leaves the shared store refused, and nothing to hear.
    const store::AgencySharing sharing = store::readAgencySharing(window.stores().preferences());
    const QPointer<app::MainWindow> alive = &window;
    // openStores keeps the password inside its own callback, so it is asked for again here.
    vault.read(sharing.keyringAccount(),
               [alive, sharing, workstation](const store::VaultResult& result) {
                   // The window may have closed or been replaced before the vault answers.
                   if (!alive || !result.ok || result.password.isEmpty())
                       return;
                   // The window becomes the parent and so owns the listener, whose destructor ends
                   // the listening when the window is destroyed.
                   new AgencyEvents(alive->manager(),
                                    agencySettingsOf(sharing, result.password, workstation), alive);
               });
}

} // namespace ravelune::host
