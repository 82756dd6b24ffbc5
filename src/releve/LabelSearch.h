#pragma once

#include "releve/Layout.h"
#include "releve/Releve.h"

#include <QRegularExpression>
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

    explicit Scan(const Document& document);
    std::vector<LabelHit> find(const QRegularExpression& label) const;
    // The line or its section names a secondary driver.
    bool secondary(int line) const;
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
Value readInsurer(const Scan& scan);

} // namespace ravelune::releve
