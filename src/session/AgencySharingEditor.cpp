/*
 * Turns the saved connection settings into a form of plain texts and back, and hands a typed
 * password to the keyring. A save runs check, then settingsOf, then the preference write, and
 * reaches the vault last, so a refused form or a failed write leaves the stored password
 * untouched. A password the vault refuses is held in memory beside its account name, and
 * password() looks there before it asks the vault.
 */
#include "session/AgencySharingEditor.h"

#include "store/PasswordVault.h"
#include "store/PreferencesStore.h"
#include "store/StoreError.h"

#include <QFileInfo>

namespace ravelune::store {

AgencySharingEditor::AgencySharingEditor(PreferencesStore& preferences, PasswordVault& vault)
    : m_preferences(preferences), m_vault(vault) {}

// The password field is left empty, so saving a loaded form unchanged does not write to the
// keyring.
AgencySharingEditor::Form AgencySharingEditor::load() const {
    const AgencySharing sharing = readAgencySharing(m_preferences);
    Form form;
    form.enabled = sharing.enabled;
    form.host = sharing.host;
    form.port = QString::number(sharing.port);
    form.database = sharing.database;
    form.user = sharing.user;
    form.authorityFile = sharing.authorityFile;
    return form;
}

QString AgencySharingEditor::check(const Form& form) {
    if (!form.enabled)
        return {};
    if (form.host.trimmed().isEmpty())
        return QStringLiteral("Indiquez le serveur de l'agence.");
    bool isNumber = false;
    const int port = form.port.trimmed().toInt(&isNumber);
    if (!isNumber || port < 1 || port > 65535)
        return QStringLiteral("Le port est un nombre entre 1 et 65535.");
    if (form.database.trimmed().isEmpty())
        return QStringLiteral("Indiquez la base de données.");
    if (form.user.trimmed().isEmpty())
        return QStringLiteral("Indiquez l'utilisateur.");
    if (form.authorityFile.trimmed().isEmpty())
        return QStringLiteral("Choisissez le certificat de l'autorité de l'agence.");
    const QFileInfo authority(form.authorityFile.trimmed());
    if (!authority.isFile() || !authority.isReadable())
        return QStringLiteral("Le certificat de l'autorité est introuvable ou illisible.");
    return {};
}

// Does not rely on check() having accepted the port: one that is not a number from 1 to 65535
// leaves the default of AgencySharing in place. A form switched off passes check() whatever its
// port, so "54a" typed there is saved as that default.
AgencySharing AgencySharingEditor::settingsOf(const Form& form) {
    AgencySharing sharing;
    sharing.enabled = form.enabled;
    sharing.host = form.host.trimmed();
    bool isNumber = false;
    const int port = form.port.trimmed().toInt(&isNumber);
    if (isNumber && port >= 1 && port <= 65535)
        sharing.port = port;
    sharing.database = form.database.trimmed();
    sharing.user = form.user.trimmed();
    sharing.authorityFile = form.authorityFile.trimmed();
    return sharing;
}

void AgencySharingEditor::save(const Form& form, std::function<void(const QString&)> done) {
    if (const QString problem = check(form); !problem.isEmpty()) {
        done(problem);
        return;
    }
    const AgencySharing sharing = settingsOf(form);
    try {
        saveAgencySharing(m_preferences, sharing);
    } catch (const StoreError&) {
        done(QStringLiteral("Les réglages du partage n'ont pas pu être enregistrés sur ce poste."));
        return;
    }
    if (form.password.isEmpty()) {
        done({});
        return;
    }
    const QString account = sharing.keyringAccount();
    m_vault.write(account, form.password,
                  [this, account, password = form.password,
                   done = std::move(done)](const VaultResult& result) {
                      if (result.ok) {
                          // Once the vault holds a password, the one in memory must go: password()
                          // would otherwise keep returning it first for its account.
                          m_runAccount.clear();
                          m_runPassword.clear();
                          done({});
                          return;
                      }
                      m_runAccount = account;
                      m_runPassword = password;
                      done(result.error);
                  });
}

void AgencySharingEditor::password(std::function<void(const QString&, const QString&)> done) {
    const QString account = readAgencySharing(m_preferences).keyringAccount();
    // The account has to match as well: after the saved settings change to another account name,
    // the password held for the earlier one is not given out for it.
    if (account == m_runAccount && !m_runPassword.isEmpty()) {
        done(m_runPassword, {});
        return;
    }
    m_vault.read(account, [done = std::move(done)](const VaultResult& result) {
        done(result.ok ? result.password : QString(), result.error);
    });
}

} // namespace ravelune::store
