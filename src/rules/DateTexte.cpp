/*
 * Reads typed dates and writes dates as text. Reading drops white space, then takes either a bare
 * run of digits or three separated pieces; both routes end in `dateSiValide`, so a date that is
 * returned exists and lies in the years 1900 to 2100. The writers do no such check and format the
 * fields they are given.
 */
#include "rules/FormatsFR.h"
#include "rules/LectureTexte.h"

#include <QVarLengthArray>

namespace ravelune::rules::FormatsFR {

namespace {

using lecture::entierEnTete;

bool estSeparateur(QChar c) {
    return c == u'/' || c == u'-' || c == u'.';
}

DateOpt dateSiValide(std::optional<std::int64_t> jour, std::optional<std::int64_t> mois,
                     std::optional<std::int64_t> annee) {
    if (!jour || !mois || !annee)
        return std::nullopt;
    // Tested on the 64-bit values, before the casts to int, so that an oversized number cannot
    // wrap round into a plausible day or year.
    if (*mois < 1 || *mois > 12 || *jour < 1 || *jour > 31 || *annee < 1900 || *annee > 2100)
        return std::nullopt;
    const DateCivile date{static_cast<int>(*annee), static_cast<int>(*mois),
                          static_cast<int>(*jour)};
    // The ranges above still let 31/04/2024 through; the calendar check refuses it.
    if (!dateExiste(date.annee, date.mois, date.jour))
        return std::nullopt;
    return date;
}

} // namespace

DateOpt parseDateFR(QStringView texte) {
    // Typed dates are short: keep the compacted text on the stack.
    QVarLengthArray<QChar, 32> compact;
    // Inner spaces go too, so "15 / 03 / 2024" is read as 15/03/2024, and "15 03 2024" becomes
    // "15032024" and takes the digits-only route.
    for (QChar c : texte) {
        if (!c.isSpace())
            compact.append(c);
    }
    if (compact.isEmpty())
        return std::nullopt;
    // A view into `compact`, as are the pieces cut from it: the buffer must not change from here
    // on.
    const QStringView s(compact.constData(), compact.size());

    // Without separators only the length tells the layout: "150324" and "15032024" both give
    // 15/03/2024.
    if ((s.size() == 6 || s.size() == 8) && lecture::queDesChiffres(s)) {
        const auto annee =
            s.size() == 6 ? entierEnTete(s.mid(4)).value_or(0) + 2000 : entierEnTete(s.mid(4));
        return dateSiValide(entierEnTete(s.first(2)), entierEnTete(s.sliced(2, 2)), annee);
    }

    QStringView pieces[3];
    qsizetype nbPieces = 0;
    qsizetype debut = 0;
    // Runs one step past the last character so that the end of the text closes the last piece.
    // Separators may be mixed, as in "15-03/2024".
    for (qsizetype i = 0; i <= s.size(); ++i) {
        if (i < s.size() && !estSeparateur(s[i]))
            continue;
        // Guards the array as well as the format: "15/03/2024/" would store an empty fourth piece.
        if (nbPieces == 3)
            return std::nullopt;
        pieces[nbPieces++] = s.sliced(debut, i - debut);
        debut = i + 1;
    }
    if (nbPieces != 3)
        return std::nullopt;

    std::optional<std::int64_t> annee;
    if (pieces[2].size() == 2) {
        // A two-character year is read behind "20": 24 is 2024, 85 is 2085.
        const QChar prefixe[4] = {u'2', u'0', pieces[2][0], pieces[2][1]};
        annee = entierEnTete(QStringView(prefixe, 4));
    } else {
        annee = entierEnTete(pieces[2]);
    }
    return dateSiValide(entierEnTete(pieces[0]), entierEnTete(pieces[1]), annee);
}

DateOpt parseDateFR(std::string_view utf8) {
    if (utf8.empty())
        return std::nullopt;
    return parseDateFR(lecture::depuisUtf8(utf8));
}

QString formatDateFR(const DateOpt& date) {
    if (!date)
        return QString();
    return lecture::deuxChiffres(date->jour) + u'/' + lecture::deuxChiffres(date->mois) + u'/' +
           QStringLiteral("%1").arg(date->annee, 4, 10, QLatin1Char('0'));
}

QString formatDateShort(const DateCivile& date) {
    // The remainder of a negative year is negative in C++; adding 100 and reducing again keeps it
    // within 0-99, so -5 gives 95.
    const int deuxDerniers = ((date.annee % 100) + 100) % 100;
    return lecture::deuxChiffres(date.jour) + u'/' + lecture::deuxChiffres(date.mois) + u'/' +
           lecture::deuxChiffres(deuxDerniers);
}

} // namespace ravelune::rules::FormatsFR
