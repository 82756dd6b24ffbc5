// Development tool, not installed: prints the words read from a picture, or measures the reader
// against the text layer of PDFs rendered as scans or photos.
//   ravelune-ocr-check words IMAGE|PDF [--dpi N] [--upright] [--lines]   (the picture's own
//                      resolution, a PDF at 300; the words on the page set upright; the lines the
//                      layout stage makes of them)
//   ravelune-ocr-check clean IMAGE OUT.png [--dpi N]   (the page as the recogniser is given it)
//   ravelune-ocr-check measure [--dpi N] [--rotate DEG] [--noise SIGMA] [--margin] [--photo WIDTH]
//                              [--psm N] [--no-flatten|--no-deskew|--no-perspective|--no-fit|
//                              --no-crop|--no-tidy|--no-reread|--no-leaders] [--misses] [--save
//                              DIR] PDF...
// The reader keeps the recogniser on one core, as the budget is.
#include "Degrade.h"
#include "Matching.h"
#include "releve/Layout.h"
#include "releve/ocr/PageCleanup.h"
#include "releve/ocr/PageImageFile.h"
#include "releve/ocr/TesseractPageReader.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QStringList>
#include <cstdio>
#include <poppler-qt6.h>
#include <sys/resource.h>

using namespace ravelune::releve;

namespace {

// What the command line sets. The default dpi serves measure's scans; a photoWidth of 0 means
// scans and not photos, and an empty saveFolder means the degraded pictures are not kept.
struct Settings {
    double dpi = 200;
    ocrcheck::ScanDefects defects;
    int photoWidth = 0;
    bool misses = false;
    bool lines = false;
    QString saveFolder;
    TesseractReaderOptions reader;
    QStringList files;
};

void print(const QString& line) {
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    // Flushing after each line shows progress during a long run even when the output goes to a
    // pipe.
    std::fflush(stdout);
}

// Linux gives ru_maxrss in kilobytes, so 307200 prints as 300. It is the highest value since the
// process started and never goes down, so it includes the tool's own rendering as well as the
// reading.
long peakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

// The pictures of a file's pages: a PDF's pages rendered at 300 dpi (a scan's page is one picture),
// a picture file read as the reading process reads a client's.
struct PagePicture {
    QImage image;
    // A point is 1/72 inch: at 300 dpi a pixel is 0.24 points.
    double pointsPerPixel = 0;
};

// The file name's ending, not its content, decides between PDF and picture. An unreadable file
// gives an empty list with the reason in error. A PDF's pages are all rendered before any is read
// and stay in memory together, which raises the peak printed at the end.
std::vector<PagePicture> picturesOf(const QString& path, double dpi, QString& error) {
    std::vector<PagePicture> pictures;
    if (path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)) {
        std::unique_ptr<Poppler::Document> document(Poppler::Document::load(path));
        if (!document) {
            error = QStringLiteral("PDF illisible");
            return pictures;
        }
        document->setRenderHint(Poppler::Document::Antialiasing);
        // Zero is the callers' way of saying that no resolution was asked for.
        const double renderDpi = dpi > 0 ? dpi : 300;
        for (int index = 0; index < document->numPages(); ++index) {
            std::unique_ptr<Poppler::Page> page(document->page(index));
            pictures.push_back({page->renderToImage(renderDpi, renderDpi), 72.0 / renderDpi});
        }
        return pictures;
    }
    QImage image = ocr::loadPageImage(path, error);
    if (!image.isNull())
        pictures.push_back({image, dpi > 0 ? 72.0 / dpi : ocr::pointsPerPixelOf(image)});
    return pictures;
}

