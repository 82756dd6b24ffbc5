#pragma once

#include "releve/ocr/FigureReread.h"

#include <QImage>
#include <vector>

namespace ravelune::releve::ocr {

// One character of a recognised word, with where the recogniser placed it on the cleaned page.
struct RecognisedGlyph {
    QString text;
    QRect pixels;
};

// A recognised word cut where the page is blank across its whole height for a space or more: the
// recogniser joins the cells of a table's row across a narrow column gap (a contract number and
// a date read as one word), where a text layer gives one word a cell. The blank columns are
// looked for in `binary` (ink 0, paper 255, the page the word was read on); the recogniser's
// character boxes, which are only estimates, say which characters stand on each side. A cut
// falls between two letters or figures only. Each part keeps the word's confidence; a word
// whose characters do not spell its text is kept whole.
std::vector<RecognisedWord> splitAtGlyphGaps(const RecognisedWord& word,
                                             const std::vector<RecognisedGlyph>& glyphs,
                                             const QImage& binary);

} // namespace ravelune::releve::ocr
