#pragma once

#include "releve/Words.h"
#include "releve/ocr/PageCleanup.h"

#include <memory>

namespace ravelune::releve {

// Where the boxes of recognised words are given. On the source picture a box is where the word
// stands in what the user brought (what a crop of the page shows); on the upright page, after
// the deskew and the perspective correction, the words of one printed line share one height.
enum class RecognisedBoxFrame { Source, Upright };

struct TesseractReaderOptions {
    // Tesseract's page segmentation: 4, one column of text of varying sizes, read the most dates
    // and plates of the statements' scans and photos (tables, two columns, dense lines) against 3
    // (fully automatic), 6 (one block) and 11 (scattered words); words keep their own boxes, so
    // the order in which two columns are read does not matter.
    int pageSegmentation = 4;
    ocr::CleanupOptions cleanup;
    RecognisedBoxFrame frame = RecognisedBoxFrame::Source;
    // Undo the recogniser's habitual confusions (ocr::tidyRecognisedWords).
    bool tidyWords = true;
    // Cut the words the recogniser joined across a space or a table's column gap
    // (ocr::splitAtGlyphGaps).
    bool splitAtGlyphGaps = true;
    // Read doubtful figures again alone, enlarged, with figure characters only
    // (ocr::rereadFigures).
    bool rereadFigures = true;
};

// Reads pictures of pages with Debian's tesseract and its French data, after the cleanup of
// PageCleanup, on one core: creating a reader keeps the recogniser's threads to one for the whole
// process. The reader is not shared between threads (one per reading thread); the French data is
// loaded at the first page, and its absence is the error of every page.
std::unique_ptr<PageImageReader>
makeTesseractPageReader(const TesseractReaderOptions& options = {});

} // namespace ravelune::releve
