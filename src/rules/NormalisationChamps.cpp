/*
 * Turns the typed text of one field into a fixed form: one clean line, a coefficient, a dashed
 * plate or a day and month. The functions share no state and do not call one another. Each
 * normalize function works on a trimmed or compacted copy and gives the typed text back unchanged
 * when that copy does not fit the expected form, so input that cannot be read is not lost.
 */
#include "rules/FormatsFR.h"
#include "rules/LectureTexte.h"

#include <algorithm>

namespace ravelune::rules::FormatsFR {

namespace {

bool estLettreAZ(QChar c) {
    return c.unicode() >= u'A' && c.unicode() <= u'Z';
}

// LF, VT, FF and CR, then NEL and the Unicode line and paragraph separators.
bool estSautDeLigne(char32_t c) {
    return (c >= u'\n' && c <= u'\r') || c == 0x85 || c == 0x2028 || c == 0x2029;
}

bool estInvisible(char32_t c) {
    const QChar::Category categorie = QChar::category(c);
    return categorie == QChar::Other_Control || categorie == QChar::Other_Format;
}

} // namespace

QString cleanLine(const QString& texte) {
    const auto aNettoyer = [](QChar c) {
        // Every Cf character outside the BMP is written with a high surrogate.
        return c.isHighSurrogate() || estSautDeLigne(c.unicode()) || estInvisible(c.unicode());
    };
    // A high surrogate only forces the loop below, which decodes the pair before deciding: a plain
    // emoji takes that path and is kept.
    if (std::none_of(texte.begin(), texte.end(), aNettoyer))
        return texte;
    QString resultat;
    resultat.reserve(texte.size());
    for (qsizetype i = 0; i < texte.size(); ++i) {
        char32_t c = texte[i].unicode();
        qsizetype unites = 1;
        if (QChar::isHighSurrogate(c) && i + 1 < texte.size() && texte[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(texte[i], texte[i + 1]);
            unites = 2;
        }
        // Must come before estInvisible: LF and CR are control characters too, and would vanish
        // and join two words instead of leaving a space. A tab is not a break, so it is removed.
        if (estSautDeLigne(c)) {
            // CR LF is one break.
            if (c == u'\r' && i + 1 < texte.size() && texte[i + 1] == u'\n')
                ++i;
            resultat.append(u' ');
        } else if (!estInvisible(c)) {
            resultat.append(QStringView(texte).sliced(i, unites));
        }
        // Skips the low surrogate of a pair; adds nothing for a single unit.
        i += unites - 1;
    }
    return resultat;
}

QString normalizeCRM(const QString& texte) {
    // The comma is converted first because the point decides the scale below: "0,85" stays 0.85,
    // while "85" is divided by 100.
    const QString t = lecture::premiereVirguleEnPoint(texte.trimmed());
    if (t.isEmpty())
        return QString();
    const std::optional<double> nombre = lecture::decimalEnTete(t);
    if (!nombre)
        return texte;
    // Without a point the broker typed a percentage (85 for 0.85).
    const double valeur = t.contains(u'.') ? *nombre : *nombre / 100;
    const QString resultat = deuxDecimales(valeur);
    return resultat.isEmpty() ? texte : resultat;
}

QString normalizePlaque(const QString& texte) {
    QString compact;
    for (QChar c : texte.trimmed().toUpper()) {
        if (c != u'-' && !c.isSpace())
            compact.append(c);
    }
    // The size test comes first, so the fixed indexes are in range. "ab 123 cd" compacts to
    // "AB123CD" and comes back as "AB-123-CD".
    const bool formeActuelle = compact.size() == 7 && estLettreAZ(compact[0]) &&
                               estLettreAZ(compact[1]) && lecture::estChiffre(compact[2]) &&
                               lecture::estChiffre(compact[3]) && lecture::estChiffre(compact[4]) &&
                               estLettreAZ(compact[5]) && estLettreAZ(compact[6]);
    if (!formeActuelle)
        return texte;
    return compact.first(2) + u'-' + compact.sliced(2, 3) + u'-' + compact.sliced(5, 2);
}

QString normalizeEcheance(const QString& texte) {
    const QString s = lecture::sansEspaces(texte);
    if (s.isEmpty())
        return QString();

    QStringView jour;
    QStringView mois;
    // Bare digits are cut at fixed positions: "150324" gives 15 and 03. Three digits fall to the
    // separator search, find none and come back as typed.
    if ((s.size() == 4 || s.size() == 6 || s.size() == 8) && lecture::queDesChiffres(s)) {
        // A year typed after the day and month is dropped.
        jour = QStringView(s).first(2);
        mois = QStringView(s).sliced(2, 2);
    } else {
        qsizetype fin = 0;
        while (fin < s.size() && s[fin] != u'/' && s[fin] != u'-' && s[fin] != u'.')
            ++fin;
        if (fin == s.size())
            return texte;
        // The month ends at the second separator or at the end of the text, so "1/3/2024" gives 1
        // and 3.
        qsizetype finMois = fin + 1;
        while (finMois < s.size() && s[finMois] != u'/' && s[finMois] != u'-' && s[finMois] != u'.')
            ++finMois;
        jour = QStringView(s).first(fin);
        mois = QStringView(s).sliced(fin + 1, finMois - fin - 1);
    }

    // An empty piece reads as 0 once padded, and is then out of range like any other.
    const std::int64_t j = lecture::entierEnTete(jour).value_or(0);
    const std::int64_t m = lecture::entierEnTete(mois).value_or(0);
    if (j < 1 || j > 31 || m < 1 || m > 12)
        return texte;
    return lecture::deuxChiffres(j) + u'/' + lecture::deuxChiffres(m);
}

} // namespace ravelune::rules::FormatsFR
