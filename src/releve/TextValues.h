#pragma once

#include "rules/DateCivile.h"

#include <QString>
#include <QStringView>
#include <optional>

// Readers of the values a statement prints, each on one piece of printed text. They accept the
// many ways insurers write a value and give nothing rather than a guess.
namespace ravelune::releve::values {

// Lower case, accents dropped, typographic apostrophes and dashes made plain, white space of any
// kind made one space: the form every label and keyword is compared in.
QString fold(QStringView text);

// A person's name as printed, without the marks a recogniser leaves around it: words that hold
// no letter ("OLLIVIER ‘ Noémie", "KERVAREC Olivier :") are dropped, and a name ends on a letter.
QString personName(const QString& printed);

// A date anywhere in the text: "12/04/2022", "12.04.22", "12-04-2022", ISO "2022-04-12",
// "1er avril 2016", "12 avr. 2022". Two-digit years below 41 are 20xx, others 19xx.
struct DateMatch {
    rules::DateCivile date;
    qsizetype from = 0; // in the folded text
    qsizetype to = 0;
};
std::optional<DateMatch> findDate(QStringView folded, qsizetype from = 0);
// The text holds a date and little else (a table cell, a field's value).
std::optional<rules::DateCivile> dateOnly(QStringView folded);

// "JJ/MM/AAAA".
QString formatDate(const rules::DateCivile& date);

// An anniversary "JJ/MM" from "01/06", "1er juin", "01.06", or a full date.
std::optional<QString> anniversary(QStringView folded);

// A French plate "AB-123-CD" (with spaces or dashes) or the older "1234 AB 75"; the stored form.
struct PlateMatch {
    QString plate;
    qsizetype from = 0;
    qsizetype to = 0;
};
std::optional<PlateMatch> findPlate(QStringView folded);

// A bonus-malus coefficient as "0.68" from "0,68", "0.68", "68 %", "bonus de 32 %",
// "malus de 25 %", "bonus 50 % depuis 7 ans". Only values between the legal floor and ceiling.
struct CoefficientMatch {
    QString value;
    qsizetype from = 0;
    qsizetype to = 0;
};
std::optional<CoefficientMatch> findCoefficient(QStringView folded);

// "0%", "50%" or "100%" from "responsable", "100 %", "non responsable", "partiellement
// responsable", "50 %", "R", "NR"…
std::optional<QString> responsibility(QStringView folded);

// One of the seven claim types from the nature as printed; nothing for an unknown nature.
std::optional<QString> claimType(QStringView folded);

} // namespace ravelune::releve::values
