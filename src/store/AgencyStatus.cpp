/*
 * Holds the last reported state of the agency's server and turns a state into the French text of
 * the banner. A report that changes something is stored, then signalled, so listeners can read the
 * new values from the object.
 */
#include "store/AgencyStatus.h"

namespace ravelune::store {

void AgencyStatus::report(State state, const QString& reason, const QString& detail) {
    // The same failure reported again stays silent; a new detail alone is still signalled.
    if (m_state == state && m_reason == reason && m_detail == detail)
        return;
    m_state = state;
    m_reason = reason;
    m_detail = detail;
    Q_EMIT changed();
}

QString agencyBannerText(AgencyStatus::State state, const QString& reason) {
    switch (state) {
    case AgencyStatus::State::Up:
        break;
    case AgencyStatus::State::Connecting:
        return QStringLiteral("Connexion au serveur d'agence en cours : vos modifications sont "
                              "conservées sur ce poste et seront envoyées dès qu'il répondra.");
    case AgencyStatus::State::Unreachable:
        return QStringLiteral("Le serveur d'agence est injoignable : vos modifications sont "
                              "conservées sur ce poste et seront envoyées à son retour.");
    // The reason is a whole sentence, so the text goes on after it with a space and a capital.
    case AgencyStatus::State::Refused:
        return QStringLiteral("Le partage d'agence ne fonctionne pas : ") + reason +
               QStringLiteral(" Vos modifications sont conservées sur ce poste ; vérifiez le "
                              "partage d'agence dans les paramètres.");
    }
    return {};
}

} // namespace ravelune::store
