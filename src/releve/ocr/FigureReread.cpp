#include "releve/ocr/FigureReread.h"

#include "releve/ocr/GreyImage.h"

#include <QRegularExpression>
#include <algorithm>
#include <memory>
#include <tesseract/baseapi.h>

namespace ravelune::releve::ocr {

namespace {

// Below this the recogniser doubts its reading of a figure.
constexpr double kSureFigure = 0.9;
// A page has a few dozen figures; past this many doubtful ones the page is too poor for a second
// reading to repay its time.
constexpr int kMaxRereads = 60;
constexpr double kEnlarge = 2;
constexpr char kFigureCharacters[] = "0123456789/-.,%";

const QRegularExpression& wellFormedFigure() {
    static const QRegularExpression figure(
        QStringLiteral("^(\\d{1,2}[/.-]\\d{1,2}[/.-](\\d{2}|\\d{4})|\\d{4}-\\d{2}-\\d{2}|"
                       "\\d+([,.]\\d+)?%?|\\d{1,2}/\\d{2})$"));
    return figure;
}

int digitCount(const QString& text) {
    return static_cast<int>(
        std::count_if(text.begin(), text.end(), [](QChar c) { return c.isDigit(); }));
}

} // namespace

bool isDoubtfulFigure(const RecognisedWord& word) {
    if (digitCount(word.text) < 3 || 2 * digitCount(word.text) < word.text.size())
        return false;
    return word.confidence < kSureFigure || !wellFormedFigure().match(word.text).hasMatch();
}

void rereadFigures(tesseract::TessBaseAPI& api, const QImage& grey,
                   std::vector<RecognisedWord>& words) {
    int rereads = 0;
    api.SetVariable("tessedit_char_whitelist", kFigureCharacters);
    api.SetPageSegMode(tesseract::PSM_SINGLE_LINE);
    for (RecognisedWord& word : words) {
        if (!isDoubtfulFigure(word) || ++rereads > kMaxRereads)
            continue;
        // The word with a margin of paper around it, as the recogniser wants a line.
        const int margin = std::max(4, word.pixels.height() / 2);
        const QRect around = word.pixels.adjusted(-margin, -margin, margin, margin) & grey.rect();
        if (around.isEmpty())
            continue;
        const QImage crop = scaleGrey(grey.copy(around), kEnlarge);
        if (crop.isNull())
            continue;
        api.SetImage(crop.constBits(), crop.width(), crop.height(), 1,
                     static_cast<int>(crop.bytesPerLine()));
        const std::unique_ptr<char[]> utf8(api.GetUTF8Text());
        if (!utf8)
            continue;
        const QString text = QString::fromUtf8(utf8.get()).simplified().remove(QLatin1Char(' '));
        const double confidence = api.MeanTextConf() / 100.0;
        if (wellFormedFigure().match(text).hasMatch() && confidence > word.confidence &&
            text.size() >= word.text.size() - 1) {
            word.text = text;
            word.confidence = confidence;
        }
    }
    api.SetVariable("tessedit_char_whitelist", "");
    api.Clear();
}

} // namespace ravelune::releve::ocr
