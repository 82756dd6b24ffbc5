#pragma once

// First: moc reads this header too, and it parses <compare> only after a Qt header.
#include <QtGlobal>
#include <compare>
#include <cstdint>
#include <optional>

namespace ravelune::rules {

// A day of the local calendar (proleptic Gregorian). No time of day and no time zone, so
// daylight-saving changes can never shift a count of days.
struct DateCivile {
    int annee = 1970;
    int mois = 1; // 1-12
    int jour = 1; // 1-31

    // Member order makes the defaulted comparison the calendar order.
    friend constexpr auto operator<=>(const DateCivile&, const DateCivile&) = default;
};

// "No date": an unreadable or missing date.
using DateOpt = std::optional<DateCivile>;

bool estBissextile(int annee);

// Length of a month; a month outside 1-12 is first moved into its year (13 -> January next).
int joursDansMois(int annee, int mois);

// Whether the day exists in that month of that year (29/02 only in leap years, no 31/04).
bool dateExiste(int annee, int mois, int jour);

// Days since 01/01/1970; exact for every representable date.
std::int64_t numeroJour(DateCivile date);
DateCivile depuisNumeroJour(std::int64_t numero);

// Calendar days from `de` to `a` (negative when `a` is earlier).
std::int64_t joursEntre(DateCivile de, DateCivile a);

// `date` moved by `jours` days (may be negative).
DateCivile ajouterJours(DateCivile date, std::int64_t jours);

// The rolled-over date "day `jour` of month `mois` of year `annee`": a month outside 1-12 moves
// into earlier or later years, twelve months a year, and days beyond the month's length carry
// into the following months (day 31 of February 2023 is 03/03/2023; day 30 of February 2024
// is 01/03/2024). A day below 1 steps back into the previous month.
DateCivile dateRoulee(std::int64_t annee, std::int64_t mois, std::int64_t jour);

} // namespace ravelune::rules