// `dpi` 0 takes the picture's own resolution (300 for a PDF's pages).
int printWords(const QString& path, double dpi, const TesseractReaderOptions& options,
               bool asLines) {
    QString error;
    const std::vector<PagePicture> pictures = picturesOf(path, dpi, error);
    if (pictures.empty()) {
        print(QStringLiteral("erreur : ") + error);
        return 1;
    }
    // One reader serves all the pages and is made before the timer starts, so the time per page
    // leaves out the cost of making it.
    auto reader = makeTesseractPageReader(options);
    double seconds = 0;
    size_t words = 0;
    for (size_t index = 0; index < pictures.size(); ++index) {
        Page page;
        QElapsedTimer timer;
        timer.start();
        // Page numbers given to the reader start at 1. The first page that fails ends the run with
        // exit code 1, unlike measure, which goes on to the next page.
        if (!reader->read(pictures[index].image, pictures[index].pointsPerPixel,
                          static_cast<int>(index + 1), page, error)) {
            print(QStringLiteral("erreur : ") + error);
            return 1;
        }
        seconds += timer.nsecsElapsed() / 1e9;
        // Counted before the branch below, so the closing line gives words even when lines are
        // printed.
        words += page.words.size();
        print(QStringLiteral("page %1").arg(index + 1));
        if (asLines) {
            for (const Line& line : buildLines(page))
                print(QStringLiteral("%1\t%2").arg(line.box.y(), 0, 'f', 1).arg(line.folded()));
            continue;
        }
        for (const Word& word : page.words)
            print(QStringLiteral("%1\t%2 %3 %4 %5\t%6")
                      .arg(word.text)
                      .arg(word.box.x(), 0, 'f', 1)
                      .arg(word.box.y(), 0, 'f', 1)
                      .arg(word.box.width(), 0, 'f', 1)
                      .arg(word.box.height(), 0, 'f', 1)
                      .arg(word.confidence, 0, 'f', 2));
    }
    // The empty list has already returned above, so the average divides by at least one page.
    print(QStringLiteral("%1 mots, %2 pages, %3 s par page, %4 Mo au plus")
              .arg(words)
              .arg(pictures.size())
              .arg(seconds / static_cast<double>(pictures.size()), 0, 'f', 2)
              .arg(peakMegabytes()));
    return 0;
}

// Gives the text layer's words in the coordinates the reader answers in, so that compare can match
// them by position. mapRect returns the upright rectangle around the mapped box, so boxes grow on
// a turned page: one of 100 by 10 turned by 2 degrees becomes about 100.3 by 13.5.
std::vector<Word> truthWords(const Poppler::Page& page, const QTransform& toRead) {
    std::vector<Word> words;
    for (const auto& box : page.textList())
        words.push_back({box->text(), toRead.mapRect(box->boundingBox()), 1.0});
    return words;
}

