/*
 * Turns tables of vehicles or of contract periods into Contract records, appended to the list the
 * caller already holds. A line that looks like a table header is read as a table, its columns are
 * recognised by their wording, and each row then either opens a new contract or adds a vehicle to
 * the last one. The result thus depends on what `contracts` holds on entry and on the order of the
 * rows. Lines of an accepted table are marked in the scan, so that other readers can tell column
 * headers from labels.
 */
#include "releve/History.h"
#include "releve/TextValues.h"

namespace ravelune::releve::history {

// Expects folded text, since the pattern has neither capitals nor accents. It is anchored at the
// start: "en cours depuis 2019" matches, "contrat non resilie" does not.
const QRegularExpression& runningWords() {
    static const QRegularExpression re(
        QStringLiteral("^(en cours|actif|en vigueur|contrat en cours|non resilie|ouvert)\\b"));
    return re;
}

// Gives the first match only. The word boundary and the limit of four letters go together:
// "abcde-2017-2481215" gives nothing, as no boundary stands before "bcde".
QString referenceIn(const QString& folded) {
    static const QRegularExpression number(QStringLiteral("\\b[a-z]{2,4}-\\d{4}-\\d{4,}"));
    const auto m = number.match(folded);
    return m.hasMatch() ? m.captured(0) : QString();
}

// A value that wraps onto the next lines, alone there and starting where it started
// ("… à l'initiative de la" / "compagnie").

namespace {

// Gives the leftmost column whose header matches `pattern` and not `unless`, or -1. Without
// `unless`, the second pattern is one that cannot match, so nothing is excluded.
int columnLike(const Table& t, const char* pattern, const char* unless = nullptr) {
    const QRegularExpression re(QString::fromLatin1(pattern));
    const QRegularExpression no(unless ? QString::fromLatin1(unless) : QStringLiteral("^$x"));
    for (std::size_t i = 0; i < t.columns.size(); ++i)
        if (re.match(t.columns[i].header).hasMatch() && !no.match(t.columns[i].header).hasMatch())
            return static_cast<int>(i);
    return -1;
}

// A column of -1 gives an empty Value, so the result of columnLike can be passed unchecked. The
// piece is the whole cell, not just the date, and its confidence scales the given one: 0.85 on a
// piece at 0.8 gives 0.68.
Value cellDate(const TableRow& row, int column, double confidence) {
    if (column < 0)
        return {};
    const auto c = static_cast<std::size_t>(column);
    const auto d = values::findDate(row.cellFolded(c));
    if (!d)
        return {};
    Piece p = row.cellPiece(c);
    return Value{values::formatDate(d->date), p, confidence * p.confidence};
}

// Tables of vehicles or of contract periods: one row per vehicle or period.
} // namespace

void readTables(const Scan& scan, std::vector<Contract>& contracts) {
    static const QRegularExpression header(
        QStringLiteral("immatriculation|\\bimmat|plaque|\\bdu\\b|debut|effet|depuis"));
    // Last line of the latest accepted table. Lines up to it are passed over, so a row of that
    // table is not taken for the header of another.
    int after = -1;
    for (std::size_t i = 0; i < scan.lines.size(); ++i) {
        const Line& line = scan.lines[i];
        if (static_cast<int>(i) <= after || line.segments.size() < 3 || !isHeaderLine(line) ||
            !header.match(line.folded()).hasMatch())
            continue;
        const Table table = readTable(scan.lines, static_cast<int>(i));
        // "Date immat" also contains the plate's wording; the exclusion leaves that column to
        // `plateDate`.
        const int plate = columnLike(table, "immatriculation|\\bimmat|plaque", "date|circulation");
        const int plateDate = columnLike(
            table, "circulation|\\bcirc\\b|date.*immat|\\bmec\\b|1re immat|premiere immat");
        int from = columnLike(table, "^(assure )?du\\b|^debut|date de debut|date d'effet|^effet|"
                                     "depuis|entree|^souscri|date de souscription|^de$");
        int to = columnLike(table, "^au\\b|\\bau$|\\bfin\\b|jusqu|sortie|resili|^a$");
        int span = columnLike(table, "^periode|^du .* au\\b");
        // "Assuré du … au" opens with "du" and ends with "au", so both searches land on the same
        // column. Resetting `from` and `to` keeps cellDate from giving the cell's first date to
        // both ends.
        if (from >= 0 && from == to) { // "Assuré du … au": both dates in one cell
            span = from;
            from = to = -1;
        }
        const int ech = columnLike(table, "echeance|anniversaire|\\bech\\b");
        const int cause = columnLike(table, "motif|cause|raison");
        const int insurer = columnLike(table, "assureur|compagnie|societe|mutuelle");
        if (plate < 0 && span < 0 && (from < 0 || to < 0))
            continue;
        // Two date columns alone do not prove a table of contracts: a plate, an échéance or a
        // cause is needed too. A table refused here or just above is not marked, and its lines are
        // still tried as headers.
        if (plate < 0 && from >= 0 && to >= 0 && ech < 0 && cause < 0)
            continue;
        after = table.lastLine;
        scan.markTable(static_cast<int>(i), table.lastLine);
        // Plate, start and end alone describe vehicles of a contract known already. With a "motif"
        // or "échéance" column, or no plate at all, a dated row can be a contract of its own.
        const bool periodTable = plate < 0 || ech >= 0 || cause >= 0;
        for (const TableRow& row : table.rows) {
            Vehicle v;
            if (plate >= 0) {
                const auto c = static_cast<std::size_t>(plate);
                if (const auto m = values::findPlate(row.cellFolded(c))) {
                    Piece p = row.cellPiece(c);
                    v.immat = Value{m->plate, p, 0.9 * p.confidence};
                }
            }
            v.dateImmat = cellDate(row, plateDate, 0.85);
            v.from = cellDate(row, from, 0.85);
            v.to = cellDate(row, to, 0.85);
            if (span >= 0) {
                // "02.09.2002 au 07.01.2007" in one cell.
                const auto c = static_cast<std::size_t>(span);
                const QString cell = row.cellFolded(c);
                const Piece p = row.cellPiece(c);
                if (const auto first = values::findDate(cell)) {
                    v.from = Value{values::formatDate(first->date), p, 0.85 * p.confidence};
                    // The second search starts where the first date ends, otherwise it would find
                    // that date again.
                    if (const auto second = values::findDate(cell, first->to))
                        v.to = Value{values::formatDate(second->date), p, 0.85 * p.confidence};
                    else if (runningWords().match(cell.mid(first->to).trimmed()).hasMatch() ||
                             cell.contains(QLatin1String("en cours")))
                        v.to = Value{};
                }
            }
            // "Depuis l'effet" holds no date, so the flag alone records that the vehicle starts
            // with the contract.
            if (from >= 0 &&
                row.cellFolded(static_cast<std::size_t>(from)).contains(QLatin1String("effet")))
                v.fromEffect = true;
            if (to >= 0 &&
                runningWords().match(row.cellFolded(static_cast<std::size_t>(to))).hasMatch() &&
                !v.to.present())
                v.to.text.clear();
            if (!v.immat.present() && !v.from.present() && !v.to.present())
                continue;
            // A last contract with neither start nor vehicle is still waiting for its details, so
            // the row joins it as a vehicle instead of opening another. The next dated row then
            // finds that vehicle and opens a new contract.
            if (periodTable && v.from.present() &&
                (contracts.empty() || contracts.back().debut.present() ||
                 !contracts.back().vehicles.empty())) {
                Contract c;
                c.line = row.lineIndex;
                c.reference =
                    referenceIn(scan.lines[static_cast<std::size_t>(row.lineIndex)].folded());
                c.debut = v.from;
                c.fin = v.to;
                if (ech >= 0) {
                    const auto e = static_cast<std::size_t>(ech);
                    if (const auto a = values::anniversary(row.cellFolded(e)))
                        c.echeance = Value{*a, row.cellPiece(e), 0.85};
                }
                if (cause >= 0) {
                    Piece p = row.cellPiece(static_cast<std::size_t>(cause));
                    if (p.text.size() > 3)
                        c.cause = Value{p.text, p, 0.8};
                }
                if (insurer >= 0) {
                    Piece p = row.cellPiece(static_cast<std::size_t>(insurer));
                    if (p.text.size() >= 3)
                        c.insurer = Value{shortInsurerName(p.text), p, 0.85 * p.confidence};
                }
                if (to >= 0 &&
                    runningWords().match(row.cellFolded(static_cast<std::size_t>(to))).hasMatch())
                    c.running = true;
                // The row's dates have become the contract's `debut` and `fin`, so its vehicle
                // carries none of its own.
                if (v.immat.present())
                    c.vehicles.push_back(Vehicle{false, v.immat, v.dateImmat, {}, {}, false});
                contracts.push_back(c);
                continue;
            }
            // A vehicle row may come before any contract is known; an empty one is made to hold
            // it, which also keeps back() valid.
            if (contracts.empty())
                contracts.push_back(Contract{});
            contracts.back().vehicles.push_back(v);
        }
    }
}

} // namespace ravelune::releve::history
