/*
 * Turns the labelled facts of a statement (contract numbers, dates, causes, plates, insurers) into
 * one list of events in reading order. For each kind, read() hands collect() a label pattern and a
 * confidence; collect() finds the labels, reads a value of the right sort after each and appends
 * an event. Labels with no such value leave nothing behind, which lets the patterns be broad and
 * even overlap. The final sort by line and horizontal position brings together what the separate
 * passes found, so users of the list can follow it from top to bottom.
 */
#include "releve/ContractEvents.h"

#include "releve/History.h"
#include "releve/TextValues.h"

#include <algorithm>

namespace ravelune::releve::contractEvents {

namespace {

using history::referenceIn;
using history::runningWords;

// Joins to a value the lines that continue it, at most three below `line`. A following line counts
// only if it is on the same page, is a single segment, starts within 3 units of the value's left
// edge and lies no further below than 0.6 of its own height. The first line that fails ends the
// search, so text beyond a gap or a row of several cells is not drawn in.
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
        // The gap is measured from the last line joined, not from the first.
        bottom = next.box.bottom();
    }
    return text;
}

// A copy of the hit that keeps only the places to look within the label's own segment, so that a
// neighbouring cell cannot supply the value.
LabelHit sameSegmentOnly(const LabelHit& hit) {
    LabelHit only = hit;
    only.spots.clear();
    for (const Spot& s : hit.spots)
        if (s.segment == hit.segment)
            only.spots.push_back(s);
    return only;
}

