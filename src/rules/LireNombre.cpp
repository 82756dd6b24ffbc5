/*
 * Reads numbers in layers: a JSON text goes to the UTF-8 reader, which decodes it for the
 * QStringView reader, where the comma and outer spaces are dealt with before decimalEnTete. JSON
 * numbers skip the text path.
 */
#include "rules/LireNombre.h"

#include "rules/LectureTexte.h"

#include <QString>
#include <cmath>

namespace ravelune::rules {

std::optional<double> lireNombre(QStringView texte) {
    if (texte.isEmpty())
        return std::nullopt;
    const QString t = lecture::premiereVirguleEnPoint(texte.toString()).trimmed();
    return lecture::decimalEnTete(t);
}

std::optional<double> lireNombre(std::string_view utf8) {
    if (utf8.empty())
        return std::nullopt;
    return lireNombre(lecture::depuisUtf8(utf8));
}

std::optional<double> lireNombreJson(const Json& valeur) {
    if (valeur.is_string())
        return lireNombre(std::string_view(valeur.get_ref<const std::string&>()));
    if (valeur.is_number()) {
        // An integer beyond 2^53 may be rounded here, as a double cannot hold them all.
        const double nombre = valeur.get<double>();
        if (std::isfinite(nombre))
            return nombre;
    }
    return std::nullopt;
}

} // namespace ravelune::rules
