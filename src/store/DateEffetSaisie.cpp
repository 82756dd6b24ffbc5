/*
 * Turns the text left in the effect-date field into the date to keep and the text to show.
 */
#include "store/DateEffetSaisie.h"

#include "rules/FormatsFR.h"

namespace ravelune::store {

SaisieDateEffet readSaisieDateEffet(const QString& texte, const rules::DateOpt& precedente) {
    // Tested before parsing, so that an emptied field saves "no date" and never reaches the error
    // case.
    if (texte.trimmed().isEmpty())
        return {.enregistrer = true, .date = std::nullopt, .affiche = QString()};
    if (const rules::DateOpt lue = rules::FormatsFR::parseDateFR(texte))
        return {.enregistrer = true, .date = lue, .affiche = rules::FormatsFR::formatDateFR(lue)};
    return {.enregistrer = false,
            .date = precedente,
            .affiche = rules::FormatsFR::formatDateFR(precedente),
            .erreur = true};
}

} // namespace ravelune::store
