/*
 * Reads exports where each line is a key path and a value, and reports whether the document was
 * one. entriesOf turns matching lines into entries holding a searchable key, the indexes found in
 * the path and a pointer to the value. readExport sorts the entries by those indexes into
 * contracts, vehicles and claims, and writes unindexed ones such as names and coefficients
 * straight to the output. Periods and claims are built only after the last entry, because related
 * values may come in any order.
 */
#include "releve/LabelSearch.h"
#include "releve/TextValues.h"

#include <map>

// Online-account exports print one value per line after a key path
// ("contrats[1].vehicules[0].immatriculation  DM 464 JH"): the path says which contract and
// which vehicle a value belongs to.
namespace ravelune::releve {

namespace {

struct Entry {
    QString key; // folded, with the path's separators as spaces
    // Indexes as printed in the path, or -1 when the path has none. Zero is a valid index, so
    // tests must use >= 0.
    int contract = -1;
    int vehicle = -1;
    int claim = -1;
    // Points either at a segment of the scan or at one stored through keepValue. The scan must
    // outlive the entries, and stored values must not move when others are added.
    const Segment* value = nullptr;
};

std::vector<Entry> entriesOf(const Scan& scan) {
    // Needs at least two parts joined by a dot or underscore, so an ordinary word followed by a
    // value is not taken for a key.
    static const QRegularExpression path(
        QStringLiteral("^[a-z_]+(\\[\\d{1,3}\\])?([._][a-z_]+(\\[\\d{1,3}\\])?)+$"));
    static const QRegularExpression part(QStringLiteral("([a-z_]+)(?:\\[(\\d{1,3})\\])?"));
    std::vector<Entry> out;
    for (const Line& line : scan.lines) {
        Entry e;
        QString key;
        // The sign must be followed by a space or end the segment, which keeps a time such as
        // 10:30 from being split.
        static const QRegularExpression separator(QStringLiteral(" ?[:=](?: |$)"));
        const Segment& first = line.segments.front();
        const auto sep = separator.match(first.folded);
        if (line.segments.size() >= 2 && path.match(first.folded).hasMatch()) {
            // Key and value in columns; a lone "=" or ":" between them is no value.
            key = first.folded;
            std::size_t at = 1;
            if (line.segments.size() > 2 && separator.match(line.segments[1].folded).hasMatch() &&
                line.segments[1].folded.size() <= 2)
                at = 2;
            const Segment& value = line.segments[at];
            if (value.folded.startsWith(QLatin1Char('=')) ||
                value.folded.startsWith(QLatin1Char(':'))) {
                // The sign is stuck to the value here: "= 106%" loses two characters and "=106%"
                // one.
                scan.keepValue(value, value.folded.startsWith(QLatin1String("= ")) ||
                                              value.folded.startsWith(QLatin1String(": "))
                                          ? 2
                                          : 1);
                e.value = &scan.keptValues().back();
            } else {
                e.value = &value;
            }
        } else if (sep.hasMatch() &&
                   path.match(first.folded.left(sep.capturedStart(0))).hasMatch()) {
            // "crm.valeur: 106%": key and value in one run of text, the value maybe cut off
            // into the next segments.
            key = first.folded.left(sep.capturedStart(0));
            std::vector<Word> words;
            // Words of all segments are joined again first. The key's segment comes first in the
            // result, so the offset found in it still holds: in "crm.valeur: 106%" the value
            // starts at 12.
            for (const Segment& s : line.segments)
                words.insert(words.end(), s.words.begin(), s.words.end());
            const Segment whole = segmentOf(line.page, words);
            scan.keepValue(whole, sep.capturedEnd(0));
            e.value = &scan.keptValues().back();
            if (e.value->folded.isEmpty())
                continue;
        } else {
            continue;
        }
        // "contrats[1].vehicules[0].date_effet" gives the key "contrats vehicules date effet",
        // contract 1 and vehicle 0. An index on any other name is dropped from the key.
        for (auto it = part.globalMatch(key); it.hasNext();) {
            const auto m = it.next();
            QString name = m.captured(1);
            name.replace(QLatin1Char('_'), QLatin1Char(' '));
            if (!e.key.isEmpty())
                e.key.append(QLatin1Char(' '));
            e.key.append(name);
            if (m.captured(2).isEmpty())
                continue;
            const int index = m.captured(2).toInt();
            if (name.startsWith(QLatin1String("contrat")) ||
                name.startsWith(QLatin1String("police")))
                e.contract = index;
            else if (name.startsWith(QLatin1String("vehicule")))
                e.vehicle = index;
            else if (name.startsWith(QLatin1String("sinistre")))
                e.claim = index;
        }
        out.push_back(e);
    }
    return out;
}

// Searches anywhere in the key unless the pattern has its own anchors. Patterns are plain lower
// case without accents, like the folded keys.
bool has(const QString& key, const char* pattern) {
    return QRegularExpression(QString::fromLatin1(pattern)).match(key).hasMatch();
}

Value dateValue(const Entry& e, double confidence) {
    const auto d = values::findDate(e.value->folded);
    if (!d)
        return {};
    const Piece p = e.value->piece(d->from, d->to);
    return Value{values::formatDate(d->date), p, confidence * p.confidence};
}

Value textValue(const Entry& e, double confidence) {
    const Piece p = e.value->whole();
    return Value{p.text, p, confidence * p.confidence};
}

struct ExportVehicle {
    Value immat, dateImmat, from, to;
};
// Vehicles are ordered by their index in the path, not by where they are printed, so the last one
// in the map has the highest index.
struct ExportContract {
    Value insurer, debut, fin, echeance, cause;
    bool running = false;
    std::map<int, ExportVehicle> vehicles;
};
struct ExportClaim {
    Value date, nature, resp;
};

} // namespace

// Returns false, with nothing written to the output, when fewer than six key lines are found, as a
// few lookalikes can occur in any document. Once past that test it returns true even if no
// contract is complete.
bool readExport(const Scan& scan, Releve& out) {
    const std::vector<Entry> entries = entriesOf(scan);
    if (entries.size() < 6)
        return false;
    std::map<int, ExportContract> contracts;
    std::map<int, ExportClaim> claims;
    QString family;
    QString given;
    Piece namePiece;
    for (const Entry& e : entries) {
        const QString& k = e.key;
        if (e.contract >= 0) {
            ExportContract& c = contracts[e.contract];
            if (e.vehicle >= 0) {
                ExportVehicle& v = c.vehicles[e.vehicle];
                // Must come before the plate test: "premiere immatriculation" also contains
                // "immat" and would otherwise be searched for a plate.
                if (has(k, "premiere immat|mise en circulation|date immat|\\bmec\\b|circulation"))
                    v.dateImmat = dateValue(e, 0.9);
                else if (has(k, "immat|plaque"))
                    if (const auto p = values::findPlate(e.value->folded)) {
                        const Piece piece = e.value->piece(p->from, p->to);
                        v.immat = Value{p->plate, piece, 0.9 * piece.confidence};
                    }
                // Tested apart from the chain above and on the last word of the key only, as in
                // "contrats vehicules debut".
                if (has(k, "\\b(du|debut|depuis|entree)$"))
                    v.from = dateValue(e, 0.9);
                if (has(k, "\\b(au|fin|jusqu.*|sortie)$"))
                    v.to = dateValue(e, 0.9);
                // A vehicle's own "debut" or "fin" must not reach the contract tests below, which
                // would take it for the contract's date.
                continue;
            }
            // Keeps a date already read when a later key matches but its value holds no date.
            auto setDate = [&](Value& target) {
                if (Value v = dateValue(e, 0.9); v.present())
                    target = v;
            };
            // First in the chain because "motif resiliation" also ends like an end date key.
            if (has(k, "(motif|cause|raison)"))
                c.cause = textValue(e, 0.85);
            else if (has(k, "(assureur|compagnie|societe|insurer)$"))
                c.insurer = Value{shortInsurerName(e.value->text), e.value->whole(), 0.85};
            else if (has(k, "(effet|debut|souscription|depuis|start)$"))
                setDate(c.debut);
            else if (has(k, "(date fin|fin|resiliation|end)$"))
                setDate(c.fin);
            else if (has(k, "(echeance|anniversaire)$")) {
                if (const auto a = values::anniversary(e.value->folded))
                    c.echeance = Value{*a, e.value->whole(), 0.9};
            } else if (has(k, "(statut|etat|situation|status)$"))
                c.running = has(e.value->folded, "^(actif|en cours|en vigueur|active)");
            continue;
        }
        if (e.claim >= 0) {
            ExportClaim& c = claims[e.claim];
            // The day a claim was declared is not the day it happened, so keys about the
            // declaration are left out.
            if (has(k, "(date|survenance|survenu)") && !has(k, "declar"))
                c.date = dateValue(e, 0.9);
            else if (has(k, "(nature|type|garantie|evenement)$"))
                c.nature = textValue(e, 0.85);
            else if (has(k, "(respons|resp|part|taux)"))
                if (const auto r = values::responsibility(e.value->folded))
                    c.resp = Value{*r, e.value->whole(), 0.9};
            continue;
        }
        // Keys naming a secondary or occasional driver are kept out of the policyholder's name,
        // birth date and licence date.
        const bool secondary = has(k, "secondaire|occasionnel|conducteurs? [1-9]");
        if (has(k, "(souscripteur|assure|titulaire|preneur|client)") && !secondary) {
            // Tested before "nom$", which "prenom" would match too.
            if (has(k, "prenom$")) {
                given = e.value->text;
                namePiece.box = namePiece.box.united(e.value->box);
            } else if (has(k, "nom$")) {
                family = e.value->text;
                namePiece = e.value->whole();
            } else if (has(k, "naissance"))
                out.correction(Correction::DateNaissance) = dateValue(e, 0.9);
        }
        // The first licence date read is kept, whether it comes from here or was already in the
        // output.
        if (has(k, "permis") && has(k, "(date|obtention|obtenu|delivr)") && !secondary &&
            !out.correction(Correction::DatePermis).present())
            out.correction(Correction::DatePermis) = dateValue(e, 0.9);
        // Forecast, initial and simulated coefficients are left out, as only the current one is
        // wanted.
        if (has(k, "(crm|coefficient|bonus)") &&
            !has(k, "previsionnel|prochain|projete|souscription|initial|futur|estime|simul")) {
            if (has(k, "(date|echeance)"))
                out.correction(Correction::CrmDate) = dateValue(e, 0.9);
            else if (const auto c = values::findCoefficient(e.value->folded)) {
                const Piece p = e.value->piece(c->from, c->to);
                out.correction(Correction::CrmDeclare) = Value{c->value, p, 0.9 * p.confidence};
            }
        }
        // Anchored at both ends, so only a date of the export or statement itself qualifies, and
        // one already known is kept.
        if (has(k, "^(export date|date export|date edition|date releve|releve date)$") &&
            !out.correction(Correction::DateReleve).present())
            out.correction(Correction::DateReleve) = dateValue(e, 0.85);
    }
    // A given name alone is not reported; the family name is required.
    if (!family.isEmpty()) {
        namePiece.text = values::personName(QString(family + QLatin1Char(' ') + given));
        out.correction(Correction::NomSouscripteur) = Value{namePiece.text, namePiece, 0.9};
    }
    // Read after the loop, since the export may print its date after the contracts.
    const Value releve = out.correction(Correction::DateReleve);
    const Value fallbackInsurer = readInsurer(scan);
    const ExportVehicle* lastVehicle = nullptr;
    const ExportContract* lastContract = nullptr;
    for (const auto& entry : contracts) {
        const ExportContract& c = entry.second; // a plain reference: lambdas below capture it
        // Without a start date there is no period, and the contract cannot count as the last one
        // either.
        if (!c.debut.present())
            continue;
        const bool ended = c.fin.present() && !c.running;
        const Value end = ended ? c.fin : releve;
        auto add = [&](const Value& debut, const Value& fin, const Value& immat) {
            PeriodeLue p;
            p.debut = debut;
            p.fin = fin;
            p.echeance = c.echeance;
            p.immat = immat;
            p.indicatif = c.insurer.present() ? c.insurer : fallbackInsurer;
            out.periodes.push_back(p);
        };
        // Several vehicles give a period each, with the contract's dates filling in for missing
        // ones. A single vehicle simply takes the contract's dates.
        if (c.vehicles.size() > 1) {
            for (const auto& [vi, v] : c.vehicles)
                add(v.from.present() ? v.from : c.debut, v.to.present() ? v.to : end, v.immat);
        } else {
            add(c.debut, end, c.vehicles.empty() ? Value{} : c.vehicles.begin()->second.immat);
        }
        // Contracts come in index order, so the highest index wins. The pointers stay valid
        // because neither map changes any more.
        if (!c.vehicles.empty())
            lastVehicle = &c.vehicles.rbegin()->second;
        lastContract = &c;
    }
    if (lastVehicle) {
        out.correction(Correction::Immatriculation) = lastVehicle->immat;
        out.correction(Correction::DateImmatriculation) = lastVehicle->dateImmat;
    }
    if (lastContract && lastContract->fin.present() && !lastContract->running)
        out.correction(Correction::Resiliation) = lastContract->cause;
    // A claim needs both a date and a nature that claimType recognises; otherwise it is left out
    // without notice.
    for (const auto& [index, c] : claims) {
        if (!c.date.present() || !c.nature.present())
            continue;
        const auto type = values::claimType(
            c.nature.source.text.isEmpty() ? QString() : values::fold(c.nature.text));
        if (!type)
            continue;
        SinistreLu s;
        s.date = c.date;
        // The text becomes the normalised type, while the source still shows the wording printed
        // in the export.
        s.type = Value{*type, c.nature.source, c.nature.confidence};
        // Responsibility is passed on for these two types only; for others a value read from the
        // export is ignored.
        if (*type == QStringLiteral("Matériel") || *type == QStringLiteral("Corporel"))
            s.resp = c.resp;
        out.sinistres.push_back(s);
    }
    return true;
}

} // namespace ravelune::releve