// Renders, degrades, reads and scores each page against its own text layer. Files that do not open
// and pages that fail are reported and left out of the figures, and the return value is 0 all the
// same.
int measure(const Settings& settings) {
    auto reader = makeTesseractPageReader(settings.reader);
    ocrcheck::Score total;
    double seconds = 0;
    double slowest = 0;
    int pages = 0;
    // Goes up by one for each page across all the files, so pages differ in grain and corners
    // while the same files in the same order with the same options repeat exactly. Reordering the
    // files changes what each page receives.
    std::uint32_t seed = 1;
    for (const QString& path : settings.files) {
        std::unique_ptr<Poppler::Document> document(Poppler::Document::load(path));
        if (!document) {
            print(QStringLiteral("%1: illisible").arg(path));
            continue;
        }
        // As a scanner's software renders a page: smoothed, not in hard-edged pixels.
        document->setRenderHint(Poppler::Document::Antialiasing);
        document->setRenderHint(Poppler::Document::TextAntialiasing);
        ocrcheck::Score fileScore;
        for (int index = 0; index < document->numPages(); ++index) {
            std::unique_ptr<Poppler::Page> pdfPage(document->page(index));
            // Photos start from a 300 dpi rendering whatever --dpi says; their final size comes
            // from photoWidth alone.
            const double dpi = settings.photoWidth > 0 ? 300 : settings.dpi;
            const QImage rendering = pdfPage->renderToImage(dpi, dpi);
            const ocrcheck::Degraded degraded =
                settings.photoWidth > 0 ? ocrcheck::photoOf(rendering, settings.photoWidth, seed++)
                                        : ocrcheck::scanOf(rendering, settings.defects, seed++);
            // A photo's resolution is not known: the reading process takes the sheet to fill the
            // photo's width, as it would for a photo brought by a client.
            const double pointsPerPixel =
                settings.photoWidth > 0 ? pdfPage->pageSizeF().width() / degraded.image.width()
                                        : 72.0 / dpi;
            // Follows a point of the PDF through the same steps as the picture: points to
            // rendering pixels, then to degraded pixels, then back to points at the scale the
            // reader is told. For an unturned scan at 200 dpi, 72 points become 200 pixels, and
            // 200 times 0.36 is 72 again. If pointsPerPixel here differed from the one passed to
            // read, the true boxes would drift away from the read ones.
            const QTransform toRead = QTransform::fromScale(dpi / 72.0, dpi / 72.0) *
                                      degraded.fromRendering *
                                      QTransform::fromScale(pointsPerPixel, pointsPerPixel);
            // Saved before reading, so a page the reader fails on can still be looked at. Page 2
            // of rapport.pdf becomes rapport-2.png.
            if (!settings.saveFolder.isEmpty())
                degraded.image.save(QDir(settings.saveFolder)
                                        .filePath(QStringLiteral("%1-%2.png")
                                                      .arg(QFileInfo(path).baseName())
                                                      .arg(index + 1)));
            Page page;
            QString error;
            QElapsedTimer timer;
            // Only the reading is timed; rendering, degrading and saving come before.
            timer.start();
            if (!reader->read(degraded.image, pointsPerPixel, index + 1, page, error)) {
                print(QStringLiteral("%1 p%2: erreur : %3").arg(path).arg(index + 1).arg(error));
                // Neither the time nor the true words of a failed page are counted, so the rates
                // speak only of pages that were read.
                continue;
            }
            const double elapsed = timer.nsecsElapsed() / 1e9;
            seconds += elapsed;
            slowest = std::max(slowest, elapsed);
            ++pages;
            std::vector<std::pair<QString, QString>> misses;
            // The null pointer spares compare from gathering misses nobody will print.
            fileScore.add(ocrcheck::compare(truthWords(*pdfPage, toRead), page.words,
                                            settings.misses ? &misses : nullptr));
            for (const auto& [expected, got] : misses)
                print(QStringLiteral("  manqué « %1 » lu « %2 »").arg(expected, got));
        }
        print(QStringLiteral("%1: mots %2/%3 (%4 %), chiffres %5 %, CER %6 %")
                  .arg(QFileInfo(path).fileName())
                  .arg(fileScore.found)
                  .arg(fileScore.trueWords)
                  .arg(100 * fileScore.recall(), 0, 'f', 1)
                  .arg(100 * fileScore.numericRecall(), 0, 'f', 1)
                  .arg(100 * fileScore.characterErrorRate(), 0, 'f', 2));
        // Adding counts, not percentages, gives each word the same weight: 90 of 100 in one file
        // and 1 of 2 in another make 91 of 102, or 89.2 %, not the 70 % an average of the two
        // rates would give.
        total.add(fileScore);
    }
    print(QStringLiteral("TOTAL pages %1: mots %2 %, chiffres %3 %, CER %4 %, %5 s/page "
                         "(max %6 s), %7 Mo au plus")
              .arg(pages)
              .arg(100 * total.recall(), 0, 'f', 1)
              .arg(100 * total.numericRecall(), 0, 'f', 1)
              .arg(100 * total.characterErrorRate(), 0, 'f', 2)
              .arg(pages ? seconds / pages : 0, 0, 'f', 2)
              .arg(slowest, 0, 'f', 2)
              .arg(peakMegabytes()));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // Lets the tool run without a display. It must come before QGuiApplication, which picks its
    // platform plugin when constructed; a value already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    // Kept apart because settings.dpi has a default of its own, while words needs to know whether
    // a resolution was really asked for.
    const bool dpiGiven = args.contains(QStringLiteral("--dpi"));
    Settings settings;
    // args[0] is the subcommand, so options start at 1. Whatever matches no option falls through
    // to the list of files, so a new option needs its branch before that last else.
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        // Moves i past the value so that the loop does not take it for a file. In --rotate 1.5, i
        // goes from 1 to 2 and the loop resumes at 3. A missing or non-numeric value gives 0,
        // because value() returns an empty string past the end.
        auto next = [&] { return args.value(++i).toDouble(); };
        if (a == QLatin1String("--dpi"))
            settings.dpi = next();
        else if (a == QLatin1String("--rotate"))
            settings.defects.rotationDegrees = next();
        else if (a == QLatin1String("--noise"))
            settings.defects.noiseSigma = next();
        else if (a == QLatin1String("--margin"))
            settings.defects.darkMargin = true;
        else if (a == QLatin1String("--photo"))
            settings.photoWidth = static_cast<int>(next());
        else if (a == QLatin1String("--psm"))
            settings.reader.pageSegmentation = static_cast<int>(next());
        else if (a == QLatin1String("--working-dpi"))
            settings.reader.cleanup.workingDpi = next();
        else if (a == QLatin1String("--no-flatten"))
            settings.reader.cleanup.flatten = false;
        else if (a == QLatin1String("--no-deskew"))
            settings.reader.cleanup.deskew = false;
        else if (a == QLatin1String("--no-perspective"))
            settings.reader.cleanup.perspective = false;
        else if (a == QLatin1String("--no-fit"))
            settings.reader.cleanup.fitTextSize = false;
        else if (a == QLatin1String("--no-leaders"))
            settings.reader.cleanup.eraseLeaders = false;
        else if (a == QLatin1String("--no-reread"))
            settings.reader.rereadFigures = false;
        else if (a == QLatin1String("--no-tidy"))
            settings.reader.tidyWords = false;
        else if (a == QLatin1String("--no-crop"))
            settings.reader.cleanup.cropMargins = false;
        else if (a == QLatin1String("--upright"))
            settings.reader.frame = RecognisedBoxFrame::Upright;
        else if (a == QLatin1String("--lines"))
            settings.lines = true;
        else if (a == QLatin1String("--no-gaps"))
            settings.reader.splitAtGlyphGaps = false;
        else if (a == QLatin1String("--misses"))
            settings.misses = true;
        else if (a == QLatin1String("--save"))
            settings.saveFolder = args.value(++i);
        else
            settings.files << a;
    }
    // Reads only the first file named. With none, control falls through to the usage message.
    if (args.size() >= 2 && args[0] == QLatin1String("words") && !settings.files.isEmpty())
        return printWords(settings.files.front(), dpiGiven ? settings.dpi : 0, settings.reader,
                          settings.lines);
    // The two paths are taken by position, straight after the subcommand, and of the options only
    // --dpi has an effect here.
    if (args.size() >= 3 && args[0] == QLatin1String("clean")) {
        // indexOf gives -1 when the option is absent, and position 0 holds the subcommand, so a
        // position above 0 means it was given. Otherwise the picture is taken to be at 300 dpi.
        const int dpiAt = static_cast<int>(args.indexOf(QStringLiteral("--dpi")));
        const QImage image = QImageReader(args[1]).read();
        const double dpi = dpiAt > 0 ? args.value(dpiAt + 1).toDouble() : 300;
        const ocr::CleanPage clean = ocr::cleanPage(image, 72.0 / dpi);
        print(QStringLiteral("pente %1°, perspective %2, %3 dpi")
                  .arg(clean.skewDegrees)
                  .arg(clean.perspectiveCorrected ? QStringLiteral("corrigée")
                                                  : QStringLiteral("non"))
                  .arg(clean.dpi));
        return clean.grey.save(args[2]) ? 0 : 1;
    }
    if (args.isEmpty() || args[0] != QLatin1String("measure")) {
        print(QStringLiteral("usage : ravelune-ocr-check words IMAGE | measure [options] PDF…"));
        // Exit code 2 marks a wrong command line, apart from the 1 returned when reading or saving
        // fails.
        return 2;
    }
    return measure(settings);
}
