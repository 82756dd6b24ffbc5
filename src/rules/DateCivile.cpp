/*
 * Turns calendar dates into a running day number and back, so that date arithmetic becomes integer
 * addition and subtraction. normalise first brings the month into 1-12, numero then counts the
 * days since 01/01/1970, and depuisNumeroJour reverses that count. The work is done in 64-bit
 * integers and narrowed to int when a DateCivile is rebuilt.
 */
#include "rules/DateCivile.h"

namespace ravelune::rules {

namespace {

// Rounds towards minus infinity where C++ division rounds towards zero: divSol(-1, 12) is -1, not
// 0. This keeps the remainders non-negative for dates before year 0.
std::int64_t divSol(std::int64_t a, std::int64_t b) {
    const std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

struct AnneeMois {
    std::int64_t annee;
    std::int64_t mois; // 1-12
};

// Brings any month count into its year, twelve months a year.
AnneeMois normalise(std::int64_t annee, std::int64_t mois) {
    const std::int64_t total = annee * 12 + (mois - 1);
    const std::int64_t a = divSol(total, 12);
    return {a, total - a * 12 + 1};
}

// Days since 01/01/1970 of day `jour` of a normalised month; days past the month's end simply
// run on into the next months, which is exactly the roll-over the rules need.
std::int64_t numero(AnneeMois am, std::int64_t jour) {
    // The year is counted from March, so that a leap day comes at its very end and January and
    // February belong to the year before.
    const std::int64_t y = am.annee - (am.mois <= 2 ? 1 : 0);
    const std::int64_t ere = divSol(y, 400);
    const std::int64_t anneeDeEre = y - ere * 400;
    const std::int64_t mp = am.mois > 2 ? am.mois - 3 : am.mois + 9;
    // The quotient is the number of days before month mp: 0 for March, 31 for April, 61 for May.
    const std::int64_t jourDeAnnee = (153 * mp + 2) / 5 + jour - 1;
    const std::int64_t jourDeEre =
        anneeDeEre * 365 + anneeDeEre / 4 - anneeDeEre / 100 + jourDeAnnee;
    return ere * 146097 + jourDeEre - 719468;
}

} // namespace

bool estBissextile(int annee) {
    return (annee % 4 == 0 && annee % 100 != 0) || annee % 400 == 0;
}

int joursDansMois(int annee, int mois) {
    static constexpr int kLongueurs[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const AnneeMois am = normalise(annee, mois);
    if (am.mois == 2 && estBissextile(static_cast<int>(am.annee)))
        return 29;
    return kLongueurs[am.mois - 1];
}

bool dateExiste(int annee, int mois, int jour) {
    // The month is tested first because joursDansMois would take month 13 as the next January.
    return mois >= 1 && mois <= 12 && jour >= 1 && jour <= joursDansMois(annee, mois);
}

std::int64_t numeroJour(DateCivile date) {
    return numero(normalise(date.annee, date.mois), date.jour);
}

DateCivile depuisNumeroJour(std::int64_t n) {
    const std::int64_t z = n + 719468;
    const std::int64_t ere = divSol(z, 146097);
    const std::int64_t jourDeEre = z - ere * 146097;
    // Takes out the leap days before dividing by 365: the last day of an era, 146096, becomes
    // 145999 and gives year 399, not 400.
    const std::int64_t anneeDeEre =
        (jourDeEre - jourDeEre / 1460 + jourDeEre / 36524 - jourDeEre / 146096) / 365;
    const std::int64_t jourDeAnnee =
        jourDeEre - (365 * anneeDeEre + anneeDeEre / 4 - anneeDeEre / 100);
    const std::int64_t mp = (5 * jourDeAnnee + 2) / 153;
    const std::int64_t jour = jourDeAnnee - (153 * mp + 2) / 5 + 1;
    const std::int64_t mois = mp < 10 ? mp + 3 : mp - 9;
    const std::int64_t annee = anneeDeEre + ere * 400 + (mois <= 2 ? 1 : 0);
    return {static_cast<int>(annee), static_cast<int>(mois), static_cast<int>(jour)};
}

std::int64_t joursEntre(DateCivile de, DateCivile a) {
    return numeroJour(a) - numeroJour(de);
}

DateCivile ajouterJours(DateCivile date, std::int64_t jours) {
    return depuisNumeroJour(numeroJour(date) + jours);
}

DateCivile dateRoulee(std::int64_t annee, std::int64_t mois, std::int64_t jour) {
    return depuisNumeroJour(numero(normalise(annee, mois), jour));
}

} // namespace ravelune::rules
