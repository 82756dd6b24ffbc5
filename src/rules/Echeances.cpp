#include "rules/Echeances.h"

#include "rules/DateCalcul.h"
#include "rules/LectureTexte.h"

namespace ravelune::rules::CrmControles {

namespace {

struct JourMois {
    int jour;
    int mois;
};

// Exactly two digits, "/", two digits once trimmed; day 1-31, month 1-12.
std::optional<JourMois> lireEcheance(QStringView echeance) {
    const QStringView t = echeance.trimmed();
    if (t.size() != 5 || t[2] != u'/' || !lecture::queDesChiffres(t.left(2)) ||
        !lecture::queDesChiffres(t.mid(3)))
        return std::nullopt;
    const JourMois jm{t.left(2).toInt(), t.mid(3).toInt()};
    if (jm.mois < 1 || jm.mois > 12 || jm.jour < 1 || jm.jour > 31)
        return std::nullopt;
    return jm;
}

} // namespace

std::vector<DateCivile> echeancesDansPeriode(const DateOpt& debut, const DateOpt& fin,
                                             QStringView echeance) {
    std::vector<DateCivile> dates;
    const std::optional<JourMois> jm = lireEcheance(echeance);
    if (!jm || !debut || !fin)
        return dates;
    for (int annee = debut->annee - 1; annee <= fin->annee + 1; ++annee) {
        if (!dateExiste(annee, jm->mois, jm->jour))
            continue;
        const DateCivile date{annee, jm->mois, jm->jour};
        if (*debut <= date && date <= *fin)
            dates.push_back(date);
    }
    return dates;
}

bool echeanceValide(QStringView echeance) {
    const std::optional<JourMois> jm = lireEcheance(echeance);
    // A leap year, so that 29/02 is a real anniversary.
    return jm && dateExiste(2000, jm->mois, jm->jour);
}

bool periodeCouvre(const Periode& periode, DateCivile date) {
    return periode.debut && periode.fin && *periode.fin > *periode.debut &&
           *periode.debut <= date && date <= *periode.fin;
}

bool periodeCouvre(const Json& ligne, DateCivile date) {
    return periodeCouvre(lirePeriode(ligne), date);
}

bool echeancePrendEnCompte(DateCivile echeance, DateCivile sinistre, int seuilMois) {
    return echeance >= sinistre &&
           (echeance == sinistre || sinistre < ajouterMois(echeance, -seuilMois));
}

DateOpt echeancePeriode(DateCivile sinistre, const Periode& periode, DateCivile dateEffet,
                        int seuilMois) {
    if (!periodeCouvre(periode, sinistre))
        return std::nullopt;
    for (const DateCivile& echeance :
         echeancesDansPeriode(periode.debut, periode.fin, periode.echeance)) {
        if (echeance > dateEffet)
            break;
        if (echeancePrendEnCompte(echeance, sinistre, seuilMois))
            return echeance;
    }
    return std::nullopt;
}

DateOpt echeancePeriode(DateCivile sinistre, const Json& ligne, DateCivile dateEffet,
                        int seuilMois) {
    return echeancePeriode(sinistre, lirePeriode(ligne), dateEffet, seuilMois);
}

DateOpt echeanceRepliPermis(DateCivile sinistre, DateCivile permis, DateCivile dateEffet,
                            int seuilMois) {
    const int annees = completeYears(permis, dateEffet);
    for (int k = 1; k <= annees; ++k) {
        const DateCivile echeance = ajouterMois(permis, 12 * k);
        if (echeancePrendEnCompte(echeance, sinistre, seuilMois))
            return echeance;
    }
    return std::nullopt;
}

} // namespace ravelune::rules::CrmControles
