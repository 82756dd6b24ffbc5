/*
 * Gives a failed exchange with the agency's server two readings: a French sentence for the broker
 * and the technical words for the diagnostics. connectionFailureOf sorts libpq's message into a
 * failure kind by searching it for known phrases. The constructor takes such a kind, gets its
 * sentence from failureText for the base class, and keeps the raw detail and the SQL state beside
 * it.
 */
#include "agency/AgencyError.h"

#include <array>
#include <utility>

namespace ravelune::agency {

// The code is the base plus the enumerator's value, so LoginRefused, the sixth, gives 0x41006.
// Reordering the enumerators changes the codes.
AgencyError::AgencyError(AgencyFailure failure, std::string detail, std::string sqlState)
    : store::StoreError(failureText(failure), kAgencyErrorBase + static_cast<int>(failure)),
      m_failure(failure), m_detail(std::move(detail)), m_sqlState(std::move(sqlState)) {}

std::string failureText(AgencyFailure failure) {
    switch (failure) {
    case AgencyFailure::Unreachable:
        return "Le serveur d'agence est injoignable.";
    case AgencyFailure::TimedOut:
        return "Le serveur d'agence ne répond pas dans le délai : l'opération est abandonnée.";
    case AgencyFailure::CertificateRefused:
        return "Le certificat du serveur d'agence n'est pas reconnu par l'autorité de l'agence : "
               "connexion refusée, rien n'a été envoyé.";
    case AgencyFailure::NotEncrypted:
        return "Le serveur d'agence ne propose pas de connexion chiffrée : connexion refusée, "
               "rien n'a été envoyé.";
    case AgencyFailure::Garbled:
        return "Le serveur d'agence a répondu de façon incompréhensible : connexion refusée.";
    case AgencyFailure::LoginRefused:
        return "Le serveur d'agence refuse cet utilisateur, ce mot de passe ou cette base.";
    case AgencyFailure::StatementRefused:
        return "Le serveur d'agence a refusé l'opération.";
    case AgencyFailure::LayoutOlder:
        return "La base de l'agence doit être mise à jour par son administrateur avant d'être "
               "utilisée.";
    case AgencyFailure::LayoutNewer:
        return "La base de l'agence a été mise à jour par une version plus récente de Ravelune : "
               "elle n'est pas modifiée.";
    case AgencyFailure::ConnectionLost:
        return "La connexion au serveur d'agence a été perdue.";
    case AgencyFailure::Waiting:
        return "Le serveur d'agence est injoignable : nouvelle tentative dans un instant.";
    }
    // Reached only by a value outside the enumerators. Having no default case lets the compiler
    // warn when a new one has no text.
    return "Le serveur d'agence a refusé l'opération.";
}

AgencyFailure connectionFailureOf(const std::string& message) {
    // libpq's words, in the C language the program leaves its messages in.
    static const std::array<std::pair<const char*, AgencyFailure>, 16> kSigns{{
        {"certificate verify failed", AgencyFailure::CertificateRefused},
        {"does not match host name", AgencyFailure::CertificateRefused},
        {"server certificate", AgencyFailure::CertificateRefused},
        {"root certificate", AgencyFailure::CertificateRefused},
        {"tlsv1 alert", AgencyFailure::CertificateRefused},
        {"does not support SSL", AgencyFailure::NotEncrypted},
        {"closed the connection", AgencyFailure::Unreachable},
        {"invalid response to SSL negotiation", AgencyFailure::Garbled},
        {"SSL", AgencyFailure::Garbled},
        {"expected authentication request", AgencyFailure::Garbled},
        {"invalid", AgencyFailure::Garbled},
        {"unexpected", AgencyFailure::Garbled},
        {"password authentication failed", AgencyFailure::LoginRefused},
        {"pg_hba.conf", AgencyFailure::LoginRefused},
        {"does not exist", AgencyFailure::LoginRefused},
        {"channel binding", AgencyFailure::LoginRefused},
    }};
    // The first sign found wins, so specific phrases must stay above general ones. "server closed
    // the connection unexpectedly" also contains "unexpected" and would become Garbled if that
    // sign came first; likewise "certificate verify failed" must precede "SSL". The search is
    // case-sensitive.
    for (const auto& [sign, failure] : kSigns) {
        if (message.find(sign) != std::string::npos)
            return failure;
    }
    // A message with no known sign, such as "Connection refused", or an empty one, counts as an
    // absent server, which AgencyLinkStore retries sooner than a refusal.
    return AgencyFailure::Unreachable;
}

} // namespace ravelune::agency
