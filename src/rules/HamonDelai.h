#pragma once

#include "rules/DateCivile.h"

#include <QString>
#include <QStringView>

// The effect date of a termination under the Loi Hamon: the sending date plus a number of
// calendar days.
namespace ravelune::rules::hamon {

// What a typed sending date is worth: nothing typed, a date, or a text that is no date.
enum class Saisie { None, Valid, Error };

Saisie etatSaisie(QStringView envoi);

// The typed date rewritten "JJ/MM/AAAA" when it reads as a date; unchanged otherwise.
QString reecrire(const QString& envoi);

// The sending date (read trimmed) plus `jours` days; none when it is no date.
DateOpt dateEffet(QStringView envoi, int jours);

// "= envoi + 33 jours"; "jour" without "s" for one day.
QString delaiTexte(int jours);

} // namespace ravelune::rules::hamon
