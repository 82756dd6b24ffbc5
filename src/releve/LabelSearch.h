#pragma once

#include "releve/Layout.h"
#include "releve/Releve.h"

#include <QRegularExpression>
#include <deque>
#include <functional>
#include <optional>

// Where a label's value stands: after it in the same segment ("Nom : X"), in the next segment of
// its line (label and value in aligned columns), or right under it (label above value).
namespace ravelune::releve {

struct Spot {
    int line = 0;
    const Segment* segment = nullptr;
    qsizetype from = 0;
    QString folded() const { return segment->folded.mid(from); }
    Piece piece(qsizetype a, qsizetype b) const { return segment->piece(from + a, from + b); }
};

struct LabelHit {
    int line = 0;
    const Segment* segment = nullptr;
    qsizetype labelFrom = 0;
    qsizetype labelTo = 0;
    std::vector<Spot> spots; // in the order they are tried
};

// The lines of a document with what each line is under (its last heading), the input of every
// field reader.
struct Scan {
    std::vector<Line> lines;
    std::vector<QString> sections; // folded heading each line stands under
    QString all;                   // every line folded, one per line

    // Lines a table reader took: their labels are column headers, not labels of a value.
    mutable std::vector<bool> inTable;

    // The text of every line one after the other, as prose reads across line ends; `flowPiece`
    // gives where a part of it was printed.
    QString flow;
    Piece flowPiece(qsizetype from, qsizetype to) const;

    explicit Scan(const Document& document);
    std::vector<LabelHit> find(const QRegularExpression& label) const;
    // The line or its section names a secondary driver.
    bool secondary(int line) const;
    void markTable(int first, int last) const;
    // Keeps the part of `s` from `from` on as a segment of its own, for readers that cut a label
    // from its value inside one run of text.
    void keepValue(const Segment& s, qsizetype from) const;
    const std::deque<Segment>& keptValues() const { return m_kept; }

private:
    struct FlowPart {
        qsizetype from = 0;
        const Segment* segment = nullptr;
    };
    std::vector<FlowPart> m_flowParts;
    mutable std::deque<Segment> m_kept;
};

// A value read by `read` from the first spot that gives one.
template <typename T> struct Found {
    T value;
    Piece piece;
    int line = 0;
};
std::optional<Found<QString>>
firstValue(const LabelHit& hit,
           const std::function<std::optional<std::pair<QString, std::pair<qsizetype, qsizetype>>>(
               const QString&)>& read);

// Readers for firstValue: the value and where it stands in the text they were given.
std::optional<std::pair<QString, std::pair<qsizetype, qsizetype>>> readDate(const QString& t);
std::optional<std::pair<QString, std::pair<qsizetype, qsizetype>>> readPlate(const QString& t);

Value valueOf(const Found<QString>& found, double confidence);

// Field readers, each filling its part of the statement.
void readPerson(const Scan& scan, Releve& out);
void readCoefficient(const Scan& scan, Releve& out);
void readStatementDate(const Scan& scan, Releve& out);
void readContracts(const Scan& scan, Releve& out);
void readClaims(const Scan& scan, Releve& out);
void readProse(const Scan& scan, Releve& out);
bool readExport(const Scan& scan, Releve& out);
Value readInsurer(const Scan& scan);
// A motorcycle statement says so, or names two-wheelers' makes and models.
bool isMotorcycle(const Scan& scan);
// "Compagnie Vauclaire d'Assurances" -> "Vauclaire": the name without its generic words, at most
// 20 characters.
QString shortInsurerName(const QString& printed);

} // namespace ravelune::releve
