#include "releve/LabelSearch.h"

#include "releve/TextValues.h"

namespace ravelune::releve {

namespace {

bool hasDigit(const QString& text) {
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
}

bool isHeading(const Line& line) {
    if (line.segments.size() != 1)
        return false;
    const QString& t = line.segments.front().folded;
    return !hasDigit(t) && !t.contains(QLatin1Char(':')) && t.count(QLatin1Char(' ')) < 7 &&
           t.size() > 3;
}

qsizetype skipSeparators(const QString& t, qsizetype at) {
    while (at < t.size() &&
           (t[at] == QLatin1Char(' ') || t[at] == QLatin1Char(':') || t[at] == QLatin1Char('-') ||
            t[at] == QLatin1Char('.') || t[at] == QChar(0x2026)))
        ++at;
    return at;
}

} // namespace

Scan::Scan(const Document& document) : lines(buildLines(document)) {
    QString section;
    for (const Line& line : lines) {
        if (isHeading(line))
            section = line.segments.front().folded;
        sections.push_back(section);
        all.append(line.folded());
        all.append(QLatin1Char('\n'));
    }
}

bool Scan::secondary(int line) const {
    static const QRegularExpression re(
        QStringLiteral("secondaire|occasionnel|second conducteur|autre conducteur|"
                       "conducteur 2|conducteur n. ?2|conjoint|co-?conducteur|additionnel"));
    const auto i = static_cast<std::size_t>(line);
    return re.match(lines[i].folded()).hasMatch() || re.match(sections[i]).hasMatch();
}

std::vector<LabelHit> Scan::find(const QRegularExpression& label) const {
    std::vector<LabelHit> hits;
    for (std::size_t li = 0; li < lines.size(); ++li) {
        const Line& line = lines[li];
        for (std::size_t si = 0; si < line.segments.size(); ++si) {
            const Segment& seg = line.segments[si];
            for (auto it = label.globalMatch(seg.folded); it.hasNext();) {
                const auto m = it.next();
                LabelHit hit;
                hit.line = static_cast<int>(li);
                hit.segment = &seg;
                hit.labelFrom = m.capturedStart(0);
                hit.labelTo = m.capturedEnd(0);
                const qsizetype after = skipSeparators(seg.folded, hit.labelTo);
                if (after < seg.folded.size())
                    hit.spots.push_back(Spot{hit.line, &seg, after});
                if (si + 1 < line.segments.size())
                    hit.spots.push_back(Spot{hit.line, &line.segments[si + 1], 0});
                // Label above its value: the segment under it, only when nothing followed it.
                if (after >= seg.folded.size() && li + 1 < lines.size()) {
                    const Line& below = lines[li + 1];
                    if (below.page == line.page &&
                        below.box.top() - line.box.bottom() < 1.5 * line.height()) {
                        for (const Segment& b : below.segments) {
                            const double shared = std::min(b.box.right(), seg.box.right()) -
                                                  std::max(b.box.left(), seg.box.left());
                            if (shared > 0.3 * std::min(b.box.width(), seg.box.width())) {
                                hit.spots.push_back(Spot{hit.line + 1, &b, 0});
                                break;
                            }
                        }
                    }
                }
                hits.push_back(std::move(hit));
            }
        }
    }
    return hits;
}

std::optional<Found<QString>>
firstValue(const LabelHit& hit,
           const std::function<std::optional<std::pair<QString, std::pair<qsizetype, qsizetype>>>(
               const QString&)>& read) {
    for (const Spot& spot : hit.spots) {
        if (const auto r = read(spot.folded()))
            return Found<QString>{r->first, spot.piece(r->second.first, r->second.second),
                                  spot.line};
    }
    return std::nullopt;
}

std::optional<std::pair<QString, std::pair<qsizetype, qsizetype>>> readDate(const QString& t) {
    const auto m = values::findDate(t);
    // The date must open the value: a date further on belongs to another statement of fact.
    if (!m || m->from > 24)
        return std::nullopt;
    return std::pair{values::formatDate(m->date), std::pair{m->from, m->to}};
}

std::optional<std::pair<QString, std::pair<qsizetype, qsizetype>>> readPlate(const QString& t) {
    const auto m = values::findPlate(t);
    if (!m || m->from > 16)
        return std::nullopt;
    return std::pair{m->plate, std::pair{m->from, m->to}};
}

Value valueOf(const Found<QString>& found, double confidence) {
    return Value{found.value, found.piece, confidence * found.piece.confidence};
}

} // namespace ravelune::releve
