#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace ravelune::releve::ocr {

// Limits on decoding a picture brought by a client, which is untrusted: a 50-megapixel photo is
// decoded already reduced (JPEG reads at a fraction of its size) and a format that can only be
// decoded whole is refused past what the reading process can hold beside the recogniser.
struct PageImageLimits {
    // The recogniser never works on more (see CleanupOptions::maxWorkingPixels); decoding more
    // would only be thrown away.
    qint64 maxDecodedPixels = 16'000'000;
    // What one decoding may allocate, for a format without reduced decoding.
    int maxAllocationMegabytes = 100;
};

// Decodes the picture of a page from a file (or its bytes), turned upright as the camera's
// orientation tag says; a null image and a French `error` when it cannot be read or is too large.
QImage loadPageImage(const QString& path, QString& error, const PageImageLimits& limits = {});
QImage loadPageImage(const QByteArray& bytes, QString& error, const PageImageLimits& limits = {});

// Points per pixel of a decoded picture: its own resolution when it states a plausible one (a
// scanner's 150 to 600 dpi), else the picture is taken for a photo of an A4 sheet filling its
// width.
double pointsPerPixelOf(const QImage& image);

} // namespace ravelune::releve::ocr
