#pragma once

// The CRM rules service: the claim-free progression and coefficient arithmetic, responsibility
// levels and short claim labels, contract anniversaries, the minimum attainable coefficient and
// the warnings of a coefficient field. Everything lives in ravelune::rules::CrmControles.
#include "rules/AbrevSinistre.h"
#include "rules/CrmBareme.h"
#include "rules/CrmMinimum.h"
#include "rules/CrmVigils.h"
#include "rules/DateCalcul.h"
#include "rules/Echeances.h"
#include "rules/Responsabilite.h"
#include "rules/Vigil.h"

namespace ravelune::rules::CrmControles {

// Licence seniority is part of the CRM checks too.
using ravelune::rules::completeYears;

} // namespace ravelune::rules::CrmControles
