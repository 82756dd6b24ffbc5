#pragma once

#include "store/PasswordVault.h"

#include <QString>
#include <map>

namespace ravelune::testing {

// A keyring in memory that answers at once; `refusing` makes it refuse every write, as a locked
// or missing keyring does.
class FakePasswordVault final : public store::PasswordVault {
public:
    static inline const QString kAbsent =
        QStringLiteral("Aucun mot de passe n'est enregistré dans le trousseau pour ce compte.");

    void read(const QString& account, Done done) override {
        ++reads;
        const auto it = secrets.find(account);
        done(it == secrets.end() ? store::VaultResult{false, {}, kAbsent}
                                 : store::VaultResult{true, it->second, {}});
    }
    void write(const QString& account, const QString& password, Done done) override {
        if (refusing) {
            done({false, {}, QStringLiteral("Le trousseau du système est indisponible.")});
            return;
        }
        secrets[account] = password;
        done({true, {}, {}});
    }
    void remove(const QString& account, Done done) override {
        secrets.erase(account);
        done({true, {}, {}});
    }

    std::map<QString, QString> secrets;
    bool refusing = false;
    int reads = 0;
};

} // namespace ravelune::testing
