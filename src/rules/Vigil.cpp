/*
 * Spells a warning level as text and folds a field's optional warnings into one.
 */
#include "rules/Vigil.h"

namespace ravelune::rules {

QString vigilLevelText(VigilLevel level) {
    return level == VigilLevel::Red ? QStringLiteral("red") : QStringLiteral("amber");
}

} // namespace ravelune::rules

namespace ravelune::rules::CrmControles {

std::optional<Vigil> fusionnerVigils(std::initializer_list<std::optional<Vigil>> vigils) {
    std::optional<Vigil> fusion;
    for (const std::optional<Vigil>& vigil : vigils) {
        if (!vigil)
            continue;
        if (!fusion) {
            // Copied whole, so the merged title starts without a separator.
            fusion = vigil;
            continue;
        }
        // The level only rises: Amber then Red gives Red, and a later Amber leaves it Red.
        if (vigil->level == VigilLevel::Red)
            fusion->level = VigilLevel::Red;
        fusion->title += QStringLiteral("\n\n") + vigil->title;
    }
    return fusion;
}

} // namespace ravelune::rules::CrmControles
