/*
 * Exact, case-sensitive linear lookup in ABREV_SINISTRE: "Bris de glace" gives "Bdg", while "vol"
 * comes back unchanged.
 */
#include "rules/AbrevSinistre.h"

namespace ravelune::rules::CrmControles {

QString abrevSinistre(const QString& type) {
    for (const AbreviationSinistre& entree : ABREV_SINISTRE) {
        if (QStringView(type) == QStringView(entree.type))
            return QStringView(entree.abrev).toString();
    }
    return type;
}

} // namespace ravelune::rules::CrmControles
