/*
 * Reads the typed sending date through parseDateFR and derives from it the field's state, its
 * rewritten form and the effect date. The text is parsed afresh on each call, so no result depends
 * on an earlier one.
 */
#include "rules/HamonDelai.h"

#include "rules/FormatsFR.h"

namespace ravelune::rules::hamon {

Saisie etatSaisie(QStringView envoi) {
    const QStringView trimmed = envoi.trimmed();
    if (trimmed.isEmpty())
        return Saisie::None;
    return FormatsFR::parseDateFR(trimmed) ? Saisie::Valid : Saisie::Error;
}

QString reecrire(const QString& envoi) {
    // Trimming serves the reading alone: an unreadable text goes back with its own spaces.
    const DateOpt date = FormatsFR::parseDateFR(QStringView(envoi).trimmed());
    return date ? FormatsFR::formatDateFR(date) : envoi;
}

DateOpt dateEffet(QStringView envoi, int jours) {
    const DateOpt date = FormatsFR::parseDateFR(envoi.trimmed());
    if (!date)
        return std::nullopt;
    return ajouterJours(*date, jours);
}

QString delaiTexte(int jours) {
    return QStringLiteral("= envoi + ") + QString::number(jours) +
           (jours > 1 ? QStringLiteral(" jours") : QStringLiteral(" jour"));
}

} // namespace ravelune::rules::hamon
