#include "releve/Layout.h"

#include <QRegularExpression>
#include <algorithm>

// Tables: a header line's cells give the columns, the lines under it the rows.
namespace ravelune::releve {

namespace {

double overlap(double a0, double a1, double b0, double b1) {
    return std::max(0.0, std::min(a1, b1) - std::max(a0, b0));
}

} // namespace

// A segment holding no word of three letters or digits: a speck, a stray mark, a lone letter.
bool isSpeck(const Segment& s) {
    int run = 0;
    for (const QChar c : s.folded) {
        run = c.isLetterOrNumber() ? run + 1 : 0;
        if (run >= 3)
            return false;
    }
    static const QRegularExpression shortValue(QStringLiteral("\\d|^(a|b|nr|r|pr|oui|non)$"));
    return !shortValue.match(s.folded).hasMatch();
}

namespace {

// A segment with no two letters or digits together: a recogniser's stray mark ("#,", "'", "e").
bool isMark(const Segment& s) {
    int run = 0;
    for (const QChar c : s.folded) {
        run = c.isLetterOrNumber() ? run + 1 : 0;
        if (run >= 2)
            return false;
    }
    return std::none_of(s.folded.begin(), s.folded.end(), [](QChar c) { return c.isDigit(); });
}

} // namespace

QString TableRow::cellFolded(std::size_t column) const {
    QString out;
    if (column >= cells.size())
        return out;
    for (const Segment& s : cells[column]) {
        if (!out.isEmpty())
            out.append(QLatin1Char(' '));
        out.append(s.folded);
    }
    return out;
}

Piece TableRow::cellPiece(std::size_t column) const {
    Piece p;
    if (column >= cells.size())
        return p;
    for (const Segment& s : cells[column]) {
        const Piece one = s.whole();
        p.page = one.page;
        p.box = p.box.isNull() ? one.box : p.box.united(one.box);
        p.text = p.text.isEmpty() ? one.text : p.text + QLatin1Char(' ') + one.text;
        p.confidence = std::min(p.confidence, one.confidence);
    }
    return p;
}

int Table::column(const QString& pattern) const {
    const QRegularExpression re(pattern);
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (re.match(columns[i].header).hasMatch())
            return static_cast<int>(i);
    return -1;
}

namespace {

int columnOf(const std::vector<TableColumn>& columns, const QRectF& box) {
    int best = -1;
    double bestShare = 0;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const double shared = overlap(columns[i].left, columns[i].right, box.left(), box.right());
        if (shared > bestShare) {
            bestShare = shared;
            best = static_cast<int>(i);
        }
    }
    if (best >= 0)
        return best;
    // Between two headers: the column whose header starts nearest on its left.
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (columns[i].left - 4 <= box.left())
            best = static_cast<int>(i);
    return best;
}

bool hasDigit(const QString& text) {
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
}

// Cells printed against each other ("Mont-AiguilleAU-2017-2481215", "02/11/201720/06/2018"):
// a word is cut around every date it holds and where a name runs into a reference in capitals.
std::vector<Word> unglued(const std::vector<Word>& words) {
    static const QRegularExpression date(QStringLiteral("\\d{2}[/.-]\\d{2}[/.-]\\d{4}"));
    static const QRegularExpression reference(
        QStringLiteral("(?<=[a-z\\x{00E0}-\\x{00FF}])(?=[A-Z]{2,}-)"));
    std::vector<Word> out;
    for (const Word& w : words) {
        std::vector<qsizetype> cuts;
        for (auto it = date.globalMatch(w.text); it.hasNext();) {
            const auto m = it.next();
            cuts.push_back(m.capturedStart(0));
            cuts.push_back(m.capturedEnd(0));
        }
        for (auto it = reference.globalMatch(w.text); it.hasNext();)
            cuts.push_back(it.next().capturedStart(0));
        std::sort(cuts.begin(), cuts.end());
        cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
        cuts.erase(std::remove_if(cuts.begin(), cuts.end(),
                                  [&](qsizetype c) { return c <= 0 || c >= w.text.size(); }),
                   cuts.end());
        if (cuts.empty()) {
            out.push_back(w);
            continue;
        }
        cuts.push_back(w.text.size());
        qsizetype from = 0;
        const double perChar = w.box.width() / double(w.text.size());
        for (const qsizetype to : cuts) {
            const QRectF box(w.box.left() + perChar * double(from), w.box.top(),
                             perChar * double(to - from), w.box.height());
            out.push_back(Word{w.text.mid(from, to - from), box, w.confidence});
            from = to;
        }
    }
    return out;
}

// A segment cut where its words fall under different columns, each part starting inside its
// own column: two cells printed too close for a gap ("AU-2020-5485607 03-03-2020").
void place(const std::vector<TableColumn>& columns, const Segment& original, TableRow& row) {
    const std::vector<Word> words = unglued(original.words);
    const Segment s =
        words.size() == original.words.size() ? original : segmentOf(original.page, words);
    std::vector<int> of;
    for (const Word& w : s.words)
        of.push_back(columnOf(columns, w.box));
    bool cut = false;
    for (std::size_t i = 1; i < of.size(); ++i)
        if (of[i] != of[i - 1] && of[i] >= 0 &&
            s.words[i].box.left() >= columns[static_cast<std::size_t>(of[i])].left - 3)
            cut = true;
    if (!cut) {
        const int c = columnOf(columns, s.box);
        if (c >= 0)
            row.cells[static_cast<std::size_t>(c)].push_back(s);
        return;
    }
    std::vector<Word> part;
    int current = of.front();
    auto flush = [&] {
        if (!part.empty() && current >= 0)
            row.cells[static_cast<std::size_t>(current)].push_back(segmentOf(s.page, part));
        part.clear();
    };
    for (std::size_t i = 0; i < s.words.size(); ++i) {
        if (of[i] != current) {
            flush();
            current = of[i];
        }
        part.push_back(s.words[i]);
    }
    flush();
}

} // namespace

