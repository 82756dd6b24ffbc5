#include "releve/ocr/TesseractPageReader.h"

#include "releve/ocr/FigureReread.h"
#include "releve/ocr/GlyphGaps.h"
#include "releve/ocr/TessdataLocation.h"
#include "releve/ocr/WordTidy.h"

#include <QPolygonF>
#include <algorithm>
#include <dlfcn.h>
#include <leptonica/allheaders.h>
#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

namespace ravelune::releve {

namespace {

// Smaller than this a picture holds no line of text the recogniser could read.
constexpr int kSmallestSide = 16;
// A word the recogniser is this sure of counts towards how well a page was read.
constexpr double kConfidentWord = 0.6;
// A photo read this surely on average, in this many words, needs no second reading (which would
// double its time).
constexpr double kSureReading = 0.9;
constexpr size_t kSureReadingWords = 150;

// Debian's tesseract runs its networks on OpenMP threads, which spin on every core and make a page
// slower, not faster (7.6 s of processor for 3.5 s against 0.9 s on one thread). OpenMP reads
// OMP_THREAD_LIMIT when the process starts, too early for a library; no active parallel region
// at all is the same limit, set at run time. The runtime is tesseract's own, found among the
// libraries already loaded, so nothing changes when it was built without OpenMP.
void keepRecognitionOnOneCore() {
    using SetMaxActiveLevels = void (*)(int);
    if (void* symbol = dlsym(RTLD_DEFAULT, "omp_set_max_active_levels"))
        reinterpret_cast<SetMaxActiveLevels>(symbol)(0);
}

class TesseractPageReader final : public PageImageReader {
public:
    explicit TesseractPageReader(const TesseractReaderOptions& options) : m_options(options) {
        keepRecognitionOnOneCore();
    }
    ~TesseractPageReader() override {
        if (m_ready)
            m_api.End();
    }
    Q_DISABLE_COPY_MOVE(TesseractPageReader)

    bool read(const QImage& image, double pointsPerPixel, int pageNumber, Page& page,
              QString& error) override {
        page = Page{};
        page.number = pageNumber;
        if (image.isNull() || image.width() <= 0 || image.height() <= 0) {
            error = QStringLiteral("image vide ou illisible");
            return false;
        }
        if (!(pointsPerPixel > 0) || pointsPerPixel > 72) {
            error = QStringLiteral("résolution de l'image invalide");
            return false;
        }
        page.size = QSizeF(image.width() * pointsPerPixel, image.height() * pointsPerPixel);
        if (image.width() < kSmallestSide || image.height() < kSmallestSide) {
            error = QStringLiteral("image trop petite pour être lue (%1 × %2 pixels)")
                        .arg(image.width())
                        .arg(image.height());
            return false;
        }
        if (!ensureReady(error))
            return false;
        const ocr::CleanPage clean = ocr::cleanPage(image, pointsPerPixel, m_options.cleanup);
        if (clean.grey.isNull()) {
            error = QStringLiteral("mémoire insuffisante pour préparer l'image de la page");
            return false;
        }
        if (!recognise(clean, pointsPerPixel, page, error))
            return false;
        if (clean.perspectiveCorrected && !isSureReading(page)) {
            // The sheet's outline in a photo can be wrong (a shadow across a corner, a bright
            // table); when the reading is doubtful the photo is read as it is too, and the reading
            // the recogniser is surer of is kept.
            ocr::CleanupOptions asItIs = m_options.cleanup;
            asItIs.perspective = false;
            const ocr::CleanPage uncorrected = ocr::cleanPage(image, pointsPerPixel, asItIs);
            Page other = page;
            QString ignored;
            if (!uncorrected.grey.isNull() &&
                recognise(uncorrected, pointsPerPixel, other, ignored) &&
                sureness(other) > sureness(page))
                page = std::move(other);
        }
        return true;
    }

private:
    // A wrong outline warps a photo's lines out of shape: few words are read, each of them with
    // confidence. Many words read surely are the sign of a right one.
    static bool isSureReading(const Page& page) {
        if (page.words.size() < kSureReadingWords)
            return false;
        double total = 0;
        for (const Word& word : page.words)
            total += word.confidence;
        return total / static_cast<double>(page.words.size()) >= kSureReading;
    }

    // How much text the recogniser is sure of: the characters of its confident words.
    static double sureness(const Page& page) {
        double total = 0;
        for (const Word& word : page.words)
            if (word.confidence >= kConfidentWord)
                total += word.confidence * static_cast<double>(word.text.size());
        return total;
    }

