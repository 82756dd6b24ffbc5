/*
 * Decides what a row field stores once its typed text is left, and which row member receives it.
 * Nothing is written here: the caller gets the value and the error flag, which dates alone can
 * raise.
 */
#include "rules/PeriodesSaisie.h"

#include "rules/FormatsFR.h"
#include "rules/PeriodesLignes.h"

namespace ravelune::rules::periodes {

const char* cleChamp(Champ champ) {
    switch (champ) {
    case Champ::Debut:
        return DEBUT;
    case Champ::Fin:
        return FIN;
    case Champ::Echeance:
        return ECHEANCE;
    case Champ::Immat:
        return IMMAT;
    case Champ::Indicatif:
        return INDICATIF;
    }
    // Reached only by a value outside the enumeration, which is treated as the label.
    return INDICATIF;
}

Saisie valeurSaisie(Champ champ, const QString& tape, const QString& stocke) {
    const QString t = tape.trimmed();
    switch (champ) {
    case Champ::Debut:
    case Champ::Fin: {
        if (t.isEmpty())
            return {QString(), false};
        const DateOpt date = FormatsFR::parseDateFR(QStringView(t));
        // The previous value survives a typing mistake instead of being erased.
        if (!date)
            return {stocke, true};
        return {FormatsFR::formatDateFR(date), false};
    }
    case Champ::Echeance:
        return {FormatsFR::normalizeEcheance(t), false};
    case Champ::Immat: {
        // Upper-casing comes before normalizePlaque, which returns other shapes as given: "1234 ab
        // 75" is stored as "1234 AB 75".
        const QString majuscules = t.toUpper();
        return {majuscules.isEmpty() ? majuscules : FormatsFR::normalizePlaque(majuscules), false};
    }
    case Champ::Indicatif:
        return {t, false};
    }
    return {t, false};
}

} // namespace ravelune::rules::periodes
