#pragma once

#include "store/AgencySharingPreference.h"

#include <QString>
#include <functional>

namespace ravelune::store {

class PasswordVault;
class PreferencesStore;

// The settings' "Partage d'agence" section: the connection to the agency's server as the broker
// types it, checked, saved as a preference, and its password given to the keyring.
class AgencySharingEditor {
public:
    // The section's fields as typed.
    struct Form {
        bool enabled = false;
        QString host;
        QString port;
        QString database;
        QString user;
        QString authorityFile;
        // Empty: keep the password already given.
        QString password;
    };

    AgencySharingEditor(PreferencesStore& preferences, PasswordVault& vault);

    Form load() const;
    // Why the form cannot be used, in French, for the first field at fault; empty when it can.
    // A form switched off needs nothing.
    static QString check(const Form& form);
    static AgencySharing settingsOf(const Form& form);

    // Saves the form, then gives the password, if one was typed, to the keyring. `done` receives
    // an empty text when all was kept, else what went wrong; a keyring that refuses the password
    // leaves it known for this run only, and the settings saved.
    void save(const Form& form, std::function<void(const QString& problem)> done);
    // The password of the saved account: the one given this run, else the keyring's.
    void password(std::function<void(const QString& password, const QString& problem)> done);

private:
    PreferencesStore& m_preferences;
    PasswordVault& m_vault;
    // A password the keyring would not take, by account, for this run only.
    QString m_runAccount;
    QString m_runPassword;
};

} // namespace ravelune::store
