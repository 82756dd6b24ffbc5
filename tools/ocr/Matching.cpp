/*
 * Scores words read from a picture against the words known to be on the page, pairing them by
 * where they lie and not by reading order. For each true word that has visible text, the read
 * words overlapping its box are compared by edit distance and the closest one counts. A read word
 * that overlaps no true word leaves the score unchanged. The results are plain counts, so pages
 * and files can be summed before any rate is worked out.
 */
#include "Matching.h"

#include <algorithm>

namespace ravelune::releve::ocrcheck {

namespace {

// Typography the text layer keeps and a reader may not: curly apostrophes, long dashes.
QString normalised(QString text) {
    // Composing first makes a letter followed by a combining accent equal to its precomposed form,
    // so the accent does not count as an edit.
    text = text.normalized(QString::NormalizationForm_C);
    text.replace(QChar(0x2019), QLatin1Char('\''));
    text.replace(QChar(0x2013), QLatin1Char('-'));
    text.replace(QChar(0x2014), QLatin1Char('-'));
    return text;
}

// Levenshtein distance kept in two rows: previous[j] is the cost of turning the first i - 1
// characters of a into the first j of b. The swap leaves the finished row in previous, which also
// gives b's length when a is empty.
int editDistance(const QString& a, const QString& b) {
    std::vector<int> previous(b.size() + 1);
    std::vector<int> current(b.size() + 1);
    for (qsizetype j = 0; j <= b.size(); ++j)
        previous[j] = static_cast<int>(j);
    for (qsizetype i = 1; i <= a.size(); ++i) {
        current[0] = static_cast<int>(i);
        for (qsizetype j = 1; j <= b.size(); ++j)
            current[j] = std::min({previous[j] + 1, current[j - 1] + 1,
                                   previous[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
        std::swap(previous, current);
    }
    return previous[b.size()];
}

bool overlaps(const QRectF& truth, const QRectF& read) {
    const QRectF common = truth.intersected(read);
    // Boxes that merely touch, or have no area, never match.
    if (common.isEmpty())
        return false;
    // Measuring against the smaller box lets a fragment match a whole word: boxes of 400 and 200
    // sharing 80 overlap, since 80 is at least 60.
    const double smaller = std::min(truth.width() * truth.height(), read.width() * read.height());
    return common.width() * common.height() >= 0.3 * smaller;
}

} // namespace

void Score::add(const Score& other) {
    trueWords += other.trueWords;
    found += other.found;
    trueCharacters += other.trueCharacters;
    characterErrors += other.characterErrors;
    trueNumeric += other.trueNumeric;
    foundNumeric += other.foundNumeric;
}

Score compare(const std::vector<Word>& truth, const std::vector<Word>& read,
              std::vector<std::pair<QString, QString>>* misses) {
    Score score;
    for (const Word& t : truth) {
        const QString text = normalised(t.text);
        if (text.trimmed().isEmpty())
            continue;
        const bool numeric =
            std::any_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
        ++score.trueWords;
        score.trueCharacters += static_cast<int>(text.size());
        score.trueNumeric += numeric;
        // Starting at the word's length caps its errors: a four-character word with nothing read
        // over it costs 4, and so does a reading at distance 6.
        int best = static_cast<int>(text.size());
        QString bestText;
        for (const Word& r : read) {
            if (!overlaps(t.box, r.box))
                continue;
            const int distance = editDistance(text, normalised(r.text));
            // The strict comparison keeps the first of equally close readings.
            if (distance < best) {
                best = distance;
                bestText = r.text;
            }
        }
        score.characterErrors += best;
        if (best == 0) {
            ++score.found;
            score.foundNumeric += numeric;
        } else if (misses) {
            // The expected text is normalised but the reading is given as it came, and it is empty
            // when no overlapping word beat the starting cost.
            misses->emplace_back(text, bestText);
        }
    }
    return score;
}

} // namespace ravelune::releve::ocrcheck
