#pragma once

#include <QStringView>
#include <array>

namespace ravelune::rules::CrmControles {

// The scale a coefficient moves on. A vehicle used for all journeys earns more a claim-free year
// and loses less a claim; every other usage, and a usage not given, follows the standard one.
enum class Bareme { Standard, TousDeplacements };

// The scale of a car's usage as the car form stores it.
Bareme baremeUsage(QStringView usage);

// Lowest coefficient reachable after n complete claim-free years, n = 0 to 13.
inline constexpr std::array<double, 14> CRM_PROGRESSION{1.00, 0.95, 0.90, 0.85, 0.80, 0.76, 0.72,
                                                        0.68, 0.64, 0.60, 0.57, 0.54, 0.51, 0.50};

// The same on the all-journeys scale, n = 0 to the floor: each value is the previous one times
// the scale's yearly factor, truncated.
inline constexpr std::array<double, 10> CRM_PROGRESSION_TOUS_DEPLACEMENTS{
    1.00, 0.93, 0.86, 0.79, 0.73, 0.67, 0.62, 0.57, 0.53, 0.50};

// The legal floor of both scales.
inline constexpr double kCrmPlancher = 0.50;

// The first claim after this many complete years during which the floor was in force (the years
// after the one at whose end it was reached) raises nothing.
inline constexpr int kAnneesPlancherProtection = 3;

// No claim can push the coefficient above this.
inline constexpr double CRM_MAX = 3.50;

// Yearly reduction of a claim-free year once a claim year has passed.
inline constexpr double kFacteurAnneeSansSinistre = 0.95;

// What one year does to the coefficient on a scale.
struct FacteursBareme {
    double anneeSansSinistre;
    double sinistreResponsable; // full responsibility
    double sinistrePartiel;     // half responsibility
};

inline constexpr FacteursBareme kFacteursStandard{kFacteurAnneeSansSinistre, 1.25, 1.125};
inline constexpr FacteursBareme kFacteursTousDeplacements{0.93, 1.20, 1.10};

constexpr const FacteursBareme& facteursBareme(Bareme bareme) {
    return bareme == Bareme::TousDeplacements ? kFacteursTousDeplacements : kFacteursStandard;
}

// Minimum after n claim-free years: the table, then one hundredth less a year, never below 0.
// n is taken down to a whole number; negatives and NaN count as 0. On the all-journeys scale,
// once at the floor the minimum stays there until the standard one goes lower, so no client is
// held to more than the standard minimum.
double crmSansSinistre(double n, Bareme bareme = Bareme::Standard);

// Truncates to two decimals. The 1e-9 nudge keeps a product whose exact decimal value has two
// decimals (0.72 × 1.25) from losing a hundredth to its binary representation.
double tronque2(double x);

// One multiplication of the coefficient arithmetic: multiply, then truncate.
double appliqueFacteur(double x, double f);

} // namespace ravelune::rules::CrmControles
