/*
 * Finds the values that stand beside or under the labels of a document. Scan lays the document out
 * once as lines, sections and running text; find then lists, for each label match, the spots where
 * its value may be, and firstValue runs a reader such as readDate over them until one succeeds.
 * Hits, spots and flow parts are pointers into the scan's own segments, so `lines` must not change
 * while they are in use. Table marks and kept segments can be added through a const Scan, but find
 * does not look at the marks: its callers have to.
 */
#include "releve/LabelSearch.h"

#include "releve/TextValues.h"

namespace ravelune::releve {

namespace {

bool hasDigit(const QString& text) {
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
}

// A heading is a lone segment of more than three characters, without digits and with fewer than
// seven spaces. A colon inside it means a label with its value, so only a closing one is allowed.
bool isHeading(const Line& line) {
    if (line.segments.size() != 1)
        return false;
    QString t = line.segments.front().folded;
    if (t.endsWith(QLatin1Char(':')))
        t.chop(1); // "Sinistres :" heads what follows
    return !hasDigit(t) && !t.contains(QLatin1Char(':')) && t.count(QLatin1Char(' ')) < 7 &&
           t.size() > 3;
}

// Returns the first position at or after `at` that is not a separator, or the text's length when
// nothing else follows. For ": --05-22" it stops at the first dash, because a digit follows the
// pair.
qsizetype skipSeparators(const QString& t, qsizetype at) {
    // Separators, leaders and the specks a recogniser reads around them ("' ... 28/01/2020",
    // "* en cours"); an ISO day ("--05-22") keeps its dashes.
    static const QString marks =
        QStringLiteral(" :.-_'\"*,;|~`^\u2026\u00ab\u00bb\u201c\u201d\u2018\u2019\u00b7");
    while (at < t.size() && marks.contains(t[at]) &&
           !(t.mid(at, 2) == QLatin1String("--") && at + 2 < t.size() && t[at + 2].isDigit()))
        ++at;
    return at;
}

} // namespace

// `sections`, `inTable` and `lines` share one index. A heading is stored before its own line is
// handled, so it stands under itself, and lines before the first heading have an empty section.
Scan::Scan(const Document& document) : lines(buildLines(document)) {
    QString section;
    inTable.assign(lines.size(), false);
    for (const Line& line : lines) {
        if (isHeading(line))
            section = line.segments.front().folded;
        sections.push_back(section);
        all.append(line.folded());
        all.append(QLatin1Char('\n'));
        for (const Segment& s : line.segments) {
            if (!flow.isEmpty())
                flow.append(QLatin1Char(' '));
            // The offset is taken after the joining space, so it is where the segment's own text
            // begins in `flow`.
            m_flowParts.push_back(FlowPart{flow.size(), &s});
            flow.append(s.folded);
        }
    }
}

// The range is half open, in offsets of `flow`. With "contrat resilie" at 0 and "par la compagnie"
// at 16, the range 8 to 22 takes "resilie" from the first and "par la" from the second.
Piece Scan::flowPiece(qsizetype from, qsizetype to) const {
    Piece out;
    for (std::size_t i = 0; i < m_flowParts.size(); ++i) {
        const FlowPart& part = m_flowParts[i];
        const qsizetype end = part.from + part.segment->folded.size();
        if (end <= from || part.from >= to)
            continue;
        const Piece p = part.segment->piece(std::max(qsizetype(0), from - part.from),
                                            std::min(part.segment->folded.size(), to - part.from));
        if (out.text.isEmpty()) {
            out = p;
            continue;
        }
        // Boxes of two pages cannot be united: past a page break the text still grows, but the box
        // stays on the first page.
        if (p.page == out.page)
            out.box = out.box.united(p.box);
        out.text += QLatin1Char(' ') + p.text;
        out.confidence = std::min(out.confidence, p.confidence);
    }
    return out;
}

// Builds the segment anew with its own offsets, so that piece() works on it as on a laid-out one.
// `m_kept` is a deque because adding at its end leaves pointers to earlier segments valid.
void Scan::keepValue(const Segment& s, qsizetype from) const {
    Segment part;
    part.page = s.page;
    for (std::size_t i = 0; i < s.words.size(); ++i) {
        if (s.starts[i] + values::fold(s.words[i].text).size() <= from)
            continue;
        // The word that `from` falls inside loses its head: "date:12.03.2019" cut at 5 keeps
        // "12.03.2019". Its box stays that of the whole word.
        const qsizetype at = std::max(qsizetype(0), from - s.starts[i]);
        Word w = s.words[i];
        if (at > 0)
            w.text = w.text.mid(at);
        if (!part.text.isEmpty()) {
            part.text.append(QLatin1Char(' '));
            part.folded.append(QLatin1Char(' '));
        }
        part.starts.push_back(part.folded.size());
        part.text.append(w.text);
        part.folded.append(values::fold(w.text));
        part.box = part.box.isNull() ? w.box : part.box.united(w.box);
        part.words.push_back(w);
    }
    m_kept.push_back(part);
}

// Both ends are included, and a `last` beyond the document is cut short.
void Scan::markTable(int first, int last) const {
    for (int i = first; i <= last && i < static_cast<int>(inTable.size()); ++i)
        inTable[static_cast<std::size_t>(i)] = true;
}

// The section counts too, as a line under a secondary driver's heading need not name that driver
// itself. `line` must be a valid index.
bool Scan::secondary(int line) const {
    static const QRegularExpression re(
        QStringLiteral("secondaire|occasionnel|second conducteur|autre conducteur|"
                       "conducteur 2|conducteur n. ?2|conjoint|co-?conducteur|additionnel|"
                       "2e conducteur|deuxieme conducteur|2nd conducteur|\\bcond\\.? sec"));
    const auto i = static_cast<std::size_t>(line);
    return re.match(lines[i].folded()).hasMatch() || re.match(sections[i]).hasMatch();
}

// Spots go from the likeliest to the least likely: after the label, next segment, then below. A
// hit may have none, and one label may give several, so the reader decides which really holds a
// value.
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
                // The next segment of the line, past the specks a recogniser may leave between.
                for (std::size_t next = si + 1; next < line.segments.size(); ++next) {
                    const Segment& n = line.segments[next];
                    // A speck is passed over only if another segment follows; the last one of the
                    // line is kept as a spot whatever it is.
                    if (isSpeck(n) && next + 1 < line.segments.size())
                        continue;
                    hit.spots.push_back(Spot{hit.line, &n, skipSeparators(n.folded, 0)});
                    break;
                }
                // Label above its value: the segment under it, when nothing follows it on its
                // line.
                const bool last = si + 1 == line.segments.size();
                const bool header = isHeaderLine(line);
                // A wrapped cell of the header may stand between the label and its value.
                if (after >= seg.folded.size() || last || header) {
                    // Below a header the second line is tried only when the first has nothing
                    // under this label.
                    const std::size_t reach = header ? 2 : 1;
                    for (std::size_t below = li + 1; below <= li + reach && below < lines.size();
                         ++below) {
                        const Line& under = lines[below];
                        const Line& above = lines[below - 1];
                        // The gap is measured from the line just above, not from the label, so a
                        // header's second line can be reached. A page change or a gap over one and
                        // a half line heights ends the search.
                        if (under.page != line.page ||
                            under.box.top() - above.box.bottom() > 1.5 * line.height())
                            break;
                        const Segment* found = nullptr;
                        for (const Segment& b : under.segments) {
                            const double shared = std::min(b.box.right(), seg.box.right()) -
                                                  std::max(b.box.left(), seg.box.left());
                            // The overlap is judged against the narrower box. A label from 100 to
                            // 160 and a value from 140 to 240 share 20, more than 0.3 of 60, so
                            // they belong together.
                            if (shared > 0.3 * std::min(b.box.width(), seg.box.width())) {
                                found = &b;
                                break;
                            }
                        }
                        if (found) {
                            hit.spots.push_back(Spot{static_cast<int>(below), found, 0});
                            break;
                        }
                    }
                }
                hits.push_back(std::move(hit));
            }
        }
    }
    return hits;
}

