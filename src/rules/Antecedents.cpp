/*
 * Turns the stored period rows and corrections record into what the history form shows: insured
 * months, shortfall and a merged warning for a coefficient field. calcAntecedents reads the rows,
 * gathers the shared inputs in a Contexte and runs histoire once in car mode, twice in motorcycle
 * mode. A constant ChampCoefficient tells histoire which record members, type filter and label to
 * use, so the histories differ by data alone. Coverage is computed first because the displayed
 * rows and the bonus-loss warning both draw on it.
 */
#include "rules/Antecedents.h"

#include "rules/CorrectionsCles.h"
#include "rules/CrmVigils.h"
#include "rules/FormatsFR.h"
#include "rules/LectureTexte.h"
#include "rules/Saisies.h"

#include <algorithm>
#include <span>
#include <vector>

namespace ravelune::rules {

namespace {

namespace cles = correctionKeys;

// One coefficient field and what its warning reads. Only the car form shows the vehicle's usage,
// so only its field follows the usage's scale; the others count on the standard one.
struct ChampCoefficient {
    const char* declare;
    const char* permis;
    const char* sinistres;
    QStringView filterType;
    const char16_t* label;
    const char* usage = nullptr;
};

constexpr ChampCoefficient kCrmDeclare{cles::crmDeclare,      cles::datePermis,
                                       cles::sinistresSaisis, {},
                                       u"CRM déclaré",        cles::usageVehicule};
// Reads the same coefficient and claims members as the car form, but takes the licence from its
// own member and filters rows by "auto"; usage stays null, which selects the standard scale.
constexpr ChampCoefficient kCrmAuto{cles::crmDeclare, cles::datePermisAuto, cles::sinistresSaisis,
                                    u"auto", u"CRM auto"};
constexpr ChampCoefficient kCrmMoto{cles::crmDeclareMoto, cles::datePermisMoto,
                                    cles::sinistresSaisisMoto, u"moto", u"CRM moto"};

// A missing member, a value that is not a string and a record that is not an object all read as
// empty text, so histoire needs no check of its own.
QString texte(const Json& corrections, const char* cle) {
    if (!corrections.is_object())
        return {};
    const auto it = corrections.find(cle);
    return it != corrections.end() && it->is_string()
               ? lecture::depuisUtf8(it->get_ref<const std::string&>())
               : QString();
}

std::vector<Sinistre> sinistres(const Json& corrections, const char* cle) {
    if (!corrections.is_object())
        return {};
    const auto it = corrections.find(cle);
    if (it == corrections.end())
        return {};
    return readSinistres(*it).value_or(std::vector<Sinistre>{});
}

// What the case gives every history: its rows, read once, and its effect date.
struct Contexte {
    // The span and the references own nothing: what they point to must outlive the context, which
    // is why calcAntecedents holds the rows in a local.
    std::span<const Periode> periodes;
    const Json& corrections;
    const DateOpt& dateEffet;
    int interruptionMois;
    const DureesFrise& durees;
};

HistoireCalculee histoire(const Contexte& contexte, const ChampCoefficient& champ,
                          std::span<const Sinistre> liste, int moisFenetre) {
    // Without an effect date there is no window to count in: the coverage stays empty, both rows
    // are blank and the gap list is empty, while the warnings are still evaluated.
    std::optional<Couverture> couverture;
    if (contexte.dateEffet)
        couverture = contexte.durees.calcTotalFrise(contexte.periodes, *contexte.dateEffet,
                                                    champ.filterType, moisFenetre);
    const QString declare = texte(contexte.corrections, champ.declare);
    const QString permisTexte = texte(contexte.corrections, champ.permis);
    const DateOpt permis =
        permisTexte.isEmpty() ? std::nullopt : FormatsFR::parseDateFR(permisTexte);
    const QString label = QString::fromUtf16(champ.label);
    const CrmControles::Bareme bareme =
        champ.usage ? CrmControles::baremeUsage(texte(contexte.corrections, champ.usage))
                    : CrmControles::Bareme::Standard;
    // A view into couverture, which has to stay alive and unchanged until the warnings are built.
    const std::span<const Gap> gaps =
        couverture ? std::span<const Gap>(couverture->gaps) : std::span<const Gap>();

    using namespace CrmControles;
    HistoireCalculee resultat;
    resultat.lignes = lignesFrise(couverture, moisFenetre);
    resultat.vigil = fusionnerVigils({
        crmGuardVigil(declare, permis, contexte.dateEffet, permisTexte, label, bareme),
        crmSinistresVigil(declare, permis, contexte.dateEffet, contexte.periodes, liste,
                          champ.filterType, label, SEUIL_ECHEANCE_MOIS, bareme),
        perteBonusVigil(declare, gaps, contexte.dateEffet, contexte.interruptionMois, label),
        sinistreNonImpacteVigil(contexte.periodes, liste, champ.filterType),
    });
    return resultat;
}

} // namespace

LignesFrise lignesFrise(const std::optional<Couverture>& couverture, int moisFenetre) {
    if (!couverture || couverture->total <= 0)
        return {};
    // Floored at zero so that months beyond the window do not show as a negative shortfall: 34
    // months in a window of 36 give "2 mois", 36 or 37 give "Aucune".
    const int manque = std::max(0, moisFenetre - couverture->total);
    return {QString::number(couverture->total) + QStringLiteral(" mois"),
            manque == 0 ? QStringLiteral("Aucune")
                        : QString::number(manque) + QStringLiteral(" mois")};
}

Antecedents calcAntecedents(const Json& periodes, const Json& corrections, const DateOpt& dateEffet,
                            bool motoMode, const ReglesAntecedents& regles,
                            const DureesFrise& durees) {
    const std::vector<Periode> lignes = readPeriodes(periodes).value_or(std::vector<Periode>{});
    const Contexte contexte{lignes, corrections, dateEffet, regles.interruptionMois, durees};
    const std::vector<Sinistre> sinistresAuto = sinistres(corrections, cles::sinistresSaisis);
    // Car mode stops here: the motorcycle claims are not read and the second history stays empty.
    if (!motoMode)
        return {histoire(contexte, kCrmDeclare, sinistresAuto, regles.moisAuto), {}};
    const std::vector<Sinistre> sinistresMoto = sinistres(corrections, cles::sinistresSaisisMoto);
    return {histoire(contexte, kCrmAuto, sinistresAuto, regles.moisMoto),
            histoire(contexte, kCrmMoto, sinistresMoto, regles.moisMoto)};
}

} // namespace ravelune::rules
