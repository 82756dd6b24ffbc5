// Reading the picture of a scanned statement page: cleanup (reduction, flattening, deskew,
// margins) and French recognition of an A4 page drawn at 300 dpi, turned 1.5° and grainy, and of
// the same page photographed (perspective, shadow) in a 12-megapixel photo.
// Budget: at most 4 s per page on one core (the reader keeps the recogniser on one), and the
// reading process under 300 MB (printed as peak_MB).
#include "releve/ocr/PageQuad.h"
#include "releve/ocr/TesseractPageReader.h"

#include <QFont>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <random>
#include <sys/resource.h>

using namespace ravelune::releve;

namespace {

constexpr double kDpi = 300;

QImage drawnStatement() {
    // Pixels per point, 300 / 72 = 4.17: the A4 page of 595 by 842 points becomes 2479 by 3508
    // pixels, and positions below are written in points.
    const double scale = kDpi / 72.0;
    QImage page(static_cast<int>(595 * scale), static_cast<int>(842 * scale), QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    QFont font(QStringLiteral("DejaVu Sans"));
    // Set in pixels, 41 for 10 points, so that the text size follows the page's scale and not the
    // resolution Qt assumes for the image.
    font.setPixelSize(static_cast<int>(10 * scale));
    painter.setFont(font);
    const QStringList lines{
        QStringLiteral("RELEVÉ D'INFORMATIONS — Assurance automobile, établi le 20/06/2024"),
        QStringLiteral("Souscripteur : Mme LEROUXEL Claire, née le 06/11/1960"),
        QStringLiteral("Contrat AU-2017-0137255 souscrit le 01/06/2017, échéance 01/06"),
        QStringLiteral(
            "Véhicule Peugeot 307 immatriculé KN-096-GJ, 1re mise en circulation 22/06/2009"),
        QStringLiteral(
            "Coefficient applicable à l'échéance du 01/06/2024 : 0,50 (bonus 50 % depuis 7 ans)"),
        QStringLiteral("17/12/2019   Accrochage – dégâts matériels   Responsable   100 %")};
    double y = 60 * scale;
    // The height is tested only between blocks. Six lines of 16 points make 96, so blocks start at
    // 60, 156 and so on up to 732; the last line falls at 812, still on the page, and 48 lines are
    // drawn.
    for (int block = 0; y < 800 * scale; ++block)
        for (const QString& line : lines) {
            painter.drawText(QPointF(40 * scale, y), line);
            y += 16 * scale;
        }
    return page;
}

QImage scanned(const QImage& page) {
    QImage out(page.size(), QImage::Format_Grayscale8);
    // The turned page leaves thin wedges uncovered at the corners; they stay white like the paper.
    out.fill(255);
    QPainter painter(&out);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The two translations around the rotation turn the page about its centre; without them it
    // would turn about its top left corner and shift out of the image.
    painter.translate(out.width() / 2.0, out.height() / 2.0);
    painter.rotate(1.5);
    painter.translate(-out.width() / 2.0, -out.height() / 2.0);
    painter.drawImage(0, 0, page);
    // Painting must be over before the loop below writes to the pixels directly.
    painter.end();
    // The constant seed gives the same grain at every run, so that timings compare the same
    // picture.
    std::mt19937 random(3);
    std::normal_distribution<double> grain(0, 14);
    for (int row = 0; row < out.height(); ++row) {
        uchar* line = out.scanLine(row);
        // Clamped before the cast, since a sum outside 0 to 255 does not fit a byte: white paper
        // at 255 with a grain of +10 stays 255, with -10 it becomes 245.
        for (int x = 0; x < out.width(); ++x)
            line[x] = static_cast<uchar>(std::clamp(line[x] + grain(random), 0.0, 255.0));
    }
    return out;
}

QImage photographed(const QImage& page) {
    const QSize size(3000, 4000);
    QImage photo(size, QImage::Format_RGB32);
    photo.fill(QColor(92, 78, 64));
    // Corners are paired by position with those of cornersOf, so both must keep the same order.
    // The top edge spans 2540 pixels and the bottom one 2720, which gives the perspective.
    const QPolygonF sheet{QPointF(240, 200), QPointF(2780, 320), QPointF(2850, 3820),
                          QPointF(130, 3700)};
    QTransform toPhoto;
    QTransform::quadToQuad(ocr::cornersOf(QSizeF(page.size())), sheet, toPhoto);
    QPainter painter(&photo);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setTransform(toPhoto);
    painter.drawImage(0, 0, page);
    // The shadow is laid in photo coordinates over the background too, not only over the sheet.
    painter.resetTransform();
    // Darkest at the top left, with an alpha of 110 out of 255, and fading to nothing; past the
    // end point the gradient stays transparent.
    QLinearGradient shadow(QPointF(0, 0), QPointF(2100, 2400));
    shadow.setColorAt(0, QColor(0, 0, 0, 110));
    shadow.setColorAt(1, QColor(0, 0, 0, 0));
    painter.fillRect(photo.rect(), shadow);
    return photo;
}

void readPage(benchmark::State& state, const QImage& image, double pointsPerPixel) {
    // Created once, outside the timed loop, and reused for every page.
    auto reader = makeTesseractPageReader();
    size_t words = 0;
    for (auto _ : state) {
        Page page;
        QString error;
        if (!reader->read(image, pointsPerPixel, 1, page, error))
            state.SkipWithError(qPrintable(error));
        words = page.words.size();
        benchmark::DoNotOptimize(page);
    }
    // On Linux ru_maxrss is in kilobytes and is the peak of the whole process so far: it includes
    // drawing the test pictures, and a later benchmark never reports less than an earlier one.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["words"] = static_cast<double>(words);
    state.counters["peak_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_readScannedPage(benchmark::State& state) {
    // Static, so the page is drawn once, before timing starts, even if the library calls this
    // function again.
    static const QImage scan = scanned(drawnStatement());
    readPage(state, scan, 72.0 / kDpi);
}
BENCHMARK(BM_readScannedPage)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_readPhotographedPage(benchmark::State& state) {
    static const QImage photo = photographed(drawnStatement());
    // Takes the photo's width as that of an A4 page: 595 / 3000, about 0.2 point per pixel,
    // against 0.24 for the scan.
    readPage(state, photo, 595.0 / photo.width());
}
BENCHMARK(BM_readPhotographedPage)->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Must exist before the benchmarks run, since drawing text with QFont needs a QGuiApplication.
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