// One pass for one kind. The value's sort depends on `kind`, and each reader returns the text
// together with the range it was read from, or nothing when the place does not fit.
void collect(const Scan& scan, std::vector<Event>& events, Kind kind,
             const QRegularExpression& label, double confidence) {
    // Words that show a date or number belongs to the bonus coefficient or to a claim rather than
    // to the contract.
    static const QRegularExpression crmContext(
        QStringLiteral("coefficient|bonus|malus|\\bcrm\\b|prochaine|sinistre"));
    for (const LabelHit& hit : scan.find(label)) {
        // Labels inside tables are left out of this pass.
        if (scan.inTable[static_cast<std::size_t>(hit.line)])
            continue;
        // Only the text up to the end of the label is tested: "prochaine date d'echeance" is
        // refused, while "bonus" printed after the label does no harm. A cause is exempt, since it
        // may well name a claim.
        const QString before = hit.segment->folded.left(hit.labelTo);
        if (kind != Kind::Cause && crmContext.match(before).hasMatch())
            continue;
        std::optional<Found<QString>> found;
        switch (kind) {
        // The label is itself the event here: "n" is a fixed text, the whole segment serves as its
        // piece, and the number comes from referenceIn() further down.
        case Kind::Number:
            found = Found<QString>{QStringLiteral("n"), hit.segment->whole(), hit.line};
            break;
        case Kind::Start:
        case Kind::End:
        case Kind::PlateDate:
        case Kind::Change:
        case Kind::Span:
            found = firstValue(hit, readDate);
            // An end may be given in words instead of a date; a contract still running then has
            // "en cours" as its end. The date is tried first, so it wins when both are present.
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
            // Only the first 24 characters after the label are examined, and the range returned
            // covers them all rather than the exact day and month.
            found = firstValue(hit, [](const QString& t) {
                std::optional<std::pair<QString, std::pair<qsizetype, qsizetype>>> r;
                if (const auto a = values::anniversary(t.left(24)))
                    r = std::pair{
                        *a, std::pair{qsizetype(0), qsizetype(std::min<qsizetype>(t.size(), 24))}};
                return r;
            });
            break;
        case Kind::Running:
            found = firstValue(hit, [](const QString& t) {
                std::optional<std::pair<QString, std::pair<qsizetype, qsizetype>>> r;
                if (const auto m = runningWords().match(t); m.hasMatch())
                    r = std::pair{QStringLiteral("en cours"),
                                  std::pair{m.capturedStart(0), m.capturedEnd(0)}};
                return r;
            });
            break;
        case Kind::Cause:
            // A text of 4 to 159 characters is accepted, unless it begins with "du ", which
            // introduces a date or a complement and not a reason.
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
                    // In "aurochs date d'effet 01/01/2020" the stop is found at " date", leaving
                    // "aurochs". A digit or a colon ends the name as well.
                    const QString name = (m.hasMatch() ? t.left(m.capturedStart(0)) : t).trimmed();
                    static const QRegularExpression article(QStringLiteral(
                        "^(le|la|les|du|de|des) |^(date|releve|demande|contrat|effet|echeance|"
                        "fin|en cours|vehicule|immatriculation|souscripteur|assure)\\b"));
                    // Under five spaces means five words at most; longer text is a sentence, and
                    // one opening with an article or another label's word is not a name.
                    if (name.size() >= 3 && name.size() <= 60 && name.count(QLatin1Char(' ')) < 5 &&
                        !article.match(name).hasMatch())
                        r = std::pair{name, std::pair{qsizetype(0), name.size()}};
                    return r;
                });
            break;
        }
        if (!found)
            continue;
        // The value carries the confidence of the pass, not one worked out for each hit.
        Value v = valueOf(*found, confidence);
        if (kind == Kind::Cause)
            v.text = withContinuation(scan, found->line, found->piece);
        if (kind == Kind::Insurer) {
            // A name is written with a capital; "… à votre nouvel assureur le cas échéant" is not.
            if (found->piece.text.isEmpty() || !found->piece.text.front().isUpper())
                continue;
            v.text = shortInsurerName(found->piece.text);
        }
        // The line is that of the value, which may differ from the label's, while the horizontal
        // position is that of the label's segment.
        Event e{kind, found->line, hit.segment->box.left(), v};
        e.reference = referenceIn(hit.segment->folded);
        static const QRegularExpression previous(QStringLiteral("precedent|ancien|anterieur"));
        // Either the label's own segment or the heading of its section can place the fact under an
        // earlier contract or vehicle.
        const bool ofPrevious =
            previous.match(hit.segment->folded).hasMatch() ||
            previous.match(scan.sections[static_cast<std::size_t>(hit.line)]).hasMatch();
        // Only plates and, below, spans carry this mark; for the other kinds it stays false.
        e.previous = kind == Kind::Plate && ofPrevious;
        if (kind == Kind::Span) {
            // "Assuré du 15/11/2009 au 13/05/2011", "… DU 20/10/2022 AU 16/12/2024", or the
            // dates in the cell beside the label.
            Spot where{hit.line, hit.segment, hit.labelTo};
            static const QRegularExpression content(QStringLiteral("[a-z0-9]"));
            // Nothing but punctuation after the label means that the dates are elsewhere, so the
            // first place offered by the hit is read instead.
            if (!content.match(where.folded()).hasMatch() && !hit.spots.empty())
                where = hit.spots.front();
            const QString rest = where.folded();
            const auto first = values::findDate(rest);
            const auto second = first ? values::findDate(rest, first->to) : std::nullopt;
            // The first date must follow almost directly, at offset 3 at most; further on it
            // belongs to other words.
            if (!first || first->from > 3)
                continue;
            // In "du 15/11/2009 au 13/05/2011" only " au " separates the dates, 4 characters, so
            // they form one period. A second date more than 6 characters away is taken as
            // unrelated.
            const bool joined = second && second->from - first->to <= 6;
            // For an earlier vehicle a start date alone is not enough; both ends are required.
            if (!joined && ofPrevious)
                continue;
            // A bare "du <date>" dates a vehicle only on a vehicle's line.
            // The line itself, or the one it continues ("… 1re mise en circulation … – du" /
            // "07-02-2022 au 20-11-2022").
            QString lineText = scan.lines[static_cast<std::size_t>(hit.line)].folded();
            // The label is empty when the pattern matched by lookahead alone, on a line that opens
            // with its dates. The vehicle may then be named on the line above, which the first
            // line of the scan does not have.
            if (hit.labelFrom == hit.labelTo && hit.line > 0)
                lineText +=
                    QLatin1Char(' ') + scan.lines[static_cast<std::size_t>(hit.line - 1)].folded();
            // "assure du" and "assuree du" stand by themselves; "couvert du", "garanti du" and a
            // bare "du" need a plate or the word "vehicule" nearby, unless the span is an earlier
            // one.
            const bool labelled =
                hit.segment->folded.mid(hit.labelFrom).startsWith(QLatin1String("assure"));
            if (!ofPrevious && !labelled && !values::findPlate(lineText) &&
                !lineText.contains(QLatin1String("vehicule")))
                continue;
            e.value.text = values::formatDate(first->date);
            // Without a joined second date the span keeps its start and has no `until`.
            if (joined)
                e.until = Value{values::formatDate(second->date),
                                where.piece(second->from, second->to), e.value.confidence};
            e.previous = ofPrevious;
        }
        events.push_back(e);
    }
}

} // namespace

