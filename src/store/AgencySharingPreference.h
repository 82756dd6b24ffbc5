#pragma once

#include <QString>

namespace ravelune::store {

class PreferencesStore;

// How this workstation reaches the agency's server, as the broker set it. The password is not
// here: it lives in the system's keyring, under `keyringAccount()`.
struct AgencySharing {
    bool enabled = false;
    QString host;
    int port = 5432;
    QString database;
    QString user;
    // The agency's certificate authority (a PEM file): the server must present a certificate it
    // signed, for the name in `host`.
    QString authorityFile;

    // Every field a connection needs is filled.
    bool complete() const;
    // "user@host:port/database": one keyring entry per server account.
    QString keyringAccount() const;

    bool operator==(const AgencySharing&) const = default;
};

// The stored setting; a missing or damaged member takes its default.
AgencySharing readAgencySharing(PreferencesStore& preferences);
// Throws StoreError when the store refuses the write.
void saveAgencySharing(PreferencesStore& preferences, const AgencySharing& sharing);

} // namespace ravelune::store
