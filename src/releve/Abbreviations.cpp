/*
 * Replaces abbreviations in a statement by the meanings its own legend gives. legendOf() gathers
 * the legend lines of all pages into one text and cuts it into entries; expandAbbreviations() then
 * rewrites the matching words in a copy of the document. Both recognise legend lines by the same
 * test and look words up under the same folded key.
 */
#include "releve/Abbreviations.h"

#include "releve/Layout.h"
#include "releve/TextValues.h"

#include <QRegularExpression>

namespace ravelune::releve {

namespace {

// With fewer entries than this the legend is dropped whole, so a few stray "=" signs do not
// rewrite a document.
constexpr int kMinEntries = 3;

// Used for the legend and for the words alike, so that "EFF." and "EFF" both become "eff" and
// meet.
QString key(const QString& word) {
    QString k = values::fold(word);
    while (k.endsWith(QLatin1Char('.')))
        k.chop(1);
    return k;
}

// Lines that explain abbreviations: several "X = meaning" entries.
bool isLegendLine(const QString& printed) {
    static const QRegularExpression entry(QStringLiteral("\\S\\s?=\\s?\\S"));
    return printed.count(entry) >= 2 || printed.contains(QStringLiteral("LÉGENDE")) ||
           values::fold(printed).startsWith(QLatin1String("legende"));
}

QString printedLine(const Line& line) {
    QString out;
    for (const Segment& s : line.segments) {
        if (!out.isEmpty())
            out.append(QLatin1Char(' '));
        out.append(s.text);
    }
    return out;
}

} // namespace

QHash<QString, QString> legendOf(const Document& document) {
    QHash<QString, QString> legend;
    QString text;
    for (const Page& page : document.pages)
        for (const Line& line : buildLines(page)) {
            const QString printed = printedLine(line);
            // Once a legend has begun, a later line with a single "=" is taken as its
            // continuation, even on another page; before that, such a line is ignored.
            if (isLegendLine(printed) || (!text.isEmpty() && printed.contains(QLatin1Char('='))))
                text += QLatin1Char(' ') + printed;
        }
    if (text.isEmpty())
        return legend;
    // "ABBR = meaning" up to the next ";" or the next ", ABBR =".
    static const QRegularExpression entry(QStringLiteral(
        "(?:^|[;,:]\\s*|\\s)([A-ZÀ-Ý][A-ZÀ-Ý0-9]{0,6}\\.?|—|-)\\s?=\\s?(.+?)(?=\\s*;|\\s*,\\s*"
        "(?:[A-ZÀ-Ý][A-ZÀ-Ý0-9]{0,6}\\.?|—)\\s?=|\\.?\\s*$)"));
    // "EFF. = date d'effet ; ÉCH. = échéance annuelle" gives "eff" with "date d'effet", then "ech"
    // with "échéance annuelle"; those two alone would still fall short of kMinEntries.
    for (auto it = entry.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        const QString abbreviation = key(m.captured(1));
        const QString meaning = m.captured(2).trimmed();
        // A dash is matched as an entry so that it ends the meaning before it, but it has no
        // letter and is not kept.
        const bool lettered = std::any_of(abbreviation.begin(), abbreviation.end(),
                                          [](QChar c) { return c.isLetter(); });
        // One letter ("R = responsable") would also rewrite "BMW R 1250 GS": shares are read
        // as printed anyway.
        if (!lettered || abbreviation.size() < 2 || meaning.size() < 2 || meaning.size() > 60)
            continue;
        // When an abbreviation is explained twice, the later meaning replaces the earlier one.
        legend.insert(abbreviation, meaning);
    }
    if (legend.size() < kMinEntries)
        legend.clear();
    return legend;
}

Document expandAbbreviations(const Document& document, const QHash<QString, QString>& legend) {
    if (legend.isEmpty())
        return document;
    Document out = document;
    for (Page& page : out.pages) {
        // Words of legend lines stay as printed: they are the explanation, not the statement.
        std::vector<QRectF> legendLines;
        for (const Line& line : buildLines(page))
            if (isLegendLine(printedLine(line)) || printedLine(line).contains(QLatin1Char('=')))
                legendLines.push_back(line.box);
        // Membership of the legend is judged by position, a word's box crossing that of a legend
        // line.
        for (Word& w : page.words) {
            const bool inLegend = std::any_of(legendLines.begin(), legendLines.end(),
                                              [&](const QRectF& b) { return b.intersects(w.box); });
            // Only words printed wholly in capitals are candidates: "EFF." is looked up, "Eff."
            // stays as it is.
            if (inLegend || w.text != w.text.toUpper())
                continue;
            const auto found = legend.constFind(key(w.text));
            // The box is left alone, so a word may now hold several words of text in the space of
            // its abbreviation.
            if (found != legend.constEnd())
                w.text = found.value();
        }
    }
    return out;
}

} // namespace ravelune::releve
