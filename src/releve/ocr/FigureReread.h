#pragma once

#include <QImage>
#include <QRect>
#include <QString>
#include <vector>

namespace tesseract {
class TessBaseAPI;
}

namespace ravelune::releve::ocr {

// A word as the recogniser gave it, on the cleaned page's pixels.
struct RecognisedWord {
    QString text;
    QRect pixels;
    double confidence = 0;
};

// Whether a recognised word looks like a figure the statements print (a date, a coefficient, an
// amount, a percentage) read with a doubt: several digits, and a character no figure holds or a
// low confidence.
bool isDoubtfulFigure(const RecognisedWord& word);

// The doubtful figures read again one by one, enlarged, with only the characters figures are
// printed with; the new reading replaces the first where it is a well-formed figure and the
// recogniser is surer of it. `api` is initialised; its image and settings are left cleared.
void rereadFigures(tesseract::TessBaseAPI& api, const QImage& grey,
                   std::vector<RecognisedWord>& words);

} // namespace ravelune::releve::ocr