// The patterns are written in lower case without accents because they are matched against folded
// text; a capital or an accent added to one would not match.
std::vector<Event> read(const Scan& scan) {
    std::vector<Event> events;
    collect(scan, events, Kind::Number,
            QRegularExpression(QStringLiteral(
                "^(contrat (automobile |auto |moto )?n|n. de contrat|numero de contrat|"
                "police n|contrat :|reference du contrat|contrat [a-z]{2,4}-\\d|"
                "contrat \\d+ ?/ ?\\d+$|contrat n. ?\\d{1,2}$)")),
            1);
    // Short words such as "du", "effet" or "debut" count only at the start and when a colon or the
    // end follows; elsewhere they are ordinary words of a sentence.
    collect(scan, events, Kind::Start,
            QRegularExpression(QStringLiteral(
                "date d'effet|date de (premiere )?souscription|souscrit le|assuree? depuis( le)?|"
                "^depuis le|date de debut|debut (du contrat|d'effet|de contrat)|prise d'effet|"
                "effet du contrat|date d'adhesion|adhesion le|en vigueur depuis|"
                "contrat (souscrit|ouvert) le|^effet( le)?( :|$)|^du( :|$)|^debut( :|$)|"
                "^souscription( :|$)")),
            0.9);
    // The lookahead in "fin" before a digit leaves the digit outside the label, so that the date
    // can still be read whole after it.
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
    // Such a label yields an event only if running words follow; any other state is passed over.
    collect(scan, events, Kind::Running,
            QRegularExpression(QStringLiteral("^(situation|etat|statut)( du contrat)?")), 0.9);
    collect(scan, events, Kind::Cause,
            QRegularExpression(QStringLiteral(
                "(motif|cause|raison)( de (la )?(fin|resiliation|cessation))?( d[eu] contrat)?|"
                "^resiliation :|^fin du contrat( [a-z0-9-]+)? :")),
            0.85);
    collect(scan, events, Kind::Plate,
            QRegularExpression(QStringLiteral(
                "immatriculation|immatricule|\\bimmat\\b\\.?|\\bimm\\.|plaque|n. d'immatriculation|"
                "^vehicules?( \\d+| assure| n. ?\\d+)?( :)?$")),
            0.9);
    // Inside a line "assureur" is accepted only after a digit and a space, as when one fact
    // follows another; elsewhere it must open the text.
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
    // Three forms: a worded "assure du", a bare "du" before a digit, and a line that starts with
    // "date au date". The last matches no characters, which is why collect() tests for an empty
    // label.
    collect(scan, events, Kind::Span,
            QRegularExpression(QStringLiteral("^(assure|couvert|garanti)e? du\\b|\\bdu(?= \\d)|"
                                              "^(?=\\d\\d[/.-]\\d\\d[/.-]\\d{2,4} au \\d)")),
            0.85);
    // "date d'immatriculation" also satisfies the Plate pattern; the reader of each pass decides,
    // a plate there and a date here.
    collect(scan, events, Kind::PlateDate,
            QRegularExpression(QStringLiteral(
                "mise en circulation|1(re|ere) immatriculation|premiere immatriculation|date "
                "d'immatriculation|\\bmec\\b|date de 1(re|ere) (mise en circulation|immat)")),
            0.9);
    // Events at the same line and position keep the order of the passes above, because the sort is
    // stable; reordering the passes would change those ties.
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
        return a.line != b.line ? a.line < b.line : a.x < b.x;
    });

    return events;
}

} // namespace ravelune::releve::contractEvents
