/*
 * Decodes a page picture from a path or from bytes through one shared routine, and derives its
 * scale in points per pixel. The size is read from the header first, so that a reduction can be
 * chosen before any pixel is decoded. The stated resolution is then corrected for that reduction,
 * since the scale is worked out from it.
 */
#include "releve/ocr/PageImageFile.h"

#include <QBuffer>
#include <QImageReader>
#include <cmath>

namespace ravelune::releve::ocr {

namespace {

constexpr double kA4WidthPoints = 595.0;
constexpr double kMetresPerInch = 0.0254;
constexpr double kLowestScanDpi = 100;
constexpr double kHighestScanDpi = 1200;

QImage decode(QImageReader& reader, QString& error, const PageImageLimits& limits) {
    reader.setAutoTransform(true);
    reader.setAllocationLimit(limits.maxAllocationMegabytes);
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty()) {
        error = QStringLiteral("image illisible ou endommagée");
        return {};
    }
    const double pixels = static_cast<double>(size.width()) * size.height();
    // Four bytes per pixel at full size; used only to choose the message when decoding fails.
    const double wholeMegabytes = pixels * 4 / (1024.0 * 1024.0);
    // JPEG decodes directly at a half, a quarter or an eighth of its size (other fractions are
    // decoded whole, then reduced): the reduction asked for is one of them.
    double shrink = 1;
    // With the default limit, 50 megapixels halve once to 12.5 and stop. An eighth is the floor,
    // even if the result is still over the limit.
    while (shrink > 0.125 &&
           pixels * shrink * shrink > static_cast<double>(limits.maxDecodedPixels))
        shrink /= 2;
    if (shrink < 1)
        reader.setScaledSize(QSize(std::max(1, static_cast<int>(size.width() * shrink)),
                                   std::max(1, static_cast<int>(size.height() * shrink))));
    QImage image = reader.read();
    if (image.isNull()) {
        error = wholeMegabytes > limits.maxAllocationMegabytes
                    ? QStringLiteral("image trop grande pour être lue (%1 mégapixels)")
                          .arg(std::lround(pixels / 1e6))
                    : QStringLiteral("image illisible ou endommagée");
        return {};
    }
    // A reduced decoding keeps the file's resolution; the pixels it gave are larger.
    const QSize decoded = reader.scaledSize().isValid() ? reader.scaledSize() : size;
    if (decoded != size) {
        // A 300 dpi page decoded at half size becomes 150 dpi, so its size on paper is unchanged.
        const double ratio = static_cast<double>(decoded.width()) / size.width();
        image.setDotsPerMeterX(static_cast<int>(std::lround(image.dotsPerMeterX() * ratio)));
        image.setDotsPerMeterY(static_cast<int>(std::lround(image.dotsPerMeterY() * ratio)));
    }
    return image;
}

} // namespace

QImage loadPageImage(const QString& path, QString& error, const PageImageLimits& limits) {
    QImageReader reader(path);
    return decode(reader, error, limits);
}

QImage loadPageImage(const QByteArray& bytes, QString& error, const PageImageLimits& limits) {
    // Declared before the reader, which keeps a pointer to it, so it is destroyed after it.
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return decode(reader, error, limits);
}

double pointsPerPixelOf(const QImage& image) {
    const double dpi = image.dotsPerMeterX() * kMetresPerInch;
    if (dpi >= kLowestScanDpi && dpi <= kHighestScanDpi)
        return 72.0 / dpi;
    // A photo 2480 pixels wide gives 0.24, about 300 dpi; a null image gets 300 dpi, avoiding a
    // division by zero.
    return image.width() > 0 ? kA4WidthPoints / image.width() : 72.0 / 300;
}

} // namespace ravelune::releve::ocr
