#pragma once

#include "rules/DateCivile.h"

#include <QString>

namespace ravelune::store {

// What leaving the effect-date field does with the text typed in it.
struct SaisieDateEffet {
    bool enregistrer = false; // the case's effect date becomes `date` (and the case changed)
    rules::DateOpt date;      // the effect date after the commit
    QString affiche;          // what the field shows afterwards
    bool erreur = false;      // the text could not be read: the field is marked red
};

// A blank text clears the date; a readable one sets it and is shown as "JJ/MM/AAAA"; anything
// else keeps the previous date, shows it again and marks the field.
SaisieDateEffet readSaisieDateEffet(const QString& texte, const rules::DateOpt& precedente);

} // namespace ravelune::store
