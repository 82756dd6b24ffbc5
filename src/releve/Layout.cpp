#include "releve/Layout.h"

#include "releve/TextValues.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>

namespace ravelune::releve {

namespace {

// A gap wider than this many word heights ends a segment.
constexpr double kSegmentGap = 0.8;
constexpr double kRecognisedGap = 1.5;
// A word space is at most this many word heights, and a segment gap at least this many spaces.
constexpr double kWordSpace = 0.5;
constexpr double kSpacesInGap = 2.2;
// Slopes tried for a page's lines: up to 3 degrees either way, by tenths of a degree, scored on
// bands of 2 points; a page of few words is taken as upright.
constexpr int kSlopeSteps = 30;
constexpr double kSlopeStepDegrees = 0.1;
constexpr double kSlopeBand = 2.0;
constexpr std::size_t kMinWordsForSlope = 20;
// Fewest consecutive lines that make a two-column block.
constexpr int kMinColumnLines = 6;

double overlap(double a0, double a1, double b0, double b1) {
    return std::max(0.0, std::min(a1, b1) - std::max(a0, b0));
}

// The slope of a page's lines: a scan or a photo a little askew after its straightening. The
// slope that lines the word centres up in the fewest, fullest bands wins; an upright page's is 0.
double lineSlope(const std::vector<Word>& words) {
    if (words.size() < kMinWordsForSlope)
        return 0;
    double best = 0;
    double bestScore = -1;
    for (int step = -kSlopeSteps; step <= kSlopeSteps; ++step) {
        const double slope = std::tan(step * kSlopeStepDegrees * std::numbers::pi / 180);
        std::map<long, int> bands;
        for (const Word& w : words)
            ++bands[std::lround(
                std::floor((w.box.center().y() - w.box.center().x() * slope) / kSlopeBand))];
        double score = 0;
        for (const auto& [band, count] : bands)
            score += double(count) * count;
        // Ties keep the slope nearest to upright: the steps come from -max to +max.
        if (score > bestScore || (score == bestScore && std::abs(slope) < std::abs(best))) {
            bestScore = score;
            best = slope;
        }
    }
    return best;
}

// Where a word would stand on an upright page: what rows are grouped by.
QRectF upright(const Word& w, double slope) {
    return w.box.translated(0, -w.box.center().x() * slope);
}

std::vector<std::vector<Word>> groupRows(std::vector<Word> words) {
    const double slope = lineSlope(words);
    std::sort(words.begin(), words.end(), [slope](const Word& a, const Word& b) {
        return upright(a, slope).center().y() < upright(b, slope).center().y();
    });
    std::vector<std::vector<Word>> rows;
    // Each row's mean centre and mean height: a row does not grow with a tall word (a
    // recogniser's box over two lines, a parenthesis) until it takes in the next line.
    struct Band {
        double centre = 0;
        double height = 0;
        int count = 0;
    };
    std::vector<Band> bands;
    for (Word& w : words) {
        if (w.text.trimmed().isEmpty() || !w.box.isValid())
            continue;
        const QRectF box = upright(w, slope);
        bool placed = false;
        // Only the last few rows can still take a word: the words come top to bottom.
        for (std::size_t back = 0; back < 3 && back < rows.size(); ++back) {
            const std::size_t i = rows.size() - 1 - back;
            Band& band = bands[i];
            const double shared = overlap(band.centre - band.height / 2,
                                          band.centre + band.height / 2, box.top(), box.bottom());
            if (shared >= 0.5 * std::min(band.height, box.height()) &&
                std::abs(box.center().y() - band.centre) <
                    0.6 * std::max(band.height, box.height())) {
                band.centre = (band.centre * band.count + box.center().y()) / (band.count + 1);
                band.height = (band.height * band.count + box.height()) / (band.count + 1);
                ++band.count;
                rows[i].push_back(std::move(w));
                placed = true;
                break;
            }
        }
        if (!placed) {
            bands.push_back(Band{box.center().y(), box.height(), 1});
            rows.push_back({std::move(w)});
        }
    }
    for (auto& row : rows)
        std::sort(row.begin(), row.end(),
                  [](const Word& a, const Word& b) { return a.box.left() < b.box.left(); });
    return rows;
}

} // namespace

Segment segmentOf(int page, std::vector<Word> words) {
    Segment s;
    s.page = page;
    for (Word& w : words) {
        const QString folded = values::fold(w.text);
        if (!s.text.isEmpty()) {
            s.text.append(QLatin1Char(' '));
            s.folded.append(QLatin1Char(' '));
        }
        s.text.append(w.text.trimmed());
        s.starts.push_back(s.folded.size());
        s.folded.append(folded);
        s.box = s.box.isNull() ? w.box : s.box.united(w.box);
        s.words.push_back(std::move(w));
    }
    return s;
}

namespace {

Line makeLine(int page, const std::vector<Word>& row) {
    Line line;
    line.page = page;
    std::vector<double> heights;
    for (const Word& w : row)
        heights.push_back(w.box.height());
    std::nth_element(heights.begin(), heights.begin() + static_cast<long>(heights.size() / 2),
                     heights.end());
    const double height = heights[heights.size() / 2];
    // A gap ends a segment when it is wide for the letters and for this line's own word spaces:
    // a recognised page's boxes are uneven, and one word space may look wide beside its height.
    std::vector<double> gaps;
    for (std::size_t i = 1; i < row.size(); ++i)
        gaps.push_back(std::max(0.0, row[i].box.left() - row[i - 1].box.right()));
    // Two or three words say nothing of their spaces: the letters' rule alone.
    double space = 0;
    if (gaps.size() >= 3) {
        // A low quantile: column gaps, however many, do not pass for word spaces.
        std::nth_element(gaps.begin(), gaps.begin() + static_cast<long>(gaps.size() / 4),
                         gaps.end());
        space = std::min(kWordSpace * height, gaps[gaps.size() / 4]);
    }
    // A recogniser's boxes hug the letters ("de", "%" are short), so its word spaces are wide for
    // their heights: a text layer's words have a confidence of exactly 1.
    const bool recognised =
        std::all_of(row.begin(), row.end(), [](const Word& w) { return w.confidence < 1.0; });
    const double wide =
        std::max((recognised ? kRecognisedGap : kSegmentGap) * height, kSpacesInGap * space);
    std::vector<Word> current;
    for (const Word& w : row) {
        if (!current.empty() && w.box.left() - current.back().box.right() > wide) {
            line.segments.push_back(segmentOf(page, std::move(current)));
            current.clear();
        }
        current.push_back(w);
    }
    if (!current.empty())
        line.segments.push_back(segmentOf(page, std::move(current)));
    for (const Segment& s : line.segments)
        line.box = line.box.isNull() ? s.box : line.box.united(s.box);
    return line;
}

bool crosses(const std::vector<Word>& row, double x) {
    return std::any_of(row.begin(), row.end(), [x](const Word& w) {
        return w.box.left() - 2 < x && w.box.right() + 2 > x;
    });
}

bool bothSides(const std::vector<Word>& row, double x) {
    const bool left =
        std::any_of(row.begin(), row.end(), [x](const Word& w) { return w.box.right() < x; });
    const bool right =
        std::any_of(row.begin(), row.end(), [x](const Word& w) { return w.box.left() > x; });
    return left && right;
}

// One side of a line holds a value of its own (a label and its value, a sentence), not only a
// label whose value stands across the gutter.
bool holdsValue(const std::vector<Word>& side, int page) {
    if (side.empty())
        return false;
    const Line line = makeLine(page, side);
    if (line.segments.size() >= 3)
        return false; // a row of a table running across the gutter
    if (line.segments.size() == 2)
        return true;
    static const QRegularExpression labelled(QStringLiteral(":\\s*\\S"));
    const QString& t = line.segments.front().folded;
    return labelled.match(t).hasMatch() || side.size() >= 6;
}

struct ColumnBlock {
    std::size_t first = 0;
    std::size_t last = 0; // exclusive
    double gutter = 0;
};

std::optional<ColumnBlock> findColumns(const std::vector<std::vector<Word>>& rows,
                                       const Page& page) {
    const double width = page.size.width() > 0 ? page.size.width() : 595;
    std::optional<ColumnBlock> best;
    for (double x = 0.3 * width; x <= 0.7 * width; x += 3) {
        std::size_t start = 0;
        for (std::size_t i = 0; i <= rows.size(); ++i) {
            const bool free = i < rows.size() && !crosses(rows[i], x) && bothSides(rows[i], x);
            if (free)
                continue;
            if (i - start >= kMinColumnLines && (!best || i - start > best->last - best->first))
                best = ColumnBlock{start, i, x};
            start = i + 1;
        }
    }
    if (!best)
        return std::nullopt;
    int leftValues = 0;
    int rightValues = 0;
    for (std::size_t i = best->first; i < best->last; ++i) {
        std::vector<Word> left;
        std::vector<Word> right;
        for (const Word& w : rows[i])
            (w.box.right() < best->gutter ? left : right).push_back(w);
        // A side cut into three cells or more is part of a table, not a column of text.
        if (makeLine(page.number, left).segments.size() >= 3 ||
            makeLine(page.number, right).segments.size() >= 3)
            return std::nullopt;
    }
    for (std::size_t i = best->first; i < best->last; ++i) {
        std::vector<Word> left;
        std::vector<Word> right;
        for (const Word& w : rows[i])
            (w.box.right() < best->gutter ? left : right).push_back(w);
        leftValues += holdsValue(left, page.number) ? 1 : 0;
        rightValues += holdsValue(right, page.number) ? 1 : 0;
    }
    const auto lines = static_cast<int>(best->last - best->first);
    if (2 * leftValues < lines || 2 * rightValues < lines)
        return std::nullopt;
    // A grid of labels over their values (a row of labels, then a row of values) is read across
    // the page, not column by column.
    static const QRegularExpression value(QStringLiteral("\\d\\d"));
    auto cellsWithValues = [&](std::size_t i) {
        const Line line = makeLine(page.number, rows[i]);
        return std::count_if(line.segments.begin(), line.segments.end(),
                             [](const Segment& s) { return value.match(s.text).hasMatch(); });
    };
    int labelRows = 0;
    for (std::size_t i = best->first; i + 1 < best->last; ++i)
        if (cellsWithValues(i) == 0 && cellsWithValues(i + 1) >= 2)
            ++labelRows;
    if (3 * labelRows >= lines)
        return std::nullopt;
    // A table cut by a wide gap: on one side, rows open with a value (a date), not a label.
    static const QRegularExpression opensWithValue(QStringLiteral("^\\d"));
    for (const bool leftSide : {true, false}) {
        int valueFirst = 0;
        for (std::size_t i = best->first; i < best->last; ++i) {
            std::vector<Word> side;
            for (const Word& w : rows[i])
                if ((w.box.right() < best->gutter) == leftSide)
                    side.push_back(w);
            if (!side.empty() &&
                opensWithValue.match(makeLine(page.number, side).segments.front().text).hasMatch())
                ++valueFirst;
        }
        if (2 * valueFirst >= lines)
            return std::nullopt;
    }
    return best;
}

} // namespace

Piece Segment::piece(qsizetype from, qsizetype to) const {
    Piece p;
    p.page = page;
    double confidence = 1.0;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const qsizetype start = starts[i];
        const qsizetype end = i + 1 < starts.size() ? starts[i + 1] - 1 : folded.size();
        if (end <= from || start >= to)
            continue;
        p.box = p.box.isNull() ? words[i].box : p.box.united(words[i].box);
        if (!p.text.isEmpty())
            p.text.append(QLatin1Char(' '));
        p.text.append(words[i].text.trimmed());
        confidence = std::min(confidence, words[i].confidence);
    }
    // A recogniser's own doubt counts for two fifths: the value's form (a date that exists, a
    // plate, a label beside it) is the rest of the reader's certainty.
    p.confidence = 0.6 + 0.4 * confidence;
    return p;
}

QString Line::folded() const {
    QString out;
    for (const Segment& s : segments) {
        if (!out.isEmpty())
            out.append(QStringLiteral(" | "));
        out.append(s.folded);
    }
    return out;
}

std::vector<Line> buildLines(const Page& page) {
    const auto rows = groupRows(page.words);
    std::vector<Line> lines;
    const auto columns = findColumns(rows, page);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (columns && i == columns->first) {
            std::vector<Word> left;
            std::vector<Word> right;
            for (std::size_t j = columns->first; j < columns->last; ++j)
                for (const Word& w : rows[j])
                    (w.box.right() < columns->gutter ? left : right).push_back(w);
            for (const auto& side : {left, right})
                for (const auto& row : groupRows(side))
                    lines.push_back(makeLine(page.number, row));
            i = columns->last - 1;
            continue;
        }
        lines.push_back(makeLine(page.number, rows[i]));
    }
    return lines;
}

std::vector<Line> buildLines(const Document& document) {
    std::vector<Line> all;
    for (const Page& page : document.pages) {
        auto lines = buildLines(page);
        std::move(lines.begin(), lines.end(), std::back_inserter(all));
    }
    return all;
}

} // namespace ravelune::releve
