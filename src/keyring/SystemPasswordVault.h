#pragma once

#include "store/PasswordVault.h"

#include <QObject>

namespace ravelune::keyring {

// The French text of a keyring failure, from the keyring's error code and its own message.
QString vaultErrorText(int keychainError, const QString& detail);

// The system's keyring. A keyring that is missing or locked fails the call: the password is then
// kept for the run only, never written in the clear as a fallback.
class SystemPasswordVault final : public QObject, public store::PasswordVault {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SystemPasswordVault)

public:
    explicit SystemPasswordVault(QObject* parent = nullptr);

    void read(const QString& account, Done done) override;
    void write(const QString& account, const QString& password, Done done) override;
    void remove(const QString& account, Done done) override;
};

} // namespace ravelune::keyring
