/*
 * Gathers what the analysis sheet of a case shows, as texts and timeline inputs. buildFiche drives
 * it: it picks the window length and the form plan by mode, has blocsFrise prepare the timeline
 * blocks, fills the form groups by walking the plan, then collects the warnings of the computed
 * histories. The timeline dereferences the effect date, so fichePossible has to pass first. The
 * file name and the wording of a level are small helpers apart from that path.
 */
#include "ui/fiche/FicheContent.h"

#include "rules/Antecedents.h"
#include "rules/CorrectionsCles.h"
#include "rules/DateCalcul.h"
#include "rules/FormatsFR.h"
#include "rules/PeriodesLignes.h"
#include "rules/Saisies.h"
#include "session/CommentaireEditor.h"
#include "session/CorrectionsEditor.h"
#include "session/PeriodesEditor.h"
#include "session/WorkspaceRecord.h"
#include "store/ConfigStore.h"
#include "store/WorkspaceData.h"
#include "ui/timeline/FrisePlan.h"

#include <QLocale>
#include <algorithm>
#include <ravelune/Identity.h>

namespace ravelune::ui::fiche {

namespace {

namespace k = rules::correctionKeys;
namespace periodes = rules::periodes;
using store::CorrectionsEditor;

// A form row: a stored value, or a computed row of one history.
enum class Source { Valeur, Mois, Interruption, Crm };
// `key` may stay null only for Mois and Interruption, which are read from the computed history;
// buildFiche passes it on for Valeur and Crm. `histoire` indexes a two-element array there, so it
// must be 0 or 1.
struct Rangee {
    const char16_t* label;
    Source source = Source::Valeur;
    const char* key = nullptr;
    int histoire = 0; // 0: car history, 1: motorcycle history
};

// The groups of each form, in the order and with the labels of the screen.
struct Plan {
    // Titles and labels point at string literals, so the plans can keep bare pointers. `sinistres`
    // is the key of a claims list, null for a group that has none.
    const char16_t* titre;
    std::vector<Rangee> rangees;
    const char* sinistres = nullptr;
};

// Built on the first call and then shared by reference. Every row here keeps history 0, so no
// motorcycle figure can appear on a car sheet.
const std::vector<Plan>& planAuto() {
    static const std::vector<Plan> plan{
        {u"Véhicule",
         {{u"Immatriculation", Source::Valeur, k::immatriculation},
          {u"1ère MEC", Source::Valeur, k::dateImmatriculation},
          {u"Nom carte grise", Source::Valeur, k::nomCg},
          {u"Financement", Source::Valeur, k::modeFinancement},
          {u"Puissance fisc.", Source::Valeur, k::puissanceFiscale},
          {u"Usage", Source::Valeur, k::usageVehicule},
          {u"Date d'acq.", Source::Valeur, k::dateAcquisition}}},
        {u"Permis",
         {{u"Nom", Source::Valeur, k::nomSouscripteur},
          {u"Naissance", Source::Valeur, k::dateNaissance},
          {u"Permis", Source::Valeur, k::datePermis},
          {u"Type de permis", Source::Valeur, k::typePermis},
          {u"Origine permis", Source::Valeur, k::originePermis}}},
        {u"Antécédents",
         {{u"PAD", Source::Valeur, k::dateNonAssurance},
          {u"Mois assurance", Source::Mois},
          {u"Interruption", Source::Interruption},
          {u"CRM déclaré", Source::Crm, k::crmDeclare},
          {u"Résiliation", Source::Valeur, k::resiliation}},
         k::sinistresSaisis},
    };
    return plan;
}

// The trailing 1 on a computed row selects the motorcycle history; without it the row would
// silently show the car figures. Each history has its own Crm row, from which champDe takes the
// label for that history's warning.
const std::vector<Plan>& planMoto() {
    static const std::vector<Plan> plan{
        {u"Véhicule",
         {{u"Immatriculation", Source::Valeur, k::immatriculation},
          {u"1ère MEC", Source::Valeur, k::dateImmatriculation},
          {u"Nom carte grise", Source::Valeur, k::nomCg},
          {u"Catégorie", Source::Valeur, k::categorieVehicule},
          {u"Cylindrée", Source::Valeur, k::cylindree},
          {u"Date d'acq.", Source::Valeur, k::dateAcquisition},
          {u"Financement", Source::Valeur, k::modeFinancement},
          {u"Usage", Source::Valeur, k::usage2roues}}},
        {u"Conducteur",
         {{u"Nom", Source::Valeur, k::nomSouscripteur},
          {u"Naissance", Source::Valeur, k::dateNaissance},
          {u"Permis auto", Source::Valeur, k::datePermisAuto},
          {u"Permis moto", Source::Valeur, k::datePermisMoto},
          {u"Type de permis", Source::Valeur, k::typePermisMoto},
          {u"Origine permis", Source::Valeur, k::originePermisMoto}}},
        {u"Antécédents — Auto",
         {{u"Mois ass. auto", Source::Mois},
          {u"Interruption", Source::Interruption},
          {u"CRM auto", Source::Crm, k::crmDeclare},
          {u"Résiliation", Source::Valeur, k::resiliation}},
         k::sinistresSaisis},
        {u"Antécédents — Moto",
         {{u"PAD moto", Source::Valeur, k::dateNonAssuranceMoto},
          {u"Mois ass. moto", Source::Mois, nullptr, 1},
          {u"Interruption", Source::Interruption, nullptr, 1},
          {u"CRM moto", Source::Crm, k::crmDeclareMoto, 1}},
         k::sinistresSaisisMoto},
    };
    return plan;
}

// Fills the totals of a block from the raw rows and the block's own filter, then words them. The
// block keeps both the figures and the texts.
void fillTotalFigures(FriseBlock& bloc, const Json& lignes, rules::DateCivile dateEffet,
                      const QString& filtre, int mois, const store::FriseConfig& cfg) {
    bloc.figures = frise::calcTotalFigures(lignes, dateEffet, filtre, mois, cfg.reliquatJours,
                                           cfg.interruptionMois);
    const frise::TotalFigures& t = bloc.figures;
    bloc.couverture = QStringLiteral("Couverture : ") + QString::number(t.couverture.total) +
                      QStringLiteral(" mois");
    // The split into full months and remainder is added only when there is a remainder; otherwise
    // the total says it all.
    if (!t.reliquat.isEmpty())
        bloc.couverture += QStringLiteral(" — ") + QString::number(t.couverture.pleins) +
                           QStringLiteral(" mois pleins + ") + t.reliquat;
    bloc.interruption =
        QStringLiteral("Interruption : ") + QString::number(t.manquants) + QStringLiteral(" mois");
    for (const frise::Badge& badge : t.badges)
        bloc.trous << badge.dates + QStringLiteral(" (") + badge.duree + u')';
}

// The blocks and strips the timeline section shows for the case.
std::vector<FriseBlock> blocsFrise(const store::WorkspaceRecord& ws,
                                   const store::ConfigStore& config, int mois) {
    // Precondition: the effect date is set. buildFiche returns before calling this when it is not.
    const rules::DateCivile dateEffet = *ws.dateEffet;
    const Json& lignes = frise::memberOf(ws.data, periodes::PERIODES);
    // Anything but an array counts as no rows, so the functions below can rely on getting a list.
    const Json liste = lignes.is_array() ? lignes : Json::array();
    const std::vector<frise::FriseRow> lues = frise::readRows(liste);
    const store::FriseConfig cfg = config.cfgFrise();
    // The window ends on the effect date and starts `mois` months earlier; all blocks share these
    // two ends.
    const QString debut = rules::FormatsFR::formatDateFR(rules::reculerMois(dateEffet, mois));
    const QString fin = rules::FormatsFR::formatDateFR(dateEffet);
    std::vector<periodes::ImmatGroup> groupes;
    // Plate groups are asked for in car mode only. In motorcycle mode the list stays empty, which
    // also makes `autres` false.
    if (!ws.motoMode)
        groupes = store::PeriodesEditor::getImmatGroups(ws);
    // Rows without a plate get a strip of their own only beside plate groups.
    const bool autres = !groupes.empty() && frise::lignesSansPlaque(liste);

    std::vector<FriseBlock> blocs;
    for (const frise::PlanBloc& plan : frise::planFrise(ws.motoMode, mois, groupes, autres)) {
        FriseBlock bloc{plan.titre, {}, debut, fin};
        // A strip takes the claims list its plan names, or none: the vector stays empty for any
        // other value.
        for (const frise::PlanBande& p : plan.bandes) {
            std::vector<rules::Sinistre> sinistres;
            if (p.sinistres == frise::ListeSinistres::Auto)
                sinistres = frise::workspaceSinistres(ws, k::sinistresSaisis);
            else if (p.sinistres == frise::ListeSinistres::Moto)
                sinistres = frise::workspaceSinistres(ws, k::sinistresSaisisMoto);
            // Without the screen's legend, the strip of the rows without plate is named too.
            const QString plaque = p.immatFilter == QLatin1String(frise::kImmatDefaut)
                                       ? QStringLiteral("Autres")
                                       : p.plaque;
            bloc.bandes.push_back({FriseInputs{dateEffet, mois, p.filterType, p.immatFilter,
                                               p.barColor, lues, std::move(sinistres)},
                                   plaque});
        }
        // Totals are counted per block with the block's filter, while each strip above carries its
        // own filter and plate.
        fillTotalFigures(bloc, liste, dateEffet, plan.filterType, mois, cfg);
        blocs.push_back(std::move(bloc));
    }
    return blocs;
}

// Finds the label of the Crm row for a history in one group, or an empty string when the group has
// none. buildFiche tries the groups in turn with it.
QString champDe(const Plan& plan, int histoire) {
    for (const Rangee& rangee : plan.rangees) {
        if (rangee.source == Source::Crm && rangee.histoire == histoire)
            return QString::fromUtf16(rangee.label);
    }
    return {};
}

} // namespace

// Every level other than Red reads as "à vérifier".
QString texteNiveau(rules::VigilLevel niveau) {
    return niveau == rules::VigilLevel::Red ? QStringLiteral("incohérent")
                                            : QStringLiteral("à vérifier");
}

bool fichePossible(const store::WorkspaceRecord* ws) {
    return ws && ws->dateEffet.has_value();
}

std::optional<Content> buildFiche(const store::WorkspaceRecord& ws,
                                  const store::ConfigStore& config, const QDateTime& maintenant) {
    if (!fichePossible(&ws))
        return std::nullopt;
    // The settings are read here and printed on the sheet, so the reader can see which window and
    // thresholds the figures were counted with.
    const store::RiMois riMois = config.cfgRiMois();
    const store::FriseConfig cfg = config.cfgFrise();
    const int mois = ws.motoMode ? riMois.motoMois : riMois.autoMois;

    Content c;
    c.reference = ws.ref.isEmpty() ? QStringLiteral("—") : ws.ref;
    c.compagnie = config.resolveCompagnie(ws.ref);
    c.dateEffet = rules::FormatsFR::formatDateFR(ws.dateEffet);
    c.moto = ws.motoMode;
    c.reglages << QStringLiteral("Fenêtre de référence : ") + QString::number(mois) +
                      (ws.motoMode ? QStringLiteral(" mois (mode moto)") : QStringLiteral(" mois"))
               << QStringLiteral("Interruption retenue : plus de ") +
                      QString::number(cfg.interruptionMois) + QStringLiteral(" mois")
               << QStringLiteral("Reliquat compté dès ") + QString::number(cfg.reliquatJours) +
                      QStringLiteral(" jours");
    c.edition = QStringLiteral("Éditée le ") + maintenant.toString(QStringLiteral("dd/MM/yyyy")) +
                QStringLiteral(" à ") + maintenant.toString(QStringLiteral("HH:mm"));
    c.programme =
        QString::fromUtf8(identity::productName) + u' ' + QString::fromUtf8(identity::version);
    c.blocs = blocsFrise(ws, config, mois);

    // Both histories are computed whatever the mode. The array only points into `calcul`, which
    // must therefore outlive the loops below.
    const rules::Antecedents calcul = CorrectionsEditor::antecedents(ws, config);
    const std::array<const rules::HistoireCalculee*, 2> histoires{&calcul.automobile, &calcul.moto};
    const std::vector<Plan>& plan = ws.motoMode ? planMoto() : planAuto();
    for (const Plan& p : plan) {
        Groupe groupe{QString::fromUtf16(p.titre)};
        for (const Rangee& r : p.rangees) {
            const rules::HistoireCalculee& h = *histoires[static_cast<std::size_t>(r.histoire)];
            Valeur valeur{QString::fromUtf16(r.label)};
            switch (r.source) {
            case Source::Valeur:
                // A stored value is looked up by key in the record, whereas the months and
                // interruption rows take text already prepared in the history's lines.
                valeur.valeur = CorrectionsEditor::value(ws, r.key);
                break;
            case Source::Mois:
                valeur.valeur = h.lignes.mois;
                break;
            case Source::Interruption:
                valeur.valeur = h.lignes.interruption;
                break;
            case Source::Crm:
                valeur.valeur = CorrectionsEditor::value(ws, r.key);
                // The level marks the field only. The warning's full text is added further down,
                // so it still appears if this row is dropped for being empty.
                if (h.vigil)
                    valeur.niveau = h.vigil->level;
                break;
            }
            // Empty values leave no row, so the sheet lists only what is filled in.
            if (!valeur.valeur.isEmpty())
                groupe.valeurs.push_back(std::move(valeur));
        }
        if (p.sinistres) {
            // Set even when the list turns out empty, to tell a group whose history has no claims
            // entered from one that has no claims list at all.
            groupe.avecSinistres = true;
            for (const CorrectionsEditor::SinistreLu& lu :
                 CorrectionsEditor::sinistres(ws, p.sinistres)) {
                const store::SinistreSaisi& s = lu.sinistre;
                // A missing date or responsibility becomes a dash. Entries flagged `retire` are
                // kept and carry the flag along instead of being filtered out.
                groupe.sinistres.push_back(
                    {s.type, s.date.isEmpty() ? QStringLiteral("—") : s.date,
                     s.resp && !s.resp->isEmpty() ? *s.resp : QStringLiteral("—"), s.retire});
            }
        }
        // A group with neither values nor claims is left out, title included, even if it has a
        // claims list.
        if (!groupe.valeurs.empty() || !groupe.sinistres.empty())
            c.groupes.push_back(std::move(groupe));
    }

    for (int h = 0; h < 2; ++h) {
        const std::optional<rules::Vigil>& vigil = histoires[static_cast<std::size_t>(h)]->vigil;
        // The motorcycle history is computed in car mode too, but the car plan has no field for
        // its warning, so it is skipped.
        if (!vigil || (h == 1 && !ws.motoMode))
            continue;
        QString champ;
        for (const Plan& p : plan) {
            // The first group with a matching Crm row wins: in motorcycle mode, history 0 gives
            // "CRM auto" and history 1 "CRM moto".
            if (champ.isEmpty())
                champ = champDe(p, h);
        }
        c.avertissements.push_back({vigil->level, champ, texteNiveau(vigil->level), vigil->title});
    }
    c.commentaire = store::CommentaireEditor::commentaire(ws).trimmed();
    return c;
}

QString nomFichierFiche(const QString& reference, const QDate& jour) {
    // Trimming comes first, so a reference made of spaces counts as none. "AB 12/3" on 6 May 2024
    // gives "fiche-AB_12_3-2024-05-06.pdf".
    QString nom = reference.trimmed();
    if (nom.isEmpty())
        nom = QStringLiteral("sans-reference");
    for (QChar& ch : nom) {
        if (ch.isSpace() || QStringLiteral("/\\:*?\"<>|").contains(ch))
            ch = u'_';
    }
    return QStringLiteral("fiche-") + nom + u'-' + jour.toString(Qt::ISODate) +
           QStringLiteral(".pdf");
}

} // namespace ravelune::ui::fiche
