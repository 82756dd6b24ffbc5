#pragma once

#include "releve/Words.h"

#include <QHash>
#include <QString>

// Dense statements print abbreviations and explain them in a legend ("EFF. = date d'effet ;
// ÉCH. = échéance annuelle"): the words are read as what the legend says they stand for.
namespace ravelune::releve {

// Folded abbreviation (without its final point) -> what it stands for, as printed.
QHash<QString, QString> legendOf(const Document& document);

// The document with every abbreviation of `legend` written out, outside the legend itself.
Document expandAbbreviations(const Document& document, const QHash<QString, QString>& legend);

} // namespace ravelune::releve
