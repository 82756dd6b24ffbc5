#include "releve/LabelSearch.h"
#include "releve/TextValues.h"

#include <cmath>

namespace ravelune::releve {

namespace {

// The text with its dates blanked out, so that "01.06.2024" never reads as a coefficient 1.06.
QString withoutDates(QString text) {
    qsizetype from = 0;
    while (const auto d = values::findDate(text, from)) {
        for (qsizetype i = d->from; i < d->to; ++i)
            text[i] = QLatin1Char('#');
        from = d->to;
    }
    return text;
}

// Coefficients printed that are not the one applied at the last anniversary: a projection, the
// one at subscription, an earlier one. Judged on what qualifies the value.
bool distractor(const QString& qualifier) {
    static const QRegularExpression re(QStringLiteral(
        "souscription|prochaine?|a venir|previsionnel|futur|initial|de base|d'origine|projete|"
        "estime|precedent|anterieur|ancien|simulation|sera\\b|serait|theorique|de depart|"
        "indicatif|de reference est"));
    return re.match(qualifier).hasMatch();
}

// The clause's own figures (0,95, 1,25, 0,50, 3,50) stand in sentences about the rule itself.
bool clauseText(const QString& segment) {
    static const QRegularExpression re(QStringLiteral(
        "clause|article|multipli|majore de|reduit de|maximum|minimum|plancher|plafond|ne peut|"
        "evolue|bornes|sans sinistre|par sinistre|chaque|par annee|par an\\b"));
    return segment.count(QLatin1Char(' ')) > 24 || re.match(segment).hasMatch();
}

// "Bonus-malus : bonus de 20 %" then, on the next line of the same column, "À l'échéance du
// 14/04/2022".
void readCoefficientDateBelow(const Scan& scan, const LabelHit& hit, Releve& out) {
    static const QRegularExpression label(
        QStringLiteral("^(a l'echeance|echeance|applicable|au titre|date d'application|a compter|"
                       "en vigueur|depuis|au\\b|date\\b)"));
    for (int k = hit.line + 1; k <= hit.line + 2 && k < static_cast<int>(scan.lines.size()); ++k) {
        const Line& line = scan.lines[static_cast<std::size_t>(k)];
        for (const Segment& s : line.segments) {
            if (std::abs(s.box.left() - hit.segment->box.left()) > 12 ||
                !label.match(s.folded).hasMatch())
                continue;
            LabelHit below;
            below.line = k;
            below.segment = &s;
            below.spots.push_back(Spot{k, &s, 0});
            for (const Segment& next : line.segments)
                if (next.box.left() > s.box.right())
                    below.spots.push_back(Spot{k, &next, 0});
            for (const Spot& spot : below.spots) {
                if (const auto d = values::findDate(spot.folded())) {
                    out.correction(Correction::CrmDate) =
                        Value{values::formatDate(d->date), spot.piece(d->from, d->to),
                              0.85 * spot.segment->whole().confidence};
                    return;
                }
            }
        }
    }
}

} // namespace

namespace {

struct Candidate {
    Value value;
    Value date;
    int priority = 0;
};

// The date printed with a coefficient: in its label ("à l'échéance du 01/06/2024"), beside it
// ("106 % au 04/04/2021"), on the next line of its column, or elsewhere on its row.
Value dateOf(const Scan& scan, const LabelHit& hit, const Spot& spot) {
    for (const Spot& d : {Spot{hit.line, hit.segment, 0}, spot})
        if (const auto date = values::findDate(d.folded()))
            return Value{values::formatDate(date->date), d.piece(date->from, date->to),
                         0.85 * d.segment->whole().confidence};
    Releve below;
    readCoefficientDateBelow(scan, hit, below);
    if (below.correction(Correction::CrmDate).present())
        return below.correction(Correction::CrmDate);
    for (const int row : {spot.line, hit.line}) {
        for (const Segment& s : scan.lines[static_cast<std::size_t>(row)].segments)
            if (const auto date = values::findDate(s.folded))
                return Value{values::formatDate(date->date), s.piece(date->from, date->to),
                             0.8 * s.whole().confidence};
    }
    return {};
}

// A column of coefficients under its header, one row per anniversary: the last row that is not
// a projection is the one applied.
Spot lastRowOfColumn(const Scan& scan, const Spot& first) {
    static const QRegularExpression projected(
        QStringLiteral("previsionnel|prevu|projete|estime|a venir|prochaine?"));
    Spot last = first;
    for (std::size_t k = static_cast<std::size_t>(first.line) + 1; k < scan.lines.size(); ++k) {
        const Line& line = scan.lines[k];
        const Line& above = scan.lines[k - 1];
        if (line.page != above.page || line.box.top() - above.box.bottom() > 1.5 * line.height() ||
            projected.match(line.folded()).hasMatch())
            break;
        const Segment* under = nullptr;
        for (const Segment& s : line.segments)
            if (std::min(s.box.right(), first.segment->box.right()) -
                    std::max(s.box.left(), first.segment->box.left()) >
                0)
                under = &s;
        if (!under)
            continue; // a wrapped cell of another column ("(souscription)")
        if (!values::findCoefficient(withoutDates(under->folded)))
            break;
        last = Spot{static_cast<int>(k), under, 0};
    }
    return last;
}

} // namespace

void readCoefficient(const Scan& scan, Releve& out) {
    static const QRegularExpression label(QStringLiteral(
        "coefficient|\\bcrm\\b|bonus|malus|reduction-majoration|\\bcoef\\b|\\bcoeff?\\.?"));
    static const QRegularExpression applied(
        QStringLiteral("applicable|applique|actuel|en vigueur|derniere echeance|retenu"));
    std::vector<Candidate> candidates;
    int previousLine = -1;
    for (const LabelHit& hit : scan.find(label)) {
        if (hit.line == previousLine)
            continue;
        previousLine = hit.line;
        const QString& seg = hit.segment->folded;
        if (clauseText(seg))
            continue;
        // The value is after the label, in this segment or the next ones of the line.
        std::vector<Spot> spots{Spot{hit.line, hit.segment, hit.labelFrom}};
        for (const Spot& s : hit.spots)
            if (s.segment != hit.segment)
                spots.push_back(s);
        // A header cell ("Coefficient appliqué" over its column): its value is under it.
        const Line& hitLine = scan.lines[static_cast<std::size_t>(hit.line)];
        const bool header = isHeaderLine(hitLine) && hitLine.segments.size() >= 2;
        if (header)
            std::stable_partition(spots.begin(), spots.end(),
                                  [&](const Spot& s) { return s.line != hit.line; });
        for (Spot spot : spots) {
            if (spot.segment != hit.segment &&
                (distractor(spot.folded()) || clauseText(spot.folded())))
                continue;
            if (header && spot.line != hit.line)
                spot = lastRowOfColumn(scan, spot);
            const QString text = withoutDates(spot.folded());
            const auto c = values::findCoefficient(text);
            if (!c)
                continue;
            // What qualifies this value: from its label to it, not the sentence around it
            // ("0.70 (coefficient à la souscription : 0.50)").
            // The clause the label opens counts too ("il serait de bonus de 28 %").
            qsizetype clause = hit.labelFrom;
            while (clause > 0 && seg[clause - 1] != QLatin1Char('.') &&
                   seg[clause - 1] != QLatin1Char(';') && seg[clause - 1] != QLatin1Char('(') &&
                   hit.labelFrom - clause < 60)
                --clause;
            const QString qualifier = spot.segment == hit.segment
                                          ? seg.mid(clause, spot.from + c->to - clause)
                                          : hit.segment->folded.mid(clause) + QLatin1Char(' ') +
                                                spot.folded().left(c->to);
            if (distractor(qualifier))
                continue;
            Candidate candidate;
            candidate.value = Value{c->value, spot.piece(c->from, c->to), 0.9};
            candidate.value.confidence *= candidate.value.source.confidence;
            candidate.date = dateOf(scan, hit, spot);
            candidate.priority = applied.match(qualifier).hasMatch() ? 2 : 1;
            candidates.push_back(candidate);
            break;
        }
    }
    const Candidate* best = nullptr;
    for (const Candidate& c : candidates)
        if (!best || c.priority > best->priority)
            best = &c;
    if (!best)
        return;
    out.correction(Correction::CrmDeclare) = best->value;
    out.correction(Correction::CrmDate) = best->date;
}

void readStatementDate(const Scan& scan, Releve& out) {
    static const QRegularExpression label(QStringLiteral(
        "(etabli|edite|emis|delivre|imprime|genere|redige|arrete|cree) le|date d'edition|"
        "date d'etablissement|date d'emission|date du (present )?releve|releve (etabli|edite|"
        "emis|arrete|delivre) (le|au)|situation (arretee )?au|fait (a [^,]{1,40})?,? le|"
        "\\bedition du|releve d'informations? (du|au)\\b|releve du\\b|date d'export|exporte le|en "
        "date "
        "du|^date :|^le (?=\\d|1er)|"
        "^[a-z][a-z' -]{1,30}, le (?=\\d|1er)"));
    static const QRegularExpression notThis(QStringLiteral(
        "demande|modele|formulaire|permis|naissance|sinistre|survenu|effet|souscri|resili|"
        "version|ref\\.|imprime le"));
    for (const LabelHit& hit : scan.find(label)) {
        const QString context = hit.segment->folded.left(hit.labelTo);
        if (notThis.match(context).hasMatch())
            continue;
        const bool startsWithDate =
            hit.segment->folded.mid(hit.labelFrom).startsWith(QLatin1String("le "));
        auto found = firstValue(hit, readDate);
        if (!found && startsWithDate) {
            Spot self{hit.line, hit.segment, hit.labelFrom + 3};
            if (const auto r = readDate(self.folded()))
                found = Found<QString>{r->first, self.piece(r->second.first, r->second.second),
                                       hit.line};
        }
        if (!found)
            continue;
        out.correction(Correction::DateReleve) = valueOf(*found, 0.9);
        return;
    }
}

} // namespace ravelune::releve
