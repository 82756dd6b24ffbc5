/*
 * Gives the lowest coefficient that a number of claim-free years allows on either scale, and the
 * multiply-then-truncate step that year-by-year calculations repeat.
 */
#include "rules/CrmBareme.h"

#include <algorithm>
#include <cmath>

namespace ravelune::rules::CrmControles {

Bareme baremeUsage(QStringView usage) {
    return usage == u"Tous déplacements" ? Bareme::TousDeplacements : Bareme::Standard;
}

double crmSansSinistre(double n, Bareme bareme) {
    // Written as a negation so that NaN, for which every comparison is false, stops here and never
    // reaches the index casts.
    if (!(n > 0))
        return CRM_PROGRESSION[0];
    const double annees = std::floor(n);
    if (bareme == Bareme::TousDeplacements) {
        if (annees < static_cast<double>(CRM_PROGRESSION_TOUS_DEPLACEMENTS.size()))
            return CRM_PROGRESSION_TOUS_DEPLACEMENTS[static_cast<std::size_t>(annees)];
        // Years 10 to 13 give 0.50, as the standard value is not yet lower; year 14 gives 0.49.
        return std::min(kCrmPlancher, crmSansSinistre(annees));
    }
    if (annees < static_cast<double>(CRM_PROGRESSION.size()))
        return CRM_PROGRESSION[static_cast<std::size_t>(annees)];
    // Counted in whole hundredths so the result is the exact two-decimal value.
    const double centiemes = std::max(0.0, 50.0 - (annees - 13.0));
    return centiemes / 100.0;
}

double tronque2(double x) {
    return std::trunc((x + 1e-9) * 100.0) / 100.0;
}

double appliqueFacteur(double x, double f) {
    return tronque2(x * f);
}

} // namespace ravelune::rules::CrmControles
