// The coverage offered by the duration service, with the remainder threshold of the moment.
#include "rules/DureesFrise.h"

namespace ravelune::rules {

Couverture DureesFrise::calcTotalFrise(std::span<const Periode> periodes, DateCivile reference,
                                       QStringView filterType, int moisFenetre) const {
    return rules::calcTotalFrise(periodes, reference, filterType, moisFenetre, reliquatJours());
}

} // namespace ravelune::rules
