#pragma once

#include <QString>
#include <functional>

namespace ravelune::store {

// What a keyring call gave: the password read (empty for a write or a removal), or why it
// failed, in French, for the user.
struct VaultResult {
    bool ok = false;
    QString password;
    QString error;
};

// A place for secrets outside the program's files. Calls answer later, on the caller's thread
// (the system keyring may ask the user to unlock it): nothing waits for them.
class PasswordVault {
public:
    using Done = std::function<void(const VaultResult&)>;

    virtual ~PasswordVault() = default;

    virtual void read(const QString& account, Done done) = 0;
    virtual void write(const QString& account, const QString& password, Done done) = 0;
    // Removing a password that is not there succeeds.
    virtual void remove(const QString& account, Done done) = 0;
};

} // namespace ravelune::store
