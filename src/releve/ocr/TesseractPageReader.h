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
    // Tesseract's page segmentation: 3, fully automatic, kept the most words of the statements'
    // tables and columns against 4, 6 and 11 (the figures are in the quality tool's notes).
    int pageSegmentation = 3;
    ocr::CleanupOptions cleanup;
    RecognisedBoxFrame frame = RecognisedBoxFrame::Source;
    // Undo the recogniser's habitual confusions (ocr::tidyRecognisedWords).
    bool tidyWords = true;
};

// Reads pictures of pages with Debian's tesseract and its French data, after the cleanup of
// PageCleanup, on one core: creating a reader keeps the recogniser's threads to one for the whole
// process. The reader is not shared between threads (one per reading thread); the French data is
// loaded at the first page, and its absence is the error of every page.
std::unique_ptr<PageImageReader>
makeTesseractPageReader(const TesseractReaderOptions& options = {});

} // namespace ravelune::releve
