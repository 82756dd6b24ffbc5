/*
 * Compares a statement that was read with a case and builds the Plan of what could be imported:
 * form values, periods and claims, each with a proposed tick. The case is not modified; where the
 * period list needs repair, a copy is repaired. planImport settles plan.moto first, because the
 * keys of the form values and the list of the claims depend on it. An item starts ticked only when
 * its reading is confident and it brings something the case does not have.
 * ReleveImportEditor::apply later takes the ticked items and asks placesForNewRows where the new
 * periods go.
 */
#include "session/ReleveImportPlan.h"

#include "rules/DateCalcul.h"
#include "rules/FormatsFR.h"
#include "rules/PeriodesLignes.h"
#include "session/PeriodesEditor.h"
#include "session/WorkspaceRecord.h"
#include "store/WorkspaceData.h"

#include <QRegularExpression>
#include <algorithm>
#include <array>

namespace ravelune::store::releveImport {

namespace {

namespace k = correctionKeys;
namespace periodes = rules::periodes;

// A form value of the statement and the key it goes to: in a car case, or in a motorcycle-mode
// case from a car statement, or from a motorcycle statement.
struct Target {
    // Used twice: to fetch the value from the statement, and after "corrections." to find its
    // sources.
    const char* readerKey;
    CorrKind kind;
    int maxLength; // what the form's field takes; a longer text is not this value
    const char* carKey;
    const char* carLabel;
    const char* motoWorkspaceCarKey;
    const char* motoWorkspaceCarLabel;
    const char* motoKey;
    const char* motoLabel;
};

// Only two rows differ between the three destinations. The licence date has a key for each; the
// CRM shares crmDeclare between a car case and a car statement in a motorcycle-mode case, and goes
// to crmDeclareMoto from a motorcycle statement.
constexpr std::array kTargets{
    Target{"nom_souscripteur", CorrKind::Text, 100, k::nomSouscripteur, "Nom", k::nomSouscripteur,
           "Nom", k::nomSouscripteur, "Nom"},
    Target{"date_naissance", CorrKind::Date, 10, k::dateNaissance, "Naissance", k::dateNaissance,
           "Naissance", k::dateNaissance, "Naissance"},
    Target{"date_permis", CorrKind::Date, 10, k::datePermis, "Permis", k::datePermisAuto,
           "Permis auto", k::datePermisMoto, "Permis moto"},
    Target{"immatriculation", CorrKind::Plaque, 16, k::immatriculation, "Immatriculation",
           k::immatriculation, "Immatriculation", k::immatriculation, "Immatriculation"},
    Target{"date_immatriculation", CorrKind::Date, 10, k::dateImmatriculation, "1ère MEC",
           k::dateImmatriculation, "1ère MEC", k::dateImmatriculation, "1ère MEC"},
    Target{"crm_declare", CorrKind::Crm, 4, k::crmDeclare, "CRM déclaré", k::crmDeclare, "CRM auto",
           k::crmDeclareMoto, "CRM moto"},
    Target{"resiliation", CorrKind::Text, 200, k::resiliation, "Résiliation", k::resiliation,
           "Résiliation", k::resiliation, "Résiliation"},
};

// The date as the case stores it, or empty when it does not read.
QString dateText(const QString& text) {
    // Parsing and formatting again gives each date one spelling, which lets the code below compare
    // dates as plain strings.
    const rules::DateOpt date = rules::FormatsFR::parseDateFR(text);
    return date ? rules::FormatsFR::formatDateFR(date) : QString();
}

// The value as the form keeps it once left; empty when it is not a value of that kind.
QString formValue(const QString& text, CorrKind kind) {
    if (kind == CorrKind::Date)
        return dateText(text);
    const QString value = CorrectionsEditor::normalizeValue(text, kind);
    if (kind == CorrKind::Crm) {
        // Only a digit from 0 to 3, a dot and two decimals pass: "0.50" is kept, while "4.00" and
        // "0.5" give an empty value, which planImport then skips.
        static const QRegularExpression coefficient(QStringLiteral("^[0-3]\\.\\d\\d$"));
        return coefficient.match(value).hasMatch() ? value : QString();
    }
    return value;
}

// Whether every source under the path (the value itself, or the cells of a row) is confident.
bool confidentAt(const ReleveLu& releve, const QString& path) {
    // The dot closes the index: without it "periodes.1" would also take in the sources of
    // "periodes.10".
    const QString cells = path + u'.';
    for (const auto& [at, source] : releve.sources) {
        if ((at == path || at.startsWith(cells)) && source.confidence &&
            *source.confidence < kConfident)
            return false;
    }
    // Only a stated confidence under kConfident counts against the item; a source without one, or
    // no source at all, leaves it confident.
    return true;
}

// all_of is true on an empty list, so the first test keeps a statement without periods from
// counting as a motorcycle one. A single car period makes the whole statement a car statement.
bool isMotoStatement(const ReleveLu& releve) {
    return !releve.periodes.empty() &&
           std::all_of(releve.periodes.begin(), releve.periodes.end(),
                       [](const RelevePeriode& p) { return p.type == QLatin1String("moto"); });
}

// Builds the row with the normalized texts a case row holds, so that it can be compared with
// existing rows and stored later. Any type other than the motorcycle one becomes "auto", and a
// date that does not read leaves its cell empty.
Json rowOf(const RelevePeriode& periode) {
    Json row = periodes::ligneParDefaut();
    const bool moto = periode.type == QLatin1String(periodes::TYPE_MOTO);
    periodes::writeChamp(row, periodes::TYPE,
                         QLatin1String(moto ? periodes::TYPE_MOTO : periodes::TYPE_AUTO));
    periodes::writeChamp(row, periodes::DEBUT, dateText(periode.debut));
    periodes::writeChamp(row, periodes::FIN, dateText(periode.fin));
    periodes::writeChamp(row, periodes::ECHEANCE,
                         rules::FormatsFR::normalizeEcheance(periode.echeance.trimmed()));
    const QString plate = periode.immat.trimmed().toUpper();
    periodes::writeChamp(row, periodes::IMMAT,
                         plate.isEmpty() ? plate : rules::FormatsFR::normalizePlaque(plate));
    periodes::writeChamp(row, periodes::INDICATIF, periode.indicatif.trimmed().left(20));
    return row;
}

rules::DateOpt dateOf(const Json& row, const char* key) {
    return rules::FormatsFR::parseDateFR(periodes::champ(row, key));
}

// An unknown date is never within reach of another; callers that accept a missing end test for it
// themselves.
bool within(const rules::DateOpt& a, const rules::DateOpt& b) {
    return a && b && std::abs(rules::joursEntre(*a, *b)) <= kSameDays;
}

// Whether two rows are one period met twice: the same kind, and the same dates within a few
// days (an end not known on one side counts as agreeing), or the same plate over overlapping
// dates.
bool samePeriode(const Json& a, const Json& b) {
    // The kind is tested first, so a car and a motorcycle period never match, even with equal
    // dates.
    if (periodes::estMoto(a) != periodes::estMoto(b))
        return false;
    const rules::DateOpt debutA = dateOf(a, periodes::DEBUT), debutB = dateOf(b, periodes::DEBUT);
    const rules::DateOpt finA = dateOf(a, periodes::FIN), finB = dateOf(b, periodes::FIN);
    // 01/01/2020 with no end matches 01/01/2020 to 31/12/2022: the starts agree and the missing
    // end does not object.
    if (within(debutA, debutB) && (!finA || !finB || within(finA, finB)))
        return true;
    // With both starts missing, the ends must both be known and close; a start known on one side
    // only is not enough.
    if (!debutA && !debutB && within(finA, finB))
        return true;
    const QString plate = periodes::champ(a, periodes::IMMAT).trimmed().toUpper();
    if (plate.isEmpty() || plate != periodes::champ(b, periodes::IMMAT).trimmed().toUpper() ||
        !debutA || !debutB)
        return false;
    // A missing end counts as the last day of year 9999, so an open period overlaps whatever ends
    // on or after its start.
    constexpr rules::DateCivile kOpen{9999, 12, 31};
    // Bounds are inclusive. With one plate, 01/01/2020 to 31/12/2021 and an open period from
    // 01/06/2021 overlap and match; an open one from 01/01/2022 starts after the first has ended
    // and does not.
    return *debutA <= finB.value_or(kOpen) && *debutB <= finA.value_or(kOpen);
}

// Lists the cells that are blank in the case and filled in the statement. A cell the broker
// already filled is not listed, so merging does not overwrite it even when the statement says
// otherwise.
QStringList cellsToFill(const Json& existing, const Json& found) {
    QStringList fills;
    for (const char* key : {periodes::DEBUT, periodes::FIN, periodes::ECHEANCE, periodes::IMMAT,
                            periodes::INDICATIF}) {
        if (periodes::champ(existing, key).trimmed().isEmpty() &&
            !periodes::champ(found, key).isEmpty())
            fills << QLatin1String(key);
    }
    return fills;
}

void planPeriodes(const ReleveLu& releve, const WorkspaceRecord& ws, Plan& plan) {
    // reparerPeriodes edits its argument in place and the record is const, hence the copy.
    Json data = ws.data.is_object() ? ws.data : Json::object();
    const Json& rows = periodes::reparerPeriodes(data);
    // Holds the statement's rows that match nothing in the case, so that a repeat further down is
    // skipped instead of proposed as a second new row.
    std::vector<Json> added;
    for (std::size_t i = 0; i < releve.periodes.size(); ++i) {
        Periode periode;
        periode.row = rowOf(releve.periodes[i]);
        // Without a start or an end the period can be neither matched nor placed in time, so it is
        // left out of the plan.
        if (periodes::champ(periode.row, periodes::DEBUT).isEmpty() &&
            periodes::champ(periode.row, periodes::FIN).isEmpty())
            continue;
        // The statement itself may list one period twice (a vehicle change within a contract).
        if (std::any_of(added.begin(), added.end(),
                        [&](const Json& row) { return samePeriode(row, periode.row); }))
            continue;
        for (std::size_t r = 0; r < rows.size(); ++r) {
            if (periodes::aDuContenu(rows[r]) && samePeriode(rows[r], periode.row)) {
                // An index in the repaired copy. It holds for the case as well because commitField
                // repairs the list the same way before using it, provided the rows have not moved
                // in between.
                periode.mergeInto = static_cast<int>(r);
                periode.fills = cellsToFill(rows[r], periode.row);
                break;
            }
        }
        // Uses the index in the statement, not in plan.periodes: the two drift apart as soon as a
        // row is skipped, and the sources follow the statement.
        periode.sourcePath = QStringLiteral("periodes.%1").arg(i);
        periode.confident = confidentAt(releve, periode.sourcePath);
        periode.ticked = periode.confident && !periode.nothingNew();
        if (!periode.mergeInto)
            added.push_back(periode.row);
        plan.periodes.push_back(std::move(periode));
    }
}

// Gives a responsibility only to claim types that carry one, and only for the shares 0, 50 and
// 100: "50" and " 50 % " both become "50%", while "25%" gives none.
std::optional<QString> respOf(const QString& type, const QString& text) {
    if (!CorrectionsEditor::porteResp(type))
        return std::nullopt;
    static const QRegularExpression share(QStringLiteral("^\\s*(0|50|100)\\s*%?\\s*$"));
    const QRegularExpressionMatch match = share.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1) + u'%';
}

void planSinistres(const ReleveLu& releve, const WorkspaceRecord& ws, Plan& plan) {
    // Known claims are looked up in the same list the new ones would join, so a claim held in the
    // other list does not count as known.
    const char* listKey = plan.moto ? k::sinistresSaisisMoto : k::sinistresSaisis;
    const std::vector<CorrectionsEditor::SinistreLu> known =
        CorrectionsEditor::sinistres(ws, listKey);
    const QStringList types = CorrectionsEditor::typesSinistre();
    for (std::size_t i = 0; i < releve.sinistres.size(); ++i) {
        const ReleveSinistre& lu = releve.sinistres[i];
        Sinistre sinistre;
        sinistre.listKey = listKey;
        sinistre.sourcePath = QStringLiteral("sinistres_saisis.%1").arg(i);
        // A type the form does not offer is filed under "Autres" on the next line and is never
        // confident, so the broker has to tick it personally.
        sinistre.confident = types.contains(lu.type) && confidentAt(releve, sinistre.sourcePath);
        sinistre.entry.type = types.contains(lu.type) ? lu.type : QStringLiteral("Autres");
        sinistre.entry.date = dateText(lu.date);
        sinistre.entry.resp = respOf(sinistre.entry.type, lu.resp);
        // Entries with retire set are ignored, so a claim matching only such an entry is not
        // known. Two claims without a readable date have equal, empty dates, so the same type is
        // then enough to match.
        sinistre.known = std::any_of(known.begin(), known.end(), [&](const auto& entry) {
            return !entry.sinistre.retire && entry.sinistre.type == sinistre.entry.type &&
                   dateText(entry.sinistre.date) == sinistre.entry.date;
        });
        sinistre.ticked = sinistre.confident && !sinistre.known;
        plan.sinistres.push_back(std::move(sinistre));
    }
}

} // namespace

