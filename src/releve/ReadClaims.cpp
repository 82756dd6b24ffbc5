/*
 * Turns a scanned statement's lines into claims and the insurer's short name. readClaims reads
 * claims tables first and falls back to dated lines or sentences only when no table row gave a
 * claim; both paths store what they find through add. readInsurer looks for a labelled name, then
 * for a heading at the top of the first page, and shortens either with shortInsurerName. Values
 * carry their text, the printed piece they came from and that piece's confidence scaled down by a
 * factor for the way they were read.
 */
#include "releve/LabelSearch.h"
#include "releve/TextValues.h"

namespace ravelune::releve {

namespace {

// An exact, accent-sensitive comparison: a type spelled any other way makes add leave the share
// out without a sign.
bool takesResponsibility(const QString& type) {
    return type == QStringLiteral("Matériel") || type == QStringLiteral("Corporel");
}

// Appends without looking for duplicates, so a claim handed over twice is stored twice. For a type
// that takes no share, a share that was read is dropped and the field keeps its default.
void add(Releve& out, const Value& date, const Value& type, const Value& resp) {
    SinistreLu s;
    s.date = date;
    s.type = type;
    if (takesResponsibility(type.text))
        s.resp = resp;
    out.sinistres.push_back(s);
}

// A claims table: its occurrence date (never the declaration's), its nature, its share.
bool readTables(const Scan& scan, Releve& out) {
    // Set by a stored claim, not by a recognised table: a table whose rows are all unreadable
    // still returns false and lets readLists run.
    bool any = false;
    // Last line of the latest accepted table. Lines up to it are skipped, so a header-like row
    // inside that table does not start a second reading of the same claims.
    int after = -1;
    for (std::size_t i = 0; i < scan.lines.size(); ++i) {
        const Line& line = scan.lines[i];
        const QString f = line.folded();
        static const QRegularExpression dated(QStringLiteral("date|survenu|survenance|le$"));
        if (static_cast<int>(i) <= after || !isHeaderLine(line) || !dated.match(f).hasMatch())
            continue;
        const Table table = readTable(scan.lines, static_cast<int>(i));
        int date = -1;
        int nature = -1;
        int resp = -1;
        static const QRegularExpression dateHeader(
            QStringLiteral("survenance|survenu|date du sinistre|date de l'evenement|occurrence|"
                           "date de l'accident|^date\\b|^le$"));
        static const QRegularExpression notOccurrence(
            QStringLiteral("declar|reglement|ouverture|cloture|paiement|naissance|permis|effet"));
        // A column takes at most one role and a role keeps its first matching column. The date is
        // tested first because "date du sinistre" also matches the nature pattern through
        // "sinistre".
        for (std::size_t c = 0; c < table.columns.size(); ++c) {
            const QString& h = table.columns[c].header;
            // "Date du sinistre Déclaré le" in one cell: the occurrence date is printed first.
            const auto occurrence = dateHeader.match(h);
            const auto other = notOccurrence.match(h);
            // When both patterns match, the one starting earlier in the header decides. In "date
            // du sinistre declare le" the occurrence starts at 0 and "declar" at 17, so the column
            // is the occurrence date; "declare le survenu le" is refused, with 0 before 11.
            if (date < 0 && occurrence.hasMatch() &&
                (!other.hasMatch() || occurrence.capturedStart(0) < other.capturedStart(0)))
                date = static_cast<int>(c);
            else if (nature < 0 &&
                     QRegularExpression(
                         QStringLiteral(
                             "nature|type|evenement|sinistre|circonstance|garantie|dommage"))
                         .match(h)
                         .hasMatch())
                nature = static_cast<int>(c);
            else if (resp < 0 && QRegularExpression(QStringLiteral("respons|\\bresp|\\bpart\\b|"
                                                                   "taux|\\bpct\\b|%"))
                                     .match(h)
                                     .hasMatch())
                resp = static_cast<int>(c);
        }
        // Leaves `after` and the table marks untouched, so the lines below can still be tried as
        // headers themselves.
        if (date < 0 || nature < 0)
            continue;
        after = table.lastLine;
        scan.markTable(static_cast<int>(i), table.lastLine);
        for (const TableRow& row : table.rows) {
            const auto dc = static_cast<std::size_t>(date);
            const auto nc = static_cast<std::size_t>(nature);
            const auto d = values::findDate(row.cellFolded(dc));
            const auto t = values::claimType(row.cellFolded(nc));
            // Both must be readable, otherwise the row gives no claim at all.
            if (!d || !t)
                continue;
            const Piece dp = row.cellPiece(dc);
            const Piece np = row.cellPiece(nc);
            // Stays empty when there is no share column or its cell cannot be read; the claim is
            // still stored.
            Value resultResp;
            if (resp >= 0) {
                const auto rc = static_cast<std::size_t>(resp);
                if (const auto r = values::responsibility(row.cellFolded(rc))) {
                    const Piece rp = row.cellPiece(rc);
                    resultResp = Value{*r, rp, 0.9 * rp.confidence};
                }
            }
            add(out, Value{values::formatDate(d->date), dp, 0.9 * dp.confidence},
                Value{*t, np, 0.85 * np.confidence}, resultResp);
            any = true;
        }
    }
    return any;
}

// Claims listed in lines or sentences under a claims heading: "- le 12 avril 2022 : bris de
// glace (non responsable)".
void readLists(const Scan& scan, Releve& out) {
    static const QRegularExpression claimsHeading(QStringLiteral("sinistre|antecedent|evenement"));
    // Anchored at the end because it is matched against the text before a date: "declare le " just
    // ahead of it marks that date as a declaration or settlement, not an occurrence.
    static const QRegularExpression declared(
        QStringLiteral("(declare|declaration|regle|cloture|ouvert)( le| du)? ?$"));
    // A dense line opens with its claim: "SIN 12/03/21 …" written out as "sinistre 12/03/21 …".
    static const QRegularExpression claimLine(
        QStringLiteral("^sinistres? (n. ?\\S+ )?(du |le )?\\d"));
    for (std::size_t i = 0; i < scan.lines.size(); ++i) {
        const Line& line = scan.lines[i];
        // A line outside a claims section still counts when its first segment opens as a claim.
        if (!claimsHeading.match(scan.sections[i]).hasMatch() &&
            !claimLine.match(line.segments.front().folded).hasMatch())
            continue;
        for (const Segment& s : line.segments) {
            qsizetype from = 0;
            while (const auto d = values::findDate(s.folded, from)) {
                // Moved on before any `continue`, so each pass starts after the date just seen and
                // the loop ends.
                from = d->to;
                if (declared.match(s.folded.left(d->from)).hasMatch())
                    continue;
                // The nature may be printed in cells to the right of the date, so their text is
                // added to what follows it.
                QString rest = s.folded.mid(d->to);
                for (const Segment& other : line.segments)
                    if (other.box.left() > s.box.left())
                        rest += QLatin1String(" | ") + other.folded;
                // Up to the next claim's date; a declaration date inside stays in the scope.
                std::optional<values::DateMatch> next = values::findDate(rest);
                // With "declare le 15/03/2021 bris de glace 04/05/2022 vol" after the date, 15/03
                // is passed over as a declaration and 04/05 ends the scope, which keeps "bris de
                // glace" and leaves out "vol".
                while (next && declared.match(rest.left(next->from)).hasMatch())
                    next = values::findDate(rest, next->to);
                const QString scope = next ? rest.left(next->from) : rest;
                const auto t = values::claimType(scope);
                // No nature before the next claim's date: the segment's next date is tried.
                if (!t)
                    continue;
                Value resp;
                if (const auto r = values::responsibility(scope))
                    resp = Value{*r, s.whole(), 0.85 * s.whole().confidence};
                // The factors are 0.05 below those of a table row, where a header names the
                // column.
                add(out,
                    Value{values::formatDate(d->date), s.piece(d->from, d->to),
                          0.85 * s.whole().confidence},
                    Value{*t, s.whole(), 0.8 * s.whole().confidence}, resp);
                break;
            }
        }
    }
}

} // namespace

void readClaims(const Scan& scan, Releve& out) {
    if (!readTables(scan, out))
        readLists(scan, out);
}

namespace {

// Median word height, or 0 for a segment without words. With an even count it is the upper middle
// one: 9, 10, 11, 30 gives 11.
double textHeight(const Segment& s) {
    std::vector<double> heights;
    for (const Word& w : s.words)
        heights.push_back(w.box.height());
    if (heights.empty())
        return 0;
    std::nth_element(heights.begin(), heights.begin() + static_cast<long>(heights.size() / 2),
                     heights.end());
    return heights[heights.size() / 2];
}

} // namespace

Value readInsurer(const Scan& scan) {
    static const QRegularExpression label(
        QStringLiteral("^(assureur|organisme assureur|emetteur|nom de l'assureur)\\b(?! ?\\.)|"
                       "^(compagnie|societe d'assurances?) ?:"));
    static const QRegularExpression digit(QStringLiteral("\\d"));
    for (const LabelHit& hit : scan.find(label)) {
        // Here the label is a column title or a table cell, not a label with the name beside it.
        if (scan.inTable[static_cast<std::size_t>(hit.line)] ||
            isHeaderLine(scan.lines[static_cast<std::size_t>(hit.line)]))
            continue;
        for (const Spot& spot : hit.spots) {
            const QString t = spot.folded();
            const QString printed = spot.piece(0, t.size()).text;
            // The capital is checked on the printed text, since the folded text is what the
            // lower-case patterns are matched against.
            if (t.size() >= 3 && t.size() <= 60 && !printed.isEmpty() &&
                printed.front().isUpper() && !digit.match(t).hasMatch()) {
                Piece p = spot.piece(0, t.size());
                return Value{shortInsurerName(p.text), p, 0.85 * p.confidence};
            }
        }
    }
    // The name at the head of the first page: one that calls itself an insurer, printed
    // largest, or else the first one.
    const Segment* bestSegment = nullptr;
    // Both pointers refer to segments inside scan.lines, so no copy is made until the choice is
    // final.
    const Segment* firstSegment = nullptr;
    // A section's heading ("Récapitulatif des périodes d'assurance") names no insurer.
    static const QRegularExpression notName(QStringLiteral(
        "releve|information|situation|attestation|antecedent|page|assurance automobile|"
        "^recapitulatif|^historique|^periodes?\\b|^sinistres?\\b|^contrats?\\b|"
        "^votre|^madame|^monsieur|^objet|\\d"));
    static const QRegularExpression insurerWord(QStringLiteral(
        "\\b(assurances?|mutuelle|compagnie|groupe|protection|garantie|auto|iard|sa)\\b"));
    for (const Line& line : scan.lines) {
        // Relies on lines being in page order, as the first one beyond the head ends the search.
        // front() is reached only inside the loop, so a scan without lines gives an empty Value.
        if (line.page != scan.lines.front().page || line.box.top() > 200)
            break;
        for (const Segment& s : line.segments) {
            if (s.folded.size() < 3 || notName.match(s.folded).hasMatch())
                continue;
            // Kept as the fallback when no segment holds an insurer word. Among those that do, a
            // later one must be over a tenth taller to win: against a height of 10, 12 replaces it
            // and 10.5 does not.
            if (!firstSegment)
                firstSegment = &s;
            // A segment's size is its words' median height: one tall word (a recognised
            // page's boxes vary) does not make a heading.
            if (insurerWord.match(s.folded).hasMatch() &&
                (!bestSegment || textHeight(s) > 1.1 * textHeight(*bestSegment)))
                bestSegment = &s;
        }
    }
    if (!bestSegment)
        bestSegment = firstSegment;
    if (!bestSegment)
        return {};
    Piece p = bestSegment->whole();
    return Value{shortInsurerName(p.text), p, 0.8 * p.confidence};
}

// Keeps the first run of distinctive words. "MUTUELLE DES TILLEULS ASSURANCES" skips "MUTUELLE"
// and "DES", keeps "TILLEULS", stops at "ASSURANCES" and comes out as "Tilleuls".
QString shortInsurerName(const QString& printed) {
    static const QRegularExpression generic(QStringLiteral(
        "^(mutuelle|mutuelles|mutuel|societe|ste|compagnie|cie|assurances?|assureurs?|garantie|"
        "groupe|groupama?|sa|s\\.a\\.|iard|directes?|auto|automobile|protection|la|le|les|"
        "et|&|-|–|sam|sas)$"));
    static const QRegularExpression connector(QStringLiteral("^(de|du|des|d'.*|l'.*)$"));
    const QStringList words = printed.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QStringList core;
    for (const QString& w : words) {
        const QString f = values::fold(w);
        const QString bare = f.startsWith(QLatin1String("d'")) ? f.mid(2) : f;
        if (generic.match(f).hasMatch() || generic.match(bare).hasMatch() ||
            (core.isEmpty() && connector.match(f).hasMatch())) {
            // Generic words are skipped ahead of the core but end it once it has begun.
            if (!core.isEmpty())
                break;
            continue;
        }
        if (!core.isEmpty() && connector.match(f).hasMatch())
            break;
        core.append(w);
    }
    // A name made up wholly of generic words is kept entire rather than returned empty.
    QString name = core.isEmpty() ? words.join(QLatin1Char(' ')) : core.join(QLatin1Char(' '));
    if (name.size() > 20) {
        // Searching back from index 20 lets a word ending exactly at 20 characters stay whole.
        // With no space, or one at index 4 or less, the name is cut at 20 instead of leaving a
        // tiny stub.
        const qsizetype space = name.lastIndexOf(QLatin1Char(' '), 20);
        name = name.left(space > 4 ? space : 20);
    }
    // Only names wholly in capitals are recased, so mixed case survives as printed; an acronym
    // such as "ABC" becomes "Abc".
    if (name == name.toUpper()) {
        QString titled;
        bool start = true;
        for (const QChar c : name) {
            titled.append(start ? c.toUpper() : c.toLower());
            // Any non-letter but the apostrophe starts a new capital: "NORD-EST" gives "Nord-Est",
            // "L'OUEST" gives "L'ouest".
            start = !c.isLetter() && c != QLatin1Char('\'');
        }
        name = titled;
    }
    return name;
}

} // namespace ravelune::releve