bool isHeaderLine(const Line& line) {
    // Headers may hold an ordinal ("1re mise en circulation") or a date inside a label
    // ("Prévisionnel au 09/08/2019"), never a cell that is a value of two digits.
    static const QRegularExpression value(QStringLiteral("\\d\\d"));
    static const QRegularExpression datedLabel(
        QStringLiteral("^[a-z][a-z' ]{4,} (au|du|le) \\d\\d[/.-]\\d\\d[/.-]\\d{2,4}$"));
    return line.segments.size() >= 2 &&
           std::none_of(line.segments.begin(), line.segments.end(), [](const Segment& s) {
               return value.match(s.text).hasMatch() && !datedLabel.match(s.folded).hasMatch();
           });
}

Table readTable(const std::vector<Line>& lines, int headerLine) {
    Table table;
    table.headerLine = headerLine;
    const Line& header = lines[static_cast<std::size_t>(headerLine)];
    for (const Segment& s : header.segments)
        if (!isMark(s))
            table.columns.push_back(TableColumn{s.folded, s.box.left(), s.box.right()});
    if (table.columns.empty())
        return table;
    // Column spans reach halfway to the next header, so that a value wider than its header
    // still falls under it.
    for (std::size_t i = 0; i < table.columns.size(); ++i) {
        const double next =
            i + 1 < table.columns.size() ? table.columns[i + 1].left : header.box.right() + 200;
        table.columns[i].right = std::max(table.columns[i].right, next - 2);
        if (i == 0)
            table.columns[i].left = std::min(table.columns[i].left, header.box.left()) - 20;
    }
    int i = headerLine + 1;
    double lastBottom = header.box.bottom();
    const double pitch = header.height();
    // Wrapped header cells: text without digits right under the header, each part under one.
    while (i < static_cast<int>(lines.size())) {
        const Line& line = lines[static_cast<std::size_t>(i)];
        if (line.page != header.page || line.box.top() - lastBottom > 0.8 * pitch)
            break;
        bool wrapped = true;
        for (const Segment& s : line.segments)
            wrapped = wrapped && !hasDigit(s.text) && columnOf(table.columns, s.box) >= 0;
        if (!wrapped)
            break;
        for (const Segment& s : line.segments) {
            if (isMark(s))
                continue;
            auto& c = table.columns[static_cast<std::size_t>(columnOf(table.columns, s.box))];
            c.header += QLatin1Char(' ') + s.folded;
        }
        lastBottom = line.box.bottom();
        ++i;
    }
    for (; i < static_cast<int>(lines.size()); ++i) {
        const Line& line = lines[static_cast<std::size_t>(i)];
        if (line.page != header.page || line.box.top() - lastBottom > 2.2 * pitch)
            break;
        if (line.box.left() < table.columns.front().left - 10)
            break;
        // A line of specks (a recogniser's noise between rows) is passed over.
        if (std::all_of(line.segments.begin(), line.segments.end(),
                        [](const Segment& s) { return isMark(s); }))
            continue;
        TableRow row;
        row.lineIndex = i;
        row.cells.resize(table.columns.size());
        for (const Segment& s : line.segments)
            if (!isMark(s))
                place(table.columns, s, row);
        const bool lone = line.segments.size() == 1 && table.columns.size() > 2;
        // A wrapped row: nothing in its first column, or a few cells pressed under a full row.
        const auto filled = std::count_if(row.cells.begin(), row.cells.end(),
                                          [](const auto& c) { return !c.empty(); });
        const auto filledAbove =
            table.rows.empty()
                ? 0
                : std::count_if(table.rows.back().cells.begin(), table.rows.back().cells.end(),
                                [](const auto& c) { return !c.empty(); });
        const double gap = line.box.top() - lastBottom;
        const bool continues =
            !table.rows.empty() &&
            ((row.cells.front().empty() && gap < 0.8 * pitch) ||
             (2 * filled <= filledAbove && filledAbove >= 3 && gap < 0.35 * pitch));
        if (!continues && !table.rows.empty() && isHeaderLine(line))
            break; // the header of the next table
        if (continues) {
            for (std::size_t c = 0; c < row.cells.size(); ++c)
                for (const Segment& s : row.cells[c])
                    table.rows.back().cells[c].push_back(s);
        } else if (lone && line.segments.front().folded.size() <= 3) {
            continue; // a stray figure or word of a recognised page between rows
        } else if (lone) {
            break; // a heading or a sentence after the table
        } else {
            table.rows.push_back(std::move(row));
        }
        lastBottom = line.box.bottom();
        table.lastLine = i;
    }
    return table;
}

} // namespace ravelune::releve