// apply returns 0 and leaves the case untouched when this is 0.
int Plan::tickedCount() const {
    auto ticked = [](const auto& items) {
        return static_cast<int>(std::count_if(items.begin(), items.end(),
                                              [](const auto& item) { return item.ticked; }));
    };
    return ticked(champs) + ticked(periodes) + ticked(sinistres);
}

bool releveTooOld(const QString& dateReleve, const rules::DateOpt& dateEffet) {
    const rules::DateOpt releve = rules::FormatsFR::parseDateFR(dateReleve);
    // The comparison is strict: a statement dated exactly kFreshMonths before the effective date
    // still passes. If either date is missing, the answer is false.
    return releve && dateEffet && *releve < rules::ajouterMois(*dateEffet, -kFreshMonths);
}

Plan planImport(const ReleveLu& releve, const WorkspaceRecord& ws) {
    Plan plan;
    plan.file = releve.file;
    plan.dateReleve = dateText(releve.correction(QStringLiteral("date_releve")));
    plan.crmDate = dateText(releve.correction(QStringLiteral("crm_date")));
    // Both are needed: a motorcycle statement in a case that is not in motorcycle mode still goes
    // to the car keys.
    plan.moto = ws.motoMode && isMotoStatement(releve);
    for (const Target& target : kTargets) {
        const QString found =
            formValue(releve.correction(QLatin1String(target.readerKey)), target.kind);
        // A text that is too long is left out whole rather than cut, since a shortened value would
        // look like a real one.
        if (found.isEmpty() || found.size() > target.maxLength)
            continue;
        Champ champ;
        champ.key = !ws.motoMode ? target.carKey
                    : plan.moto  ? target.motoKey
                                 : target.motoWorkspaceCarKey;
        champ.label = QString::fromUtf8(!ws.motoMode ? target.carLabel
                                        : plan.moto  ? target.motoLabel
                                                     : target.motoWorkspaceCarLabel);
        champ.found = found;
        champ.current = CorrectionsEditor::value(ws, champ.key).trimmed();
        champ.sourcePath = QStringLiteral("corrections.") + QLatin1String(target.readerKey);
        champ.confident = confidentAt(releve, champ.sourcePath);
        // The current value is normalized before comparing, so one typed differently but meaning
        // the same is not offered as a replacement.
        champ.same = !champ.current.isEmpty() &&
                     CorrectionsEditor::normalizeValue(champ.current, target.kind) == found;
        champ.replaces = !champ.current.isEmpty() && !champ.same;
        // A field that already holds something is never ticked in advance; replacing its value
        // takes the broker's own tick.
        champ.ticked = champ.confident && champ.current.isEmpty();
        plan.champs.push_back(std::move(champ));
    }
    planPeriodes(releve, ws, plan);
    planSinistres(releve, ws, plan);
    // This only adds a note to the plan; the ticks stay as they are.
    if (releveTooOld(plan.dateReleve, ws.dateEffet))
        plan.note = QStringLiteral("Relevé établi plus de %1 mois avant la date d'effet : de "
                                   "nombreux assureurs le refusent.")
                        .arg(kFreshMonths);
    return plan;
}

