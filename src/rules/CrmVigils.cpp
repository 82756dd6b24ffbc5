/*
 * Turns the results of the coefficient checks into French warnings, each made of a level and a
 * finished text. The four warning functions follow one path: pass their inputs to a check, return
 * nothing when it finds nothing, otherwise build the sentence from the fields of its result.
 * Whether to warn is decided by the checks; the wording and the level are chosen here. No state is
 * kept between calls, so the warnings can be requested in any order.
 */
#include "rules/CrmVigils.h"

#include "rules/AbrevSinistre.h"
#include "rules/DureesFrise.h"
#include "rules/FormatsFR.h"

#include <QStringList>

namespace ravelune::rules::CrmControles {

namespace {

QString date(DateCivile jour) {
    return FormatsFR::formatDateFR(jour);
}

// The sentence that names the scale a warning counted with; nothing for the standard one.
QString texteBareme(Bareme bareme) {
    if (bareme == Bareme::Standard)
        return {};
    // Begins with a space because both callers append it right after a full stop. The figures are
    // written out, not derived from kFacteursTousDeplacements (0.93 reads −7 %, 1.20 reads +20 %),
    // so a change to those factors must be carried over here, and to the yearly percentage in
    // texteControle.
    return QStringLiteral(" Barème « Tous déplacements » : −7 % par an, +20 % par sinistre "
                          "responsable.");
}

// Gives for instance "100% du 12/03/2022 (échéance du 01/01/2023)", where the parentheses tell how
// firmly the anniversary is known. A new SourceEcheance value needs its own case, or they would
// open on an empty source.
QString texteImpact(const Impact& impact) {
    QString source;
    switch (impact.sourceEcheance) {
    case SourceEcheance::Periode:
        source = QStringLiteral("échéance du ") + date(impact.echeance);
        break;
    case SourceEcheance::Permis:
        source = QStringLiteral("calcul annuel de repli au ") + date(impact.echeance);
        break;
    case SourceEcheance::PermisHorsPeriode:
        source = QStringLiteral("échéance SUPPOSÉE au ") + date(impact.echeance) +
                 QStringLiteral(", aucune période saisie ne couvre ce sinistre");
        break;
    }
    // At most one impact of a calculation carries this mark. The reason is added inside the
    // parentheses so that a claim listed without effect on the minimum is explained.
    if (impact.sansMajoration)
        source += QStringLiteral(", sans majoration : premier sinistre après au moins ") +
                  QString::number(kAnneesPlancherProtection) + QStringLiteral(" ans à ") +
                  formatCoef(kCrmPlancher);
    return impact.resp + QStringLiteral(" du ") + date(impact.date) + QStringLiteral(" (") +
           source + u')';
}

// The claims are listed in the order of the impacts, which crmMinimum has sorted by anniversary
// and then by claim date.
QString texteControle(const ControleSinistres& controle, const QString& label, Bareme bareme) {
    QStringList impacts;
    for (const Impact& impact : controle.impacts)
        impacts.append(texteImpact(impact));
    const QString note =
        QStringLiteral("Une année comportant un sinistre engageant ne bénéficie pas de la "
                       "réduction de ") +
        (bareme == Bareme::Standard ? QStringLiteral("5 %") : QStringLiteral("7 %")) +
        QStringLiteral(", et chaque calcul est tronqué à deux décimales.") + texteBareme(bareme);
    const QString debut = label + u' ' + formatCoef(controle.declared);
    const QString avec = QStringLiteral(" : avec ") + impacts.join(QStringLiteral(", ")) +
                         QStringLiteral(", le coefficient minimum atteignable ");
    if (controle.certain)
        return debut + QStringLiteral(" incohérent") + avec + QStringLiteral("est ") +
               formatCoef(controle.minCrm) + QStringLiteral(". ") + note;
    // Reached when the strict minimum did not flag the coefficient but the lenient one did. The
    // two differ only by claims that no period covers, so at least one impact listed above is
    // marked "SUPPOSÉE", and entering its period can settle the question.
    return debut + QStringLiteral(" à vérifier") + avec + QStringLiteral("serait ") +
           formatCoef(controle.minCrm) + QStringLiteral(". ") + note +
           QStringLiteral(" Saisir la période qui porte ce sinistre pour trancher — tant "
                          "qu'elle manque, l'échéance retenue n'est qu'une hypothèse.");
}

QString texteNonImpacte(const SinistreNonImpacte& s) {
    return QStringLiteral("Sinistre ") + abrevSinistre(s.type) + u' ' + s.resp +
           QStringLiteral(" du ") + date(s.date) + QStringLiteral(" : survenu moins de ") +
           QString::number(s.seuilMois) + QStringLiteral(" mois avant l'échéance du ") +
           date(s.echeance) +
           QStringLiteral(", il n'a pas pu être pris en compte à cette échéance — et la période "
                          "s'arrête le ") +
           date(s.periodeFin) +
           QStringLiteral(" sans nouvelle échéance pour le rattraper. Vérifier que le "
                          "coefficient déclaré en tient compte.");
}

} // namespace

QString formatCoef(double coefficient) {
    return FormatsFR::deuxDecimales(coefficient).replace(u'.', u',');
}

// With 3 complete years on the standard scale the minimum is 0.85, so a declared 0.80 is reported.
// The check works on `permis` while the sentence shows `permisTexte` unchanged, so the caller must
// pass two forms of the same date.
std::optional<Vigil> crmGuardVigil(QStringView declare, const DateOpt& permis,
                                   const DateOpt& dateEffet, const QString& permisTexte,
                                   const QString& label, Bareme bareme) {
    const std::optional<GardePermis> garde = crmGuard(declare, permis, dateEffet, bareme);
    if (!garde)
        return std::nullopt;
    const QString annees = QString::number(garde->years);
    // Zero takes the singular in French, and 0 years can occur: the minimum is then 1.00 and any
    // lower bonus is reported.
    const QString duree = garde->years <= 1 ? annees + QStringLiteral(" an plein")
                                            : annees + QStringLiteral(" ans pleins");
    return Vigil{VigilLevel::Red,
                 label + u' ' + formatCoef(garde->declared) +
                     QStringLiteral(" incohérent : permis obtenu le ") + permisTexte +
                     QStringLiteral(" → ") + duree +
                     QStringLiteral(" d'ancienneté à la date d'effet → coefficient minimum "
                                    "atteignable ") +
                     formatCoef(garde->minCrm) + u'.' + texteBareme(bareme)};
}

// Example on the standard scale: 5 complete years and one 100% claim counted in year 3. Two clear
// years give 0.90, the claim 1.12, then years 4 and 5 give 1.06 and 1.00, so a declared 0.95 is
// reported.
std::optional<Vigil> crmSinistresVigil(QStringView declare, const DateOpt& permis,
                                       const DateOpt& dateEffet, std::span<const Periode> periodes,
                                       std::span<const Sinistre> sinistres, QStringView filterType,
                                       const QString& label, int seuilMois, Bareme bareme) {
    const std::optional<ControleSinistres> controle = crmSinistres(
        declare, permis, dateEffet, periodes, sinistres, filterType, seuilMois, bareme);
    if (!controle)
        return std::nullopt;
    return Vigil{controle->certain ? VigilLevel::Red : VigilLevel::Amber,
                 texteControle(*controle, label, bareme)};
}

std::optional<Vigil> perteBonusVigil(QStringView declare, std::span<const Gap> gaps,
                                     const DateOpt& dateEffet, int seuilMois,
                                     const QString& label) {
    const std::optional<PerteBonus> perte = perteBonus(declare, gaps, dateEffet, seuilMois);
    if (!perte)
        return std::nullopt;
    const QString duree = texteDureeEcart({perte->mois, perte->jours});
    return Vigil{VigilLevel::Red,
                 label + u' ' + formatCoef(perte->declare) +
                     QStringLiteral(" : interruption d'assurance du ") + date(perte->debut) +
                     QStringLiteral(" au ") + date(perte->fin) + QStringLiteral(" (") + duree +
                     QStringLiteral("), soit plus de ") + QString::number(perte->seuilMois) +
                     QStringLiteral(" mois jusqu'à la date d'effet → perte du bonus, "
                                    "coefficient ramené à 1,00.")};
}

// Takes no declared coefficient, since the finding depends on the claims and periods alone. A
// claim is tested against each period, so one that qualifies in two overlapping rows yields two
// paragraphs.
std::optional<Vigil> sinistreNonImpacteVigil(std::span<const Periode> periodes,
                                             std::span<const Sinistre> sinistres,
                                             QStringView filterType, int seuilMois) {
    const std::vector<SinistreNonImpacte> trouves =
        sinistresNonImpactes(periodes, sinistres, filterType, seuilMois);
    if (trouves.empty())
        return std::nullopt;
    QStringList textes;
    for (const SinistreNonImpacte& sinistre : trouves)
        textes.append(texteNonImpacte(sinistre));
    return Vigil{VigilLevel::Amber, textes.join(QStringLiteral("\n\n"))};
}

} // namespace ravelune::rules::CrmControles
