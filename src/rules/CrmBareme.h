#pragma once

#include <array>

namespace ravelune::rules::CrmControles {

// Lowest coefficient reachable after n complete claim-free years, n = 0 to 13.
inline constexpr std::array<double, 14> CRM_PROGRESSION{1.00, 0.95, 0.90, 0.85, 0.80, 0.76, 0.72,
                                                        0.68, 0.64, 0.60, 0.57, 0.54, 0.51, 0.50};

// No claim can push the coefficient above this.
inline constexpr double CRM_MAX = 3.50;

// Yearly reduction of a claim-free year once a claim year has passed.
inline constexpr double FACTEUR_ANNEE_SANS_SINISTRE = 0.95;

// Minimum after n claim-free years: the table, then one hundredth less a year, never below 0.
// n is taken down to a whole number; negatives and NaN count as 0.
double crmSansSinistre(double n);

// Truncates to two decimals. The 1e-9 nudge keeps a product whose exact decimal value has two
// decimals (0.72 × 1.25) from losing a hundredth to its binary representation.
double tronque2(double x);

// One multiplication of the coefficient arithmetic: multiply, then truncate.
double appliqueFacteur(double x, double f);

} // namespace ravelune::rules::CrmControles
