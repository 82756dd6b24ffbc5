#include "releve/ocr/GlyphGaps.h"

#include <algorithm>

namespace ravelune::releve::ocr {

namespace {

// Blank for this share of the word's height, a column gap is a space at least: the gap beside a
// narrow letter of a typewriter face ("l", "i") reaches half of it.
constexpr double kSpaceShare = 0.9;
// The recogniser's last character box of a word can stand past the blank that ends it, on the
// next word's first letter: a part is two characters at least.
constexpr std::size_t kShortestPart = 2;
// A column holding this many ink pixels or fewer is blank: the noise of a scan leaves specks.
constexpr int kSpeckPixels = 2;

struct Gap {
    int from = 0;
    int to = 0; // inclusive
    int middle() const { return (from + to) / 2; }
};

// The blank runs of columns inside `box`, away from its ends, at least `minWidth` wide.
std::vector<Gap> blankGaps(const QImage& binary, const QRect& box, int minWidth) {
    std::vector<Gap> gaps;
    const QRect inside = box.intersected(binary.rect());
    if (inside.isEmpty())
        return gaps;
    int start = -1;
    bool seenInk = false;
    for (int x = inside.left(); x <= inside.right(); ++x) {
        int ink = 0;
        for (int y = inside.top(); y <= inside.bottom() && ink <= kSpeckPixels; ++y)
            ink += binary.constScanLine(y)[x] == 0 ? 1 : 0;
        const bool blank = ink <= kSpeckPixels;
        if (blank && start < 0 && seenInk)
            start = x;
        if (!blank) {
            if (start >= 0 && x - start >= minWidth)
                gaps.push_back({start, x - 1});
            start = -1;
            seenInk = true;
        }
    }
    return gaps;
}

RecognisedWord partOf(const RecognisedWord& word, const std::vector<RecognisedGlyph>& glyphs,
                      std::size_t from, std::size_t to, int left, int right) {
    RecognisedWord part{QString(), word.pixels, word.confidence};
    for (std::size_t i = from; i < to; ++i)
        part.text.append(glyphs[i].text);
    part.pixels.setLeft(left);
    part.pixels.setRight(right);
    return part;
}

} // namespace

std::vector<RecognisedWord> splitAtGlyphGaps(const RecognisedWord& word,
                                             const std::vector<RecognisedGlyph>& glyphs,
                                             const QImage& binary) {
    QString spelt;
    for (const RecognisedGlyph& glyph : glyphs)
        spelt.append(glyph.text);
    if (glyphs.size() < 2 || spelt != word.text || binary.isNull() ||
        binary.format() != QImage::Format_Grayscale8 || word.pixels.height() <= 0)
        return {word};
    const int minWidth = std::max(2, static_cast<int>(kSpaceShare * word.pixels.height()));
    std::vector<RecognisedWord> parts;
    std::size_t from = 0;
    int left = word.pixels.left();
    for (const Gap& gap : blankGaps(binary, word.pixels, minWidth)) {
        // The characters whose middle stands before the gap are on its left.
        std::size_t cut = from;
        while (cut < glyphs.size() &&
               glyphs[cut].pixels.left() + glyphs[cut].pixels.width() / 2 < gap.middle())
            ++cut;
        if (cut < from + kShortestPart || cut + kShortestPart > glyphs.size())
            continue;
        const QString& before = glyphs[cut - 1].text;
        const QString& after = glyphs[cut].text;
        if (before.isEmpty() || after.isEmpty() || !before.back().isLetterOrNumber() ||
            !after.front().isLetterOrNumber())
            continue;
        parts.push_back(partOf(word, glyphs, from, cut, left, gap.from - 1));
        from = cut;
        left = gap.to + 1;
    }
    if (parts.empty())
        return {word};
    parts.push_back(partOf(word, glyphs, from, glyphs.size(), left, word.pixels.right()));
    return parts;
}

} // namespace ravelune::releve::ocr
