/*
 * Decides the blocks and strips of a case as plain data, without creating any widget, and reads
 * the case's JSON for the facts this needs. planFrise builds the plan from the mode, the months
 * and the plate groups, with lignesSansPlaque answering its question about rows without plate.
 * memberOf and workspaceSinistres let callers read members that may be absent without testing each
 * level.
 */
#include "ui/timeline/FrisePlan.h"

#include "session/WorkspaceRecord.h"
#include "store/WorkspaceData.h"
#include "ui/timeline/FriseLayout.h"
#include "ui/timeline/FrisePalette.h"

#include <algorithm>

namespace ravelune::ui::frise {

namespace periodes = rules::periodes;

std::vector<PlanBloc> planFrise(bool moto, int mois,
                                const std::vector<periodes::ImmatGroup>& groupes, bool autres) {
    const QString suffixe = QString::number(mois) + QStringLiteral(" mois");
    const QColor parDefaut = QColor::fromRgba(kBarreParDefaut);
    std::vector<PlanBloc> blocs;
    // Motorcycle mode always gives two blocks of one strip, filtered by vehicle type; groupes and
    // autres are not looked at.
    if (moto) {
        for (const auto& [titre, type, liste] :
             {std::tuple{QStringLiteral("Auto — "), QString::fromLatin1(periodes::TYPE_AUTO),
                         ListeSinistres::Auto},
              std::tuple{QStringLiteral("Moto — "), QString::fromLatin1(periodes::TYPE_MOTO),
                         ListeSinistres::Moto}})
            blocs.push_back({titre + suffixe, type, {{type, {}, parDefaut, liste, {}}}, {}});
        return blocs;
    }

    PlanBloc bloc{QStringLiteral("Frise antécédents — ") + suffixe, {}, {}, {}};
    // Without plate groups a single unfiltered strip takes every row, so autres has no effect.
    if (groupes.empty()) {
        bloc.bandes.push_back({{}, {}, parDefaut, ListeSinistres::Auto, {}});
    } else {
        // The claims go on the first plate's strip.
        bool premier = true;
        for (const periodes::ImmatGroup& groupe : groupes) {
            bloc.bandes.push_back({{},
                                   groupe.immat,
                                   QColor(groupe.color),
                                   premier ? ListeSinistres::Auto : ListeSinistres::Aucune,
                                   groupe.immat});
            premier = false;
        }
        bloc.legende = groupes;
        if (autres) {
            bloc.bandes.push_back(
                {{}, QString::fromLatin1(kImmatDefaut), parDefaut, ListeSinistres::Aucune, {}});
            // name() gives the colour as text, here "#10b981", the form the other legend entries
            // are turned into a QColor from.
            bloc.legende.push_back({QStringLiteral("Autres"), parDefaut.name()});
        }
    }
    blocs.push_back(std::move(bloc));
    return blocs;
}

bool lignesSansPlaque(const Json& lignes) {
    if (!lignes.is_array())
        return false;
    return std::any_of(lignes.begin(), lignes.end(), [](const Json& ligne) {
        // The plate is trimmed first, so one made only of spaces counts as none.
        return !periodes::champ(ligne, periodes::DEBUT).isEmpty() &&
               !periodes::champ(ligne, periodes::FIN).isEmpty() &&
               periodes::champ(ligne, periodes::IMMAT).trimmed().isEmpty();
    });
}

const Json& memberOf(const Json& objet, const char* cle) {
    // One shared null serves every miss, so a reference can always be returned. On a hit it points
    // into objet, which must outlive it.
    static const Json kAbsent;
    if (!objet.is_object())
        return kAbsent;
    const auto it = objet.find(cle);
    return it == objet.end() ? kAbsent : *it;
}

std::vector<rules::Sinistre> workspaceSinistres(const store::WorkspaceRecord& ws,
                                                const char* liste) {
    // The lookups chain: without a corrections record the inner call gives null, and the outer one
    // then gives null too.
    return rules::readSinistres(
               memberOf(memberOf(ws.data, store::workspaceKeys::corrections), liste))
        .value_or(std::vector<rules::Sinistre>{});
}

} // namespace ravelune::ui::frise