// `read` sees the text from the spot on and answers in offsets of that text; spot.piece shifts
// them back to the segment. The line returned is the value's, which may be below the label's.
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
    // Dotted leaders ("Permis A obtenu le ........ 17.08.2022") do not count.
    static const QRegularExpression leaders(QStringLiteral("[.\\x{2026}]{2,}"));
    // In "permis a obtenu le ........ 17.08.2022" the date starts at 28, but 20 characters are
    // left once the dots are removed, within the limit of 24. A single dot still counts.
    if (!m || QString(t.left(m->from)).remove(leaders).size() > 24)
        return std::nullopt;
    return std::pair{values::formatDate(m->date), std::pair{m->from, m->to}};
}

// A plate may start up to 40 characters in, and dotted leaders count here.
std::optional<std::pair<QString, std::pair<qsizetype, qsizetype>>> readPlate(const QString& t) {
    const auto m = values::findPlate(t);
    if (!m || m->from > 40)
        return std::nullopt;
    return std::pair{m->plate, std::pair{m->from, m->to}};
}

// The reader's certainty is scaled by that of the printed words: 0.9 on a piece at 0.8 gives 0.72.
Value valueOf(const Found<QString>& found, double confidence) {
    return Value{found.value, found.piece, confidence * found.piece.confidence};
}

} // namespace ravelune::releve