// Gives exactly count positions in rising order, which apply relies on as it takes one per new
// period without checking for the end. With 20 rows, content in rows 0 and 1 and a draft in row 3,
// a count of 3 gives 2, 4 and 5.
std::vector<int> placesForNewRows(const WorkspaceRecord& ws, int count) {
    Json data = ws.data.is_object() ? ws.data : Json::object();
    const Json& rows = periodes::reparerPeriodes(data);
    std::vector<int> places;
    // A row where something is typed but not committed looks empty in the data; taking it would
    // put an imported period under the broker's draft.
    auto hasDraft = [&ws](int position) {
        // The closing slash keeps position 1 from matching the drafts of position 10.
        const QString prefix =
            QLatin1String(periodes::PERIODES) + u'/' + QString::number(position) + u'/';
        return std::any_of(ws.drafts.begin(), ws.drafts.end(),
                           [&](const auto& draft) { return draft.first.startsWith(prefix); });
    };
    const int size = static_cast<int>(rows.size());
    for (int position = 0; position < size && static_cast<int>(places.size()) < count; ++position) {
        if (!periodes::aDuContenu(rows[static_cast<std::size_t>(position)]) && !hasDraft(position))
            places.push_back(position);
    }
    // Once the free rows run out, positions continue past the end, 20 then 21 for a full list of
    // 20; putPeriode grows the table to reach them.
    for (int position = size; static_cast<int>(places.size()) < count; ++position)
        places.push_back(position);
    return places;
}

