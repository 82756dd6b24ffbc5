/*
 * Fills the subscriber's name, birth date and licence date of a Releve from labels and driver
 * tables. readPerson looks for the name, then the labelled birth date, then a table of drivers,
 * and searches for a labelled licence date only when the table gave none above the confidence bar.
 * That order decides which source wins: the table's licence column comes before the labels, while
 * its birth column only fills a gap. The patterns are written for folded lower-case text, so the
 * name is rebuilt from its printed words at the end.
 */
#include "releve/LabelSearch.h"
#include "releve/TextValues.h"

namespace ravelune::releve {

namespace {

const QRegularExpression& civility() {
    // The closing space is part of the pattern, so "m" or "me" cannot bite into "martin" or
    // "mercier"; a caller must pass text where a space follows the title.
    static const QRegularExpression re(
        QStringLiteral("^(monsieur|madame|mademoiselle|mme|mlle|mr|m|me|dr)\\.? "));
    return re;
}

// "Mme LEROUXEL Claire (principal), née le…" -> "LEROUXEL Claire": the words of a name, cut
// where something else begins, without the civility.
std::optional<std::pair<QString, std::pair<qsizetype, qsizetype>>> readName(const QString& t) {
    // The hyphen counts as an end only between spaces, so "jean-pierre" is not cut.
    static const QRegularExpression end(
        QStringLiteral(" ne(\\(e\\)|e)? le\\b| nee? |[,;(\\d|/]| - "));
    // "PELLETAN, Sandrine": a comma between the family name and the first name.
    static const QRegularExpression inverted(
        QStringLiteral("^([a-z\\x{00E0}-\\x{00FF}'-]+(?: [a-z\\x{00E0}-\\x{00FF}'-]+)?), "
                       "([a-z\\x{00E0}-\\x{00FF}'-]+(?: [a-z\\x{00E0}-\\x{00FF}'-]+)?)$"));
    // One of these form words in the candidate means a neighbouring label was caught, and the
    // whole candidate is refused.
    static const QRegularExpression notName(QStringLiteral(
        "\\b(date|naissance|permis|contrat|adresse|immatriculation|vehicule|conducteur|"
        "echeance|souscri|assure|coefficient|bonus|malus|sinistre|nature|qualite|numero|"
        "n°|titulaire|effet|situation|etat|motif|releve|resiliation|resilie|vente|demande|"
        "initiative|cession|art)\\b"));
    static const QRegularExpression nameWords(QStringLiteral(
        "^[a-z\\x{00E0}-\\x{00FF}\\x{0153}'][a-z\\x{00E0}-\\x{00FF}\\x{0153}' -]*$"));
    // Marks a recogniser reads before the name ("-m. lambertin").
    qsizetype from = 0;
    while (from < t.size() && !t[from].isLetter())
        ++from;
    QString rest = t.mid(from);
    // Two passes take off a double title: in "mme dr lerouxel claire", from moves to 4 and then to
    // 7. It stays an offset into t, in step with rest.
    for (int i = 0; i < 2; ++i) {
        if (const auto m = civility().match(rest); m.hasMatch()) {
            from += m.capturedEnd(0);
            rest = t.mid(from);
        }
    }
    qsizetype length = rest.size();
    // "LAMBERTIN, Franck, né(e) le…": the name up to the second comma.
    static const QRegularExpression invertedThen(
        QStringLiteral("^([a-z\\x{00E0}-\\x{00FF}'-]+(?: [a-z\\x{00E0}-\\x{00FF}'-]+)?), "
                       "([a-z\\x{00E0}-\\x{00FF}'-]+)(?=,| ne| -)"));
    // The comma forms go before the plain cut, which would stop at the first comma and keep the
    // family name alone. In "lambertin, franck, ne(e) le" this match ends at 17, just after
    // "franck". When inverted matches instead, length stays the whole of rest.
    if (const auto then = invertedThen.match(rest); then.hasMatch()) {
        length = then.capturedEnd(0);
    } else if (const auto inv = inverted.match(rest); !inv.hasMatch()) {
        const auto e = end.match(rest);
        length = e.hasMatch() ? e.capturedStart(0) : rest.size();
    }
    const QString name = rest.left(length).trimmed();
    const QString bare = QString(name).remove(QLatin1Char(','));
    // One to four spaces means two to five words, so a lone family name is refused. The comma was
    // removed beforehand because nameWords does not allow it.
    if (bare.count(QLatin1Char(' ')) < 1 || bare.count(QLatin1Char(' ')) > 4 ||
        !nameWords.match(bare).hasMatch() || name.size() > 60 || notName.match(name).hasMatch())
        return std::nullopt;
    return std::pair{name, std::pair{from, from + name.size()}};
}

// The printed words of the name, without civility.
QString printedName(const Piece& piece) {
    QStringList words = piece.text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    while (!words.isEmpty() &&
           civility().match(values::fold(words.front()) + QLatin1Char(' ')).hasMatch())
        words.removeFirst();
    return values::personName(words.join(QLatin1Char(' ')).remove(QLatin1Char(',')));
}

// Keeps the first label hit that passes the filters and whose value reads as a name. Without one
// the field stays as it was, and fillName in the prose reader can still fill it.
void readName(const Scan& scan, Releve& out) {
    // Bare "nom" stands last, or it would match first in "nom et prenom" and leave "et prenom" to
    // the value. The final lookahead keeps "nom" from matching "nombre".
    static const QRegularExpression label(QStringLiteral(
        "^(nom (et prenom )?(du |de l')?(souscripteur|assure|societaire|titulaire|preneur|"
        "adherent|client)|souscripteur( et conducteur "
        "principal)?|sousc\\.|assure\\(e\\)|assuree?|societaire|titulaire( du "
        "contrat)?|"
        "preneur( d'assurance)?|adherent|nom et prenom|nom, prenom|nom prenom|nom)(?![a-z])"));
    for (const LabelHit& hit : scan.find(label)) {
        if (scan.inTable[static_cast<std::size_t>(hit.line)])
            continue;
        const QString labelText =
            hit.segment->folded.mid(hit.labelFrom, hit.labelTo - hit.labelFrom);
        const QString& section = scan.sections[static_cast<std::size_t>(hit.line)];
        // A label such as "nom" or "nom du titulaire" names neither subscriber nor insured, so in
        // a section about drivers or vehicles it may be a driver's and is passed over.
        const bool bare = labelText.startsWith(QLatin1String("nom")) &&
                          !labelText.contains(QLatin1String("souscri")) &&
                          !labelText.contains(QLatin1String("assur"));
        static const QRegularExpression driverSection(QStringLiteral("conducteur|vehicule"));
        if (bare && driverSection.match(section).hasMatch())
            continue;
        if (scan.secondary(hit.line))
            continue;
        // The lambda selects the overload that takes text; the name alone would also stand for the
        // one that takes a Scan.
        const auto found = firstValue(hit, [](const QString& t) { return readName(t); });
        if (!found)
            continue;
        Value v = valueOf(*found, 0.9);
        v.text = printedName(found->piece);
        out.correction(Correction::NomSouscripteur) = v;
        return;
    }
}

bool inDriverTable(const Scan& scan, int line) {
    static const QRegularExpression principal(QStringLiteral("principal"));
    return principal.match(scan.lines[static_cast<std::size_t>(line)].folded()).hasMatch();
}

// Writes the first usable date over whatever the field holds, so a caller that wants to keep an
// earlier value must test for it, as readPerson does for the licence.
void readDates(const Scan& scan, Releve& out, Correction field, const QRegularExpression& label) {
    Value& target = out.correction(field);
    for (const LabelHit& hit : scan.find(label)) {
        if (scan.secondary(hit.line))
            continue;
        const auto found = firstValue(hit, readDate);
        // The date can sit on another line than its label, so that line is tested for a secondary
        // driver as well.
        if (!found || scan.secondary(found->line))
            continue;
        target = valueOf(*found, 0.9);
        return;
    }
    (void)inDriverTable;
}

// A table of drivers: the principal one's row (or the only one), its licence date column.
void readDriverTable(const Scan& scan, Releve& out) {
    static const QRegularExpression header(QStringLiteral("permis|obtenu|obtention"));
    for (std::size_t i = 0; i < scan.lines.size(); ++i) {
        const Line& line = scan.lines[i];
        if (line.segments.size() < 3 || !isHeaderLine(line) ||
            !header.match(line.folded()).hasMatch())
            continue;
        if (scan.secondary(static_cast<int>(i)))
            continue; // the secondary driver's own table
        const Table table = readTable(scan.lines, static_cast<int>(i));
        int licence = -1;
        int birth = -1;
        // There is no early exit, so when several headers qualify the last column wins.
        for (std::size_t c = 0; c < table.columns.size(); ++c) {
            const QString& h = table.columns[c].header;
            // Separates a licence number column from a date column. "n° permis obtenu" is refused,
            // while "n° et date permis" is accepted because it also says "date".
            static const QRegularExpression number(QStringLiteral("n°|numero|\\bno\\b|n\\.|num"));
            static const QRegularExpression dated(
                QStringLiteral("obtenu|obtention|date (du |de |d'obtention du )?permis|delivre|"
                               "permis( [a-z0-9]{1,2})? (le|du)|date$"));
            if (h.contains(QLatin1String("naissance")) || h.contains(QLatin1String("ne(e)")))
                birth = static_cast<int>(c);
            else if ((h.contains(QLatin1String("permis")) || h.contains(QLatin1String("obten")) ||
                      h.contains(QLatin1String("delivr"))) &&
                     dated.match(h).hasMatch() &&
                     !(number.match(h).hasMatch() && !h.contains(QLatin1String("date"))))
                licence = static_cast<int>(c);
        }
        if (licence < 0 || table.rows.empty())
            continue;
        // The lines are marked before a row is chosen, so they count as table lines even if no row
        // suits.
        scan.markTable(static_cast<int>(i), table.lastLine);
        const TableRow* chosen = nullptr;
        for (const TableRow& row : table.rows) {
            const QString all = scan.lines[static_cast<std::size_t>(row.lineIndex)].folded();
            if (all.contains(QLatin1String("principal"))) {
                chosen = &row;
                break;
            }
        }
        // Without a row marked "principal", the first row that is not a secondary driver's stands
        // in for it.
        if (!chosen) {
            for (const TableRow& row : table.rows)
                if (!scan.secondary(row.lineIndex)) {
                    chosen = &row;
                    break;
                }
        }
        if (!chosen)
            continue;
        const auto column = static_cast<std::size_t>(licence);
        // Replaces any earlier licence date. The confidence is scaled by that of the cell: at 0.6
        // it becomes 0.54, under kConfidenceBar, so readPerson still tries the labels.
        if (const auto d = values::findDate(chosen->cellFolded(column))) {
            Value v{values::formatDate(d->date), chosen->cellPiece(column), 0.9};
            v.confidence *= v.source.confidence;
            out.correction(Correction::DatePermis) = v;
        }
        if (birth >= 0 && !out.correction(Correction::DateNaissance).present()) {
            const auto b = static_cast<std::size_t>(birth);
            if (const auto d = values::findDate(chosen->cellFolded(b)))
                out.correction(Correction::DateNaissance) =
                    Value{values::formatDate(d->date), chosen->cellPiece(b), 0.85};
        }
        // The first table with a chosen row ends the search, even when its licence cell held no
        // date.
        return;
    }
}

} // namespace

void readPerson(const Scan& scan, Releve& out) {
    readName(scan, out);
    // The word boundary before "ne" keeps "personne le" from passing for a birth label.
    static const QRegularExpression birth(
        QStringLiteral("date de naissance|\\bnee? ?(\\(e\\))? (le|en)\\b|\\bnee?\\(e\\)|"
                       "\\bne\\(e\\) le|naissance"));
    readDates(scan, out, Correction::DateNaissance, birth);
    readDriverTable(scan, out);
    if (!out.correction(Correction::DatePermis).present()) {
        static const QRegularExpression licence(QStringLiteral(
            "permis (de conduire )?((a|a1|a2|b|be) )?(obtenu|delivre|du|le|depuis)|date "
            "(du|d'obtention du|de "
            "delivrance du|de) permis|obtention du permis|permis obtenu|titulaire du permis "
            "(b )?depuis( le)?|date d'obtention|\\bobtenu le|\\bdelivre le|permis ((a|a1|a2|b|be) "
            ")?n. "
            "?[a-z0-9]+ "
            "(du|delivre le|obtenu le)|permis du"));
        readDates(scan, out, Correction::DatePermis, licence);
    }
}

} // namespace ravelune::releve
