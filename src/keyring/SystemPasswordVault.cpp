/*
 * Reads, writes and removes passwords in the system keyring through QtKeychain jobs. Each call
 * builds one job for the account, connects its end to the caller's callback and starts it, so the
 * answer comes later through `done` and not as a return value. Failures reach the caller as a
 * result with `ok` false and a French text.
 */
#include "keyring/SystemPasswordVault.h"

#include <qt6keychain/keychain.h>

namespace ravelune::keyring {

namespace {

// The service under which the program's secrets are filed in the keyring; the account names
// the server and the user.
const QString kService = QStringLiteral("fr.velmar.ostrel.agence");

// Common settings of the three kinds of job. The job deletes itself after its finished signal, so
// the callbacks may still read it but must not keep the pointer.
template <typename JobType> JobType* makeJob(QObject* parent, const QString& account) {
    auto* job = new JobType(kService, parent);
    job->setAutoDelete(true);
    // Without a keyring the secret is refused rather than written to a plain file.
    job->setInsecureFallback(false);
    job->setKey(account);
    return job;
}

// The password is left empty here; read() fills it in on success.
store::VaultResult resultOf(const QKeychain::Job& job) {
    store::VaultResult result;
    result.ok = job.error() == QKeychain::NoError;
    if (!result.ok)
        result.error = vaultErrorText(job.error(), job.errorString());
    return result;
}

} // namespace

QString vaultErrorText(int keychainError, const QString& detail) {
    switch (keychainError) {
    case QKeychain::NoError:
        return {};
    case QKeychain::EntryNotFound:
        return QStringLiteral("Aucun mot de passe n'est enregistré dans le trousseau pour ce "
                              "compte.");
    case QKeychain::AccessDenied:
    case QKeychain::AccessDeniedByUser:
        return QStringLiteral("Le trousseau du système a refusé l'accès au mot de passe.");
    case QKeychain::NoBackendAvailable:
    case QKeychain::NotImplemented:
        return QStringLiteral("Le trousseau du système est indisponible : le mot de passe est "
                              "gardé pour cette session seulement.");
    default:
        // The keyring's own message is added only when something remains after trimming; a blank
        // one gives the general sentence without a dangling colon.
        return detail.trimmed().isEmpty()
                   ? QStringLiteral("Le trousseau du système a signalé une erreur.")
                   : QStringLiteral("Le trousseau du système a signalé une erreur : %1")
                         .arg(detail.trimmed());
    }
}

SystemPasswordVault::SystemPasswordVault(QObject* parent) : QObject(parent) {}

void SystemPasswordVault::read(const QString& account, Done done) {
    auto* job = makeJob<QKeychain::ReadPasswordJob>(this, account);
    // With `this` as context, the callback is dropped if the vault is destroyed first, and `done`
    // is then not called.
    connect(job, &QKeychain::Job::finished, this, [job, done = std::move(done)] {
        store::VaultResult result = resultOf(*job);
        if (result.ok)
            result.password = job->textData();
        done(result);
    });
    job->start();
}

void SystemPasswordVault::write(const QString& account, const QString& password, Done done) {
    auto* job = makeJob<QKeychain::WritePasswordJob>(this, account);
    job->setTextData(password);
    connect(job, &QKeychain::Job::finished, this,
            [job, done = std::move(done)] { done(resultOf(*job)); });
    job->start();
}

void SystemPasswordVault::remove(const QString& account, Done done) {
    auto* job = makeJob<QKeychain::DeletePasswordJob>(this, account);
    connect(job, &QKeychain::Job::finished, this, [job, done = std::move(done)] {
        store::VaultResult result = resultOf(*job);
        // Removing what is not there counts as done: the caller wanted the entry gone, and it is.
        if (job->error() == QKeychain::EntryNotFound)
            result = {true, {}, {}};
        done(result);
    });
    job->start();
}

} // namespace ravelune::keyring
