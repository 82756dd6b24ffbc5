// Cost of what every edit of a case recomputes beside its coefficient fields: the coverage of
// each history and the four warnings of the three coefficient fields, merged. The forms read the
// rows and claims of the case once per recomputation and hand the typed records to every field
// (casCompletLuUneFois). Budget: median under 0.5 ms, a small part of the frame in which the edit
// is also laid out and painted.
#include "rules/CorrectionsCles.h"
#include "rules/Couverture.h"
#include "rules/CrmControles.h"
#include "rules/DureesFrise.h"
#include "rules/FormatsFR.h"
#include "rules/NumericSettings.h"
#include "rules/PeriodesLignes.h"

#include <QString>
#include <benchmark/benchmark.h>

using namespace ravelune;
using namespace ravelune::rules;
using namespace ravelune::rules::CrmControles;

namespace {

Json periode(const char* type, const char* debut, const char* fin, const char* echeance) {
    return Json{{rules::periodes::TYPE, type},         {rules::periodes::DEBUT, debut},
                {rules::periodes::FIN, fin},           {rules::periodes::INDICATIF, ""},
                {rules::periodes::ECHEANCE, echeance}, {rules::periodes::IMMAT, ""}};
}

Json sinistre(const char* type, const char* date, const char* resp, bool retire = false) {
    Json entree{{rules::correctionKeys::sinistre::type, type},
                {rules::correctionKeys::sinistre::date, date}};
    if (resp)
        entree["resp"] = resp;
    if (retire)
        entree["retire"] = true;
    return entree;
}

// 20 rows, 10 car claims and 10 motorcycle claims, chosen so that each of the three fields
// raises all four warnings: a declared 0,50 under the licence minimum and under the minimum
// with claims, a 17-month interruption up to the effect date, and a claim less than two months
// before the last anniversary of a long contract.
struct Cas {
    Json periodes = Json::array();
    Json sinistresAuto = Json::array();
    Json sinistresMoto = Json::array();
    DateOpt dateEffet = FormatsFR::parseDateFR(u"01/09/2025");
    QString permisAuto = QStringLiteral("15/06/2018");
    QString permisMoto = QStringLiteral("15/06/2019");
    QString declare = QStringLiteral("0.50");
    int seuilInterruption = 12;

    Cas() {
        const char* const debuts[] = {"01/04/2012", "01/04/2013", "01/04/2014",
                                      "01/04/2015", "01/04/2016", "01/04/2017",
                                      "01/04/2018", "01/04/2019", "01/04/2020"};
        const char* const fins[] = {"31/03/2013", "31/03/2014", "31/03/2015",
                                    "31/03/2016", "31/03/2017", "31/03/2018",
                                    "31/03/2019", "31/03/2020", "31/03/2021"};
        for (const char* type : {"auto", "moto"}) {
            for (int i = 0; i < 9; ++i)
                periodes.push_back(periode(type, debuts[i], fins[i], "01/04"));
            periodes.push_back(periode(type, "01/04/2021", "31/03/2024", "01/04"));
        }
        for (Json* liste : {&sinistresAuto, &sinistresMoto}) {
            liste->push_back(sinistre("Matériel", "10/05/2019", "100%"));
            liste->push_back(sinistre("Corporel", "20/11/2020", "50%"));
            liste->push_back(sinistre("Matériel", "03/03/2021", "0%"));
            liste->push_back(sinistre("Vol", "12/07/2021", nullptr));
            liste->push_back(sinistre("Matériel", "", "100%", true));
            liste->push_back(sinistre("Bris de glace", "01/02/2022", nullptr));
            liste->push_back(sinistre("Matériel", "14/09/2022", "50%"));
            liste->push_back(sinistre("Corporel", "15/02/2023", "50%"));
            liste->push_back(sinistre("Incendie", "02/06/2023", "100%"));
            liste->push_back(sinistre("Autres", "31/04/2023", "100%"));
        }
    }
};

struct Champ {
    const Json* sinistres;
    const QString* permisTexte;
    QString filtre;
    int moisFenetre;
    QString label;
};

// What the history forms do for one field, with the rows and claims read from the case data once
// for the three fields and the remainder threshold of the configuration.
std::optional<Vigil> vigilDuChampLu(const Cas& cas, const Champ& champ, const DureesFrise& durees,
                                    const std::vector<Periode>& periodes,
                                    const std::vector<Sinistre>& sinistres) {
    const Couverture couverture =
        durees.calcTotalFrise(periodes, *cas.dateEffet, champ.filtre, champ.moisFenetre);
    const DateOpt permis = FormatsFR::parseDateFR(*champ.permisTexte);
    return fusionnerVigils({
        crmGuardVigil(cas.declare, permis, cas.dateEffet, *champ.permisTexte, champ.label),
        crmSinistresVigil(cas.declare, permis, cas.dateEffet, periodes, sinistres, champ.filtre,
                          champ.label),
        perteBonusVigil(cas.declare, couverture.gaps, cas.dateEffet, cas.seuilInterruption,
                        champ.label),
        sinistreNonImpacteVigil(periodes, sinistres, champ.filtre),
    });
}

std::array<Champ, 3> champs(const Cas& cas) {
    return {{
        {&cas.sinistresAuto, &cas.permisAuto, QString(), 36, QStringLiteral("CRM déclaré")},
        {&cas.sinistresAuto, &cas.permisAuto, QStringLiteral("auto"), 24,
         QStringLiteral("CRM auto")},
        {&cas.sinistresMoto, &cas.permisMoto, QStringLiteral("moto"), 24,
         QStringLiteral("CRM moto")},
    }};
}

// Four findings per field, or the case does not measure what it claims to.
bool quatreAvertissements(const std::optional<Vigil>& vigil) {
    return vigil && vigil->level == VigilLevel::Red && vigil->title.count(u"\n\n") >= 3;
}

// One recomputation as the forms run it: rows and claims read once for the three fields.
std::array<std::optional<Vigil>, 3>
evaluerLuUneFois(const Cas& cas, const std::array<Champ, 3>& lesChamps, const DureesFrise& durees) {
    const std::vector<Periode> periodes =
        readPeriodes(cas.periodes).value_or(std::vector<Periode>{});
    const std::vector<Sinistre> auto_ =
        readSinistres(cas.sinistresAuto).value_or(std::vector<Sinistre>{});
    const std::vector<Sinistre> moto =
        readSinistres(cas.sinistresMoto).value_or(std::vector<Sinistre>{});
    std::array<std::optional<Vigil>, 3> vigils;
    for (std::size_t i = 0; i < lesChamps.size(); ++i) {
        const Champ& champ = lesChamps[i];
        vigils[i] = vigilDuChampLu(cas, champ, durees, periodes,
                                   champ.sinistres == &cas.sinistresAuto ? auto_ : moto);
    }
    return vigils;
}

void casCompletLuUneFois(benchmark::State& state) {
    const Cas cas;
    const auto lesChamps = champs(cas);
    // The threshold is read from the configuration at every call, as the forms' service does.
    const int reliquat = numericSetting(Setting::FriseReliquatJours).defaultValue;
    const DureesFrise durees([&reliquat] { return reliquat; });
    for (const std::optional<Vigil>& vigil : evaluerLuUneFois(cas, lesChamps, durees)) {
        if (!quatreAvertissements(vigil)) {
            state.SkipWithError("the case does not raise the four warnings");
            return;
        }
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(evaluerLuUneFois(cas, lesChamps, durees));
}
BENCHMARK(casCompletLuUneFois)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