// Shows the old value only when it would be replaced, as in "0.80 → 0.76"; otherwise the found
// value stands alone.
QString changeText(const Champ& champ) {
    return champ.replaces ? champ.current + QStringLiteral(" → ") + champ.found : champ.found;
}

// An unknown date shows as "…" so the arrow keeps both sides, as in "Moto · 01/02/2021 → …"; the
// other cells are left out when empty.
QString periodeText(const Json& row) {
    QStringList parts;
    parts << (periodes::estMoto(row) ? QStringLiteral("Moto") : QStringLiteral("Auto"));
    const QString debut = periodes::champ(row, periodes::DEBUT);
    const QString fin = periodes::champ(row, periodes::FIN);
    parts << (debut.isEmpty() ? QStringLiteral("…") : debut) + QStringLiteral(" → ") +
                 (fin.isEmpty() ? QStringLiteral("…") : fin);
    if (const QString echeance = periodes::champ(row, periodes::ECHEANCE); !echeance.isEmpty())
        parts << QStringLiteral("éch. ") + echeance;
    for (const char* key : {periodes::IMMAT, periodes::INDICATIF}) {
        if (const QString cell = periodes::champ(row, key); !cell.isEmpty())
            parts << cell;
    }
    return parts.join(QStringLiteral(" · "));
}

// A missing date is spelled out, while a missing responsibility adds nothing, since some types
// carry none.
QString sinistreText(const SinistreSaisi& entry) {
    QStringList parts{entry.type, entry.date.isEmpty() ? QStringLiteral("sans date") : entry.date};
    if (entry.resp)
        parts << *entry.resp;
    return parts.join(QStringLiteral(" · "));
}

} // namespace ravelune::store::releveImport
