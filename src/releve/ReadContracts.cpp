/*
 * Rebuilds contract periods from a scanned statement whose layout is not known in advance. collect
 * searches the text for one family of labels at a time and turns each readable value into an
 * Event; readContracts sorts these into reading order and replays them, each event filling the
 * contract currently open or starting a new one. Contracts or vehicles found in tables then take
 * precedence over those read from labels. What remains becomes periods appended to the output, and
 * the last contract also supplies the plate, its date and the reason for ending. The statement
 * date must already be in the output, because a contract still running is closed on it.
 */
#include "releve/History.h"
#include "releve/LabelSearch.h"
#include "releve/TextValues.h"

#include <algorithm>

namespace ravelune::releve {

namespace {

using history::Contract;
using history::referenceIn;
using history::runningWords;
using history::Vehicle;

// The kind decides twice: in collect how the text beside a label is read, and in readContracts
// which field of the open contract receives it. The order of the enumerators plays no part in the
// sort.
enum class Kind {
    Number,
    Start,
    End,
    Echeance,
    Running,
    Cause,
    Plate,
    PlateDate,
    Insurer,
    Change,
    Span
};

// One labelled value, detached from the page so that the values of all label families can be
// merged into a single sequence.
struct Event {
    Kind kind;
    // Line of the value, which may differ from the label's line when the value was found
    // elsewhere.
    int line = 0;
    // Left edge of the label's segment, so two labels inside one segment share the same x and
    // count as a tie when sorted.
    double x = 0;
    Value value;
    bool previous = false; // a plate labelled as the replaced vehicle's
    Value until;           // a span's second date
    QString reference;     // a contract number printed with the value
};

// Appends up to three following lines to a value that wraps. A line counts as continuation only if
// it is on the same page, holds a single segment, starts within 3 units of the value's left edge
// and leaves a gap of at most 0.6 of its own height. The first line that fails ends the search, so
// text further down cannot be picked up.
QString withContinuation(const Scan& scan, int line, const Piece& piece) {
    QString text = piece.text;
    double bottom = piece.box.bottom();
    for (std::size_t k = static_cast<std::size_t>(line) + 1;
         k < scan.lines.size() && k <= static_cast<std::size_t>(line) + 3; ++k) {
        const Line& next = scan.lines[k];
        if (next.page != piece.page || next.segments.size() != 1 ||
            std::abs(next.box.left() - piece.box.left()) > 3 ||
            next.box.top() - bottom > 0.6 * next.height())
            break;
        text += QLatin1Char(' ') + next.segments.front().text;
        // The gap is measured from the line just added, not from the first one, or the third line
        // of a long reason would look too far away.
        bottom = next.box.bottom();
    }
    return text;
}

// Copy of a hit that keeps only the candidate places in the label's own segment, so a value cannot
// be taken from a neighbouring column.
LabelHit sameSegmentOnly(const LabelHit& hit) {
    LabelHit only = hit;
    only.spots.clear();
    for (const Spot& s : hit.spots)
        if (s.segment == hit.segment)
            only.spots.push_back(s);
    return only;
}

// Appends one event per label whose value can be read; labels without a readable value leave no
// trace. The confidence passed in is the weight of the whole label family. Offsets such as labelTo
// count in the folded text, which is why the patterns are written in lower case without accents.
void collect(const Scan& scan, std::vector<Event>& events, Kind kind,
             const QRegularExpression& label, double confidence) {
    static const QRegularExpression crmContext(
        QStringLiteral("coefficient|bonus|malus|\\bcrm\\b|prochaine|sinistre"));
    for (const LabelHit& hit : scan.find(label)) {
        if (scan.inTable[static_cast<std::size_t>(hit.line)])
            continue;
        // Only the text up to the end of the label is tested. "coefficient ... date d'effet" is
        // dropped, since that date belongs to the coefficient, while "date d'effet" followed later
        // by "coefficient" is kept. A cause is exempt, as its wording may mention a claim.
        const QString before = hit.segment->folded.left(hit.labelTo);
        if (kind != Kind::Cause && crmContext.match(before).hasMatch())
            continue;
        std::optional<Found<QString>> found;
        switch (kind) {
        case Kind::Number:
            // A number carries no value for the replay, only its position matters. The text is a
            // filler and the printed number itself is read below through referenceIn.
            found = Found<QString>{QStringLiteral("n"), hit.segment->whole(), hit.line};
            break;
        case Kind::Start:
        case Kind::End:
        case Kind::PlateDate:
        case Kind::Change:
        case Kind::Span:
            found = firstValue(hit, readDate);
            // An end label may be followed by words instead of a date, as in "Fin : en cours". The
            // fixed text "en cours" is what the replay compares against to set the running flag
            // instead of an end date.
            if (!found && kind == Kind::End)
                found = firstValue(hit, [](const QString& t) {
                    std::optional<std::pair<QString, std::pair<qsizetype, qsizetype>>> r;
                    if (const auto m = runningWords().match(t); m.hasMatch())
                        r = std::pair{QStringLiteral("en cours"),
                                      std::pair{m.capturedStart(0), m.capturedEnd(0)}};
                    return r;
                });
            break;
        case Kind::Echeance:
            // Only the first 24 characters are offered, so a day and month printed much further
            // along the line are not taken for the anniversary.
            found = firstValue(hit, [](const QString& t) {
                std::optional<std::pair<QString, std::pair<qsizetype, qsizetype>>> r;
                if (const auto a = values::anniversary(t.left(24)))
                    r = std::pair{
                        *a, std::pair{qsizetype(0), qsizetype(std::min<qsizetype>(t.size(), 24))}};
                return r;
            });
            break;
        case Kind::Running:
            // A status that does not say the contract is running gives no event, so the mere
            // presence of a Running event is enough for the replay.
            found = firstValue(hit, [](const QString& t) {
                std::optional<std::pair<QString, std::pair<qsizetype, qsizetype>>> r;
                if (const auto m = runningWords().match(t); m.hasMatch())
                    r = std::pair{QStringLiteral("en cours"),
                                  std::pair{m.capturedStart(0), m.capturedEnd(0)}};
                return r;
            });
            break;
        case Kind::Cause:
            // Accepts 4 to 159 characters. A text starting with "du " is refused because it goes
            // on with the label or with a date and is not a reason.
            found = firstValue(hit, [](const QString& t) {
                std::optional<std::pair<QString, std::pair<qsizetype, qsizetype>>> r;
                if (t.size() >= 4 && t.size() < 160 && !t.startsWith(QLatin1String("du ")))
                    r = std::pair{t, std::pair{qsizetype(0), t.size()}};
                return r;
            });
            break;
        case Kind::Plate:
            found = firstValue(hit, readPlate);
            break;
        case Kind::Insurer:
            // The name up to what the line says next ("assureur AUROCHS date d'effet …"); inside
            // a line, only what follows the label there.
            found =
                firstValue(hit.labelFrom == 0 ? hit : sameSegmentOnly(hit), [](const QString& t) {
                    std::optional<std::pair<QString, std::pair<qsizetype, qsizetype>>> r;
                    static const QRegularExpression stop(
                        QStringLiteral(" (contrat|date|echeance|fin|effet|du|au|n°|numero|police|"
                                       "vehicule)\\b|\\d|:"));
                    const auto m = stop.match(t);
                    // Cuts before the first following field, digit or colon: "aurochs date
                    // d'effet" becomes "aurochs". What is left must have 3 to 60 characters, fewer
                    // than five spaces, and must not begin with an article or with another label's
                    // word.
                    const QString name = (m.hasMatch() ? t.left(m.capturedStart(0)) : t).trimmed();
                    static const QRegularExpression article(QStringLiteral(
                        "^(le|la|les|du|de|des) |^(date|releve|demande|contrat|effet|echeance|"
                        "fin|en cours|vehicule|immatriculation|souscripteur|assure)\\b"));
                    if (name.size() >= 3 && name.size() <= 60 && name.count(QLatin1Char(' ')) < 5 &&
                        !article.match(name).hasMatch())
                        r = std::pair{name, std::pair{qsizetype(0), name.size()}};
                    return r;
                });
            break;
        }
        if (!found)
            continue;
        Value v = valueOf(*found, confidence);
        // Continuation starts from the line where the value was found, not from the label's line,
        // since the two can differ.
        if (kind == Kind::Cause)
            v.text = withContinuation(scan, found->line, found->piece);
        if (kind == Kind::Insurer) {
            // A name is written with a capital; "… à votre nouvel assureur le cas échéant" is not.
            if (found->piece.text.isEmpty() || !found->piece.text.front().isUpper())
                continue;
            v.text = shortInsurerName(found->piece.text);
        }
        Event e{kind, found->line, hit.segment->box.left(), v};
        e.reference = referenceIn(hit.segment->folded);
        static const QRegularExpression previous(QStringLiteral("precedent|ancien|anterieur"));
        // The mention of an earlier vehicle may stand in the segment itself or in the heading of
        // the section the line belongs to.
        const bool ofPrevious =
            previous.match(hit.segment->folded).hasMatch() ||
            previous.match(scan.sections[static_cast<std::size_t>(hit.line)]).hasMatch();
        // For the moment only plates carry the flag; spans set it further down once their dates
        // are accepted.
        e.previous = kind == Kind::Plate && ofPrevious;
        if (kind == Kind::Span) {
            // "Assuré du 15/11/2009 au 13/05/2011", "… DU 20/10/2022 AU 16/12/2024", or the
            // dates in the cell beside the label.
            Spot where{hit.line, hit.segment, hit.labelTo};
            // When nothing but punctuation follows the label in its own segment, the dates are
            // looked for in the first place proposed beside it.
            static const QRegularExpression content(QStringLiteral("[a-z0-9]"));
            if (!content.match(where.folded()).hasMatch() && !hit.spots.empty())
                where = hit.spots.front();
            const QString rest = where.folded();
            const auto first = values::findDate(rest);
            const auto second = first ? values::findDate(rest, first->to) : std::nullopt;
            // The first date must begin within the first four characters. With more text in
            // between, the "du" most likely introduces something else.
            if (!first || first->from > 3)
                continue;
            // The second date belongs to the span only if at most six characters separate it from
            // the first. The usual " au " takes four; a date further along the line is ignored and
            // the span stays open-ended.
            const bool joined = second && second->from - first->to <= 6;
            // For a replaced vehicle the replay uses the end of the span as the date of the
            // change, so a lone start date would bring nothing.
            if (!joined && ofPrevious)
                continue;
            // A bare "du <date>" dates a vehicle only on a vehicle's line.
            // The line itself, or the one it continues ("… 1re mise en circulation … – du" /
            // "07-02-2022 au 20-11-2022").
            QString lineText = scan.lines[static_cast<std::size_t>(hit.line)].folded();
            // Label start and end coincide only for the pattern that matches a line opening
            // directly with two dates. Such a line has no words of its own to say what it dates,
            // so the line above is added to the text tested.
            if (hit.labelFrom == hit.labelTo && hit.line > 0)
                lineText +=
                    QLatin1Char(' ') + scan.lines[static_cast<std::size_t>(hit.line - 1)].folded();
            const bool labelled =
                hit.segment->folded.mid(hit.labelFrom).startsWith(QLatin1String("assure"));
            if (!ofPrevious && !labelled && !values::findPlate(lineText) &&
                !lineText.contains(QLatin1String("vehicule")))
                continue;
            e.value.text = values::formatDate(first->date);
            // The second date keeps its own place on the page but shares the confidence of the
            // first, as both were recognised under one label.
            if (joined)
                e.until = Value{values::formatDate(second->date),
                                where.piece(second->from, second->to), e.value.confidence};
            e.previous = ofPrevious;
        }
        events.push_back(e);
    }
}

} // namespace

// Fills out.periodes by appending, and writes the vehicle and termination corrections from the
// last contract. Nothing is appended when no contract has a start date.
void readContracts(const Scan& scan, Releve& out) {
    // Tables first: the labels of their headers are then not read as labels of a value.
    std::vector<Contract> fromTables;
    history::readTables(scan, fromTables);
    std::vector<Event> events;
    // The order of these calls matters. Events of one segment tie in the sort and keep this order,
    // so in "Contrat n° 12 souscrit le 01/02/2020" the number opens the contract before the start
    // date fills it, and a plate creates its vehicle before a span dates it.
    collect(scan, events, Kind::Number,
            QRegularExpression(QStringLiteral(
                "^(contrat (automobile |auto |moto )?n|n. de contrat|numero de contrat|"
                "police n|contrat :|reference du contrat|contrat [a-z]{2,4}-\\d|"
                "contrat \\d+ ?/ ?\\d+$|contrat n. ?\\d{1,2}$)")),
            1);
    // Short words such as "du" or "effet" count only at the start of a segment and when followed
    // by a colon or nothing. "du 15/11/2009" is therefore left to the Span patterns below.
    collect(scan, events, Kind::Start,
            QRegularExpression(QStringLiteral(
                "date d'effet|date de (premiere )?souscription|souscrit le|assuree? depuis( le)?|"
                "^depuis le|date de debut|debut (du contrat|d'effet|de contrat)|prise d'effet|"
                "effet du contrat|date d'adhesion|adhesion le|en vigueur depuis|"
                "contrat (souscrit|ouvert) le|^effet( le)?( :|$)|^du( :|$)|^debut( :|$)|"
                "^souscription( :|$)")),
            0.9);
    collect(scan, events, Kind::End,
            QRegularExpression(QStringLiteral(
                "date de fin|fin (du |de )?contrat|resilie le|resiliation le|date de "
                "resiliation|resilie a (effet|compter) du|termine le|date de cessation|cesse le|"
                "date de sortie|fin d'effet|expire le|fin le|^au( :|$)|^fin( :|$)|resilie au|"
                "prend fin le|a pris fin le|\\bfin (?=\\d)")),
            0.9);
    collect(scan, events, Kind::Echeance,
            QRegularExpression(QStringLiteral("echeance principale|date anniversaire|echeance "
                                              "annuelle|date d'echeance|^echeance|anniversaire")),
            0.9);
    collect(scan, events, Kind::Running,
            QRegularExpression(QStringLiteral("^(situation|etat|statut)( du contrat)?")), 0.9);
    collect(scan, events, Kind::Cause,
            QRegularExpression(QStringLiteral(
                "(motif|cause|raison)( de (la )?(fin|resiliation|cessation))?( d[eu] contrat)?|"
                "^resiliation :|^fin du contrat( [a-z0-9-]+)? :")),
            0.85);
    // The word "immatriculation" also occurs in the PlateDate labels. The two families are kept
    // apart by what is read after the label: a plate here, a date there.
    collect(scan, events, Kind::Plate,
            QRegularExpression(QStringLiteral(
                "immatriculation|immatricule|\\bimmat\\b\\.?|\\bimm\\.|plaque|n. d'immatriculation|"
                "^vehicules?( \\d+| assure| n. ?\\d+)?( :)?$")),
            0.9);
    // Accepted at the start of a segment or right after a digit and a space, as behind a contract
    // number. Elsewhere the word is usually part of a sentence.
    collect(scan, events, Kind::Insurer,
            QRegularExpression(QStringLiteral(
                "(^|(?<=\\d ))(assureur|organisme assureur|nom de l'assureur)\\b(?! ?\\.)|"
                "^(compagnie|societe d'assurances?) ?:")),
            0.85);
    collect(scan, events, Kind::Change,
            QRegularExpression(
                QStringLiteral("remplace le|date de remplacement|changement de vehicule( le| au)?|"
                               "remplacement le|vehicule remplace le")),
            0.85);
    // The last alternative is a lookahead of zero width: it marks a segment that opens with
    // "07-02-2022 au 2..." without consuming the dates, which collect must still read.
    collect(scan, events, Kind::Span,
            QRegularExpression(QStringLiteral("^(assure|couvert|garanti)e? du\\b|\\bdu(?= \\d)|"
                                              "^(?=\\d\\d[/.-]\\d\\d[/.-]\\d{2,4} au \\d)")),
            0.85);
    collect(scan, events, Kind::PlateDate,
            QRegularExpression(QStringLiteral(
                "mise en circulation|1(re|ere) immatriculation|premiere immatriculation|date "
                "d'immatriculation|\\bmec\\b|date de 1(re|ere) (mise en circulation|immat)")),
            0.9);
    // Reading order: top to bottom, then left to right. The sort has to be stable for the tie rule
    // of the collect calls to hold.
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
        return a.line != b.line ? a.line < b.line : a.x < b.x;
    });

    std::vector<Contract> contracts;
    std::vector<std::pair<QString, Value>> causes; // contract number (or none), cause
    // Opens an empty contract on demand, so values printed above the first number or start date
    // are kept. The reference is invalid after a push_back on contracts, hence the repeated calls.
    auto current = [&]() -> Contract& {
        if (contracts.empty())
            contracts.push_back(Contract{});
        return contracts.back();
    };
    for (const Event& e : events) {
        switch (e.kind) {
        case Kind::Number:
            // A number opens a new contract only once the current one has a start date. A number
            // repeated in a heading, or printed after a few other fields, thus does not split a
            // contract in two.
            if (!contracts.empty() && current().debut.present())
                contracts.push_back(Contract{e.line});
            break;
        case Kind::Start:
            // A contract has a single start date, so a second one begins the next contract even
            // when no number was printed between them.
            if (current().debut.present())
                contracts.push_back(Contract{e.line});
            current().debut = e.value;
            break;
        case Kind::End:
            if (e.value.text == QLatin1String("en cours"))
                current().running = true;
            else if (!current().fin.present())
                current().fin = e.value;
            break;
        case Kind::Echeance:
            if (!current().echeance.present())
                current().echeance = e.value;
            break;
        case Kind::Running:
            current().running = true;
            break;
        case Kind::Cause:
            if (!current().cause.present())
                current().cause = e.value;
            // Kept aside as well, because contracts read from tables may later replace the ones
            // built here and the causes would be lost with them.
            causes.push_back({e.reference, e.value});
            break;
        case Kind::Plate: {
            auto& vehicles = current().vehicles;
            // A plate completes the last vehicle if that one has none yet, as when its
            // registration date was printed first; otherwise it begins another vehicle.
            if (vehicles.empty() || vehicles.back().immat.present())
                vehicles.push_back(Vehicle{});
            vehicles.back().immat = e.value;
            vehicles.back().previous = e.previous;
            break;
        }
        case Kind::Insurer:
            if (!current().insurer.present())
                current().insurer = e.value;
            break;
        case Kind::Change:
            if (!current().change.present())
                current().change = e.value;
            break;
        case Kind::Span: {
            auto& vehicles = current().vehicles;
            // The day the earlier vehicle stopped being covered is the day of the replacement. An
            // explicit change date read before it wins.
            if (e.previous) {
                if (!current().change.present())
                    current().change = e.until;
            } else if (!vehicles.empty() && !vehicles.back().from.present()) {
                // Dates the most recent vehicle only, and only once. A span met before any plate,
                // or a second span for the same vehicle, is dropped.
                vehicles.back().from = e.value;
                vehicles.back().to = e.until;
            }
            break;
        }
        case Kind::PlateDate:
            // Mirror of the plate rule. After a plate and its date, a second date opens a vehicle
            // without plate, which either receives the next plate or is removed before the periods
            // are written.
            if (current().vehicles.empty() || current().vehicles.back().dateImmat.present())
                current().vehicles.push_back(Vehicle{});
            current().vehicles.back().dateImmat = e.value;
            break;
        }
    }
    // Vehicles read from a table replace the ones read from labels of the same contract.
    if (!fromTables.empty()) {
        // A start date in the first table entry means the tables describe whole contracts. Without
        // one they list vehicles only, and these all go to the last contract read from labels.
        if (fromTables.front().debut.present()) {
            // A cause printed apart from the table ("Fin du contrat AU-… : …") goes to the
            // contract it names; a single unnamed one ("Motif de fin : …") to the last.
            contracts = fromTables;
            for (const auto& [reference, cause] : causes)
                for (Contract& c : contracts)
                    if (!reference.isEmpty() && c.reference == reference && !c.cause.present())
                        c.cause = cause;
            if (causes.size() == 1 && causes.front().first.isEmpty() &&
                !contracts.back().cause.present())
                contracts.back().cause = causes.front().second;
        } else if (!contracts.empty()) {
            auto& vehicles = contracts.back().vehicles;
            vehicles = fromTables.front().vehicles;
            for (std::size_t k = 1; k < fromTables.size(); ++k)
                for (const Vehicle& v : fromTables[k].vehicles)
                    vehicles.push_back(v);
        } else {
            contracts = fromTables;
        }
    }
    // From here on every contract has a start date, which the periods below rely on.
    contracts.erase(std::remove_if(contracts.begin(), contracts.end(),
                                   [](const Contract& c) { return !c.debut.present(); }),
                    contracts.end());

    const QString type = QStringLiteral("auto");
    // Copied before the loop as the end date of running contracts. If it was not found, their
    // periods get an empty end.
    const Value releve = out.correction(Correction::DateReleve);
    const Value insurer = readInsurer(scan);
    for (Contract& c : contracts) {
        // A vehicle replaced within the contract: the replaced one first, up to the change.
        if (c.change.present() && c.vehicles.size() >= 2) {
            // Stable, so vehicles keep their printed order within each group. With a change on
            // 01/03/2020, the replaced vehicle now in front ends that day and each following
            // vehicle with a plate starts that day.
            std::stable_partition(c.vehicles.begin(), c.vehicles.end(),
                                  [](const Vehicle& v) { return v.previous; });
            if (c.vehicles.front().previous) {
                c.vehicles.front().to = c.change;
                for (std::size_t k = 1; k < c.vehicles.size(); ++k)
                    if (c.vehicles[k].immat.present())
                        c.vehicles[k].from = c.change;
            }
        }
        // Runs after the change has been applied, since the test above counts vehicles before
        // those without a plate are dropped.
        c.vehicles.erase(std::remove_if(c.vehicles.begin(), c.vehicles.end(),
                                        [](const Vehicle& v) { return !v.immat.present(); }),
                         c.vehicles.end());
    }
    for (const Contract& c : contracts) {
        // The running flag outweighs an end date: a contract stated as "en cours" is closed on the
        // statement date even if an end was read.
        const bool ended = c.fin.present() && !c.running;
        Value end = ended ? c.fin : releve;
        // The end is then deduced instead of read for this contract, so it is trusted a little
        // less: 0.9 becomes 0.855.
        if (!ended)
            end.confidence *= 0.95;
        auto add = [&](const Value& debut, const Value& fin, const Value& immat) {
            PeriodeLue p;
            p.type = type;
            p.debut = debut;
            p.fin = fin;
            p.echeance = c.echeance;
            p.immat = immat;
            p.indicatif = c.insurer.present() ? c.insurer : insurer;
            out.periodes.push_back(p);
        };
        // One vehicle with a start of its own is enough to split the contract into a period per
        // vehicle. Otherwise nothing says when each was covered.
        const bool dated = std::any_of(c.vehicles.begin(), c.vehicles.end(), [](const Vehicle& v) {
            return v.from.present() || v.fromEffect;
        });
        if (dated && c.vehicles.size() > 1) {
            for (std::size_t k = 0; k < c.vehicles.size(); ++k) {
                const Vehicle& v = c.vehicles[k];
                // A vehicle without its own start follows the one it replaced.
                Value from = v.from;
                // Example with a contract from 01/01/2018: if the first vehicle ends on 01/03/2020
                // and the second has no start, the second begins on 01/03/2020. A vehicle flagged
                // fromEffect takes 01/01/2018 whatever came before it.
                if (!from.present() || v.fromEffect)
                    from = k > 0 && c.vehicles[k - 1].to.present() && !v.fromEffect
                               ? c.vehicles[k - 1].to
                               : c.debut;
                add(from, v.to.present() ? v.to : end, v.immat);
            }
        } else {
            // Without vehicle dates the contract gives a single period, under the plate of its
            // last vehicle.
            add(c.debut, end, c.vehicles.empty() ? Value{} : c.vehicles.back().immat);
        }
    }
    if (!contracts.empty()) {
        const Contract& last = contracts.back();
        // Plate and registration date are taken from the same vehicle, so they cannot be mixed
        // between two cars.
        for (auto it = last.vehicles.rbegin(); it != last.vehicles.rend(); ++it) {
            if (it->immat.present()) {
                out.correction(Correction::Immatriculation) = it->immat;
                out.correction(Correction::DateImmatriculation) = it->dateImmat;
                break;
            }
        }
        // A reason for ending is reported only when the last contract has really ended; one left
        // by an older contract says nothing about the present state.
        if (last.fin.present() && !last.running && last.cause.present())
            out.correction(Correction::Resiliation) = last.cause;
    }
}

} // namespace ravelune::releve