    bool recognise(const ocr::CleanPage& clean, double pointsPerPixel, Page& page, QString& error) {
        m_api.SetPageSegMode(static_cast<tesseract::PageSegMode>(m_options.pageSegmentation));
        m_api.SetImage(clean.grey.constBits(), clean.grey.width(), clean.grey.height(), 1,
                       static_cast<int>(clean.grey.bytesPerLine()));
        m_api.SetSourceResolution(static_cast<int>(clean.dpi + 0.5));
        if (m_api.Recognize(nullptr) != 0) {
            m_api.Clear();
            error = QStringLiteral("la reconnaissance du texte de la page a échoué");
            return false;
        }
        std::vector<ocr::RecognisedWord> words = recognisedWords(clean.binary);
        m_api.Clear();
        if (m_options.rereadFigures)
            ocr::rereadFigures(m_api, clean.grey, words);
        page.words.clear();
        placeWords(words, clean, pointsPerPixel, page);
        if (m_options.tidyWords)
            page.words = ocr::tidyRecognisedWords(std::move(page.words));
        return true;
    }

private:
    bool ensureReady(QString& error) {
        if (m_ready)
            return true;
        const QString folder = ocr::findFrenchTessdata();
        if (folder.isEmpty()) {
            error = ocr::missingFrenchDataMessage();
            return false;
        }
        if (m_api.Init(folder.toLocal8Bit().constData(), "fra", tesseract::OEM_LSTM_ONLY) != 0) {
            error = ocr::missingFrenchDataMessage();
            return false;
        }
        // The recogniser's progress notes, and the complaints of the image library it works
        // with, would land on the reading process's error output, which carries the reasons the
        // program reports.
        m_api.SetVariable("debug_file", "/dev/null");
        setMsgSeverity(L_SEVERITY_NONE);
        m_ready = true;
        return true;
    }

    std::vector<ocr::RecognisedWord> recognisedWords(const QImage& binary) {
        std::vector<ocr::RecognisedWord> words;
        std::unique_ptr<tesseract::ResultIterator> it(m_api.GetIterator());
        if (!it)
            return words;
        constexpr auto level = tesseract::RIL_WORD;
        do {
            const std::unique_ptr<char[]> utf8(it->GetUTF8Text(level));
            if (!utf8)
                continue;
            const QString text = QString::fromUtf8(utf8.get()).trimmed();
            int left = 0, top = 0, right = 0, bottom = 0;
            if (text.isEmpty() || !it->BoundingBox(level, &left, &top, &right, &bottom))
                continue;
            const ocr::RecognisedWord word{text,
                                           QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)),
                                           std::clamp(it->Confidence(level) / 100.0, 0.0, 1.0)};
            if (!m_options.splitAtGlyphGaps) {
                words.push_back(word);
                continue;
            }
            for (ocr::RecognisedWord& part : ocr::splitAtGlyphGaps(word, glyphsOf(*it), binary))
                words.push_back(std::move(part));
        } while (it->Next(level));
        return words;
    }

    // The characters of the word `word` stands at, without moving it.
    static std::vector<ocr::RecognisedGlyph> glyphsOf(const tesseract::ResultIterator& word) {
        std::vector<ocr::RecognisedGlyph> glyphs;
        tesseract::ResultIterator it(word);
        constexpr auto level = tesseract::RIL_SYMBOL;
        do {
            const std::unique_ptr<char[]> utf8(it.GetUTF8Text(level));
            int left = 0, top = 0, right = 0, bottom = 0;
            if (!utf8 || !it.BoundingBox(level, &left, &top, &right, &bottom))
                return {};
            glyphs.push_back({QString::fromUtf8(utf8.get()),
                              QRect(QPoint(left, top), QPoint(right - 1, bottom - 1))});
            if (it.IsAtFinalElement(tesseract::RIL_WORD, level))
                break;
        } while (it.Next(level));
        return glyphs;
    }

    // The words on the page's points: back through every step of the cleanup to the source
    // picture, or on the upright page.
    void placeWords(const std::vector<ocr::RecognisedWord>& words, const ocr::CleanPage& clean,
                    double pointsPerPixel, Page& page) const {
        const QTransform back = m_options.frame == RecognisedBoxFrame::Source
                                    ? clean.fromSource.inverted()
                                    : QTransform();
        const double toPoints =
            m_options.frame == RecognisedBoxFrame::Source ? pointsPerPixel : 72.0 / clean.dpi;
        if (m_options.frame == RecognisedBoxFrame::Upright)
            page.size = QSizeF(clean.grey.width() * toPoints, clean.grey.height() * toPoints);
        for (const ocr::RecognisedWord& recognised : words) {
            const QRectF box(QPointF(recognised.pixels.left(), recognised.pixels.top()),
                             QSizeF(recognised.pixels.width(), recognised.pixels.height()));
            const QRectF onSource = back.map(QPolygonF(box)).boundingRect();
            page.words.push_back({recognised.text,
                                  QRectF(onSource.topLeft() * toPoints, onSource.size() * toPoints),
                                  recognised.confidence});
        }
    }

    TesseractReaderOptions m_options;
    tesseract::TessBaseAPI m_api;
    bool m_ready = false;
};

} // namespace

std::unique_ptr<PageImageReader> makeTesseractPageReader(const TesseractReaderOptions& options) {
    return std::make_unique<TesseractPageReader>(options);
}

} // namespace ravelune::releve
