#pragma once

#include "releve/Words.h"

#include <QRectF>
#include <QString>
#include <vector>

// The layout of a statement's pages: words become lines, lines are cut into segments where a
// wide gap separates them (columns, label and value apart), and runs of lines that share column
// positions under a header become tables. Pure functions of positioned words.
namespace ravelune::releve {

// Part of a segment as printed: what a value was read from.
struct Piece {
    int page = 0;
    QRectF box;
    QString text;
    double confidence = 1.0;
};

struct Segment {
    int page = 0;
    QRectF box;
    std::vector<Word> words;       // left to right
    QString text;                  // printed words joined by one space
    QString folded;                // values::fold of each word, joined by one space
    std::vector<qsizetype> starts; // where each word begins in `folded`

    // The words covering [from, to) of `folded`.
    Piece piece(qsizetype from, qsizetype to) const;
    Piece whole() const { return piece(0, folded.size()); }
};

struct Line {
    int page = 0;
    QRectF box;
    std::vector<Segment> segments; // left to right
    QString folded() const;        // segments joined by " | "
    double height() const { return box.height(); }
};

// Words of one page grouped into lines (vertical overlap), top to bottom, each cut into segments
// on gaps wider than about one character height. A page holding two columns of text side by
// side gives the lines of its left column first, then those of its right column.
std::vector<Line> buildLines(const Page& page);

// Words of one line joined into a segment, in the order given.
Segment segmentOf(int page, std::vector<Word> words);

// Every page's lines in reading order.
std::vector<Line> buildLines(const Document& document);

// A segment holding no word of three letters or digits and no figure: a speck, a stray mark, a
// lone letter, as a recogniser leaves them.
bool isSpeck(const Segment& s);

// A line that can head a table: several cells, none holding a digit.
bool isHeaderLine(const Line& line);

struct TableColumn {
    QString header; // folded, wrapped header cells joined
    double left = 0;
    double right = 0;
};

struct TableRow {
    // One list of segments per column; a segment that ran over two columns is cut between them.
    std::vector<std::vector<Segment>> cells;
    int lineIndex = 0;
    QString cellFolded(std::size_t column) const;
    Piece cellPiece(std::size_t column) const;
};

struct Table {
    int headerLine = 0;
    std::vector<TableColumn> columns;
    std::vector<TableRow> rows;
    int lastLine = 0;
    int column(const QString& pattern) const; // first column whose header matches, or -1
};

// A table whose header is line `headerLine`: wrapped header cells on the next lines are joined,
// then every following line whose segments fall under the columns is a row (a line without a
// value in its first column continues the row above), until a line that does not fit.
Table readTable(const std::vector<Line>& lines, int headerLine);

} // namespace ravelune::releve
