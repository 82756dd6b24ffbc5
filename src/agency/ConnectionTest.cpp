/*
 * Tries the settings on a store made for this one call: opening it connects and checks the layout,
 * and an AgencyError becomes a failed outcome.
 */
#include "agency/ConnectionTest.h"

#include "agency/AgencyError.h"
#include "agency/PgKeyValueStore.h"

namespace ravelune::agency {

ConnectionOutcome testConnection(const AgencySettings& settings) {
    try {
        PgKeyValueStore store(settings, {});
        store.open();
    } catch (const AgencyError& error) {
        return {false, QString::fromUtf8(error.what()), QString::fromStdString(error.detail())};
    }
    return {true, QStringLiteral("Connexion réussie"), {}};
}

} // namespace ravelune::agency
