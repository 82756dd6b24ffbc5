#include "releve/ocr/PageCleanup.h"

#include "releve/ocr/Binarise.h"
#include "releve/ocr/GreyImage.h"
#include "releve/ocr/Illumination.h"
#include "releve/ocr/Margins.h"
#include "releve/ocr/PageQuad.h"
#include "releve/ocr/Skew.h"

#include <QPolygonF>
#include <algorithm>
#include <cmath>

namespace ravelune::releve::ocr {

namespace {

// Below a tenth of a degree a line of a page drifts by less than a pixel per 600: not worth a
// resampling.
constexpr double kMinSkew = 0.1;
// Median mark heights outside this band are brought to its near end (see medianGlyphHeight).
constexpr double kSmallestGlyph = 14;
constexpr double kSmallGlyphTarget = 20;
constexpr double kLargestGlyph = 50;
constexpr double kLargeGlyphTarget = 30;
// What a photo shows around the sheet's outline is kept within this share of the sheet's size: the
// outline is the paper's brightness, and a dark band printed along the sheet's edge (a banner with
// the insurer's name) lies outside it.
constexpr double kPhotoMargin = 0.12;
// A fifteenth of an inch of paper around the page.
constexpr double kBorderPerInch = 15;

QImage withBorder(const QImage& grey, int border, uchar paper) {
    QImage out(grey.width() + 2 * border, grey.height() + 2 * border, QImage::Format_Grayscale8);
    if (out.isNull())
        return {};
    out.fill(paper);
    for (int y = 0; y < grey.height(); ++y)
        std::copy_n(grey.constScanLine(y), grey.width(), out.scanLine(y + border) + border);
    return out;
}

double initialScale(QSize size, double sourceDpi, const CleanupOptions& options) {
    double scale = std::min(options.maxUpscale, options.workingDpi / sourceDpi);
    const double pixels = static_cast<double>(size.width()) * size.height();
    const double limit = static_cast<double>(options.maxWorkingPixels);
    if (pixels * scale * scale > limit)
        scale = std::sqrt(limit / pixels);
    return scale;
}

QTransform scaling(QSize from, QSize to) {
    return QTransform::fromScale(static_cast<double>(to.width()) / from.width(),
                                 static_cast<double>(to.height()) / from.height());
}

QTransform rotationAbout(QSize size, double degrees) {
    const double cx = size.width() / 2.0;
    const double cy = size.height() / 2.0;
    // Row-vector order: move the centre to the origin, turn, move back.
    return QTransform::fromTranslate(-cx, -cy) * QTransform().rotate(degrees) *
           QTransform::fromTranslate(cx, cy);
}

// A photographed sheet warped upright onto a canvas of its own size, with what lay around it cut
// away; false, and the picture left as it is, when no sheet stands out in it.
bool setSheetUpright(QImage& grey, QTransform& transform) {
    const auto quad = findPageQuad(grey);
    if (!quad)
        return false;
    const QSize upright = uprightSize(*quad);
    if (upright.width() <= 16 || upright.height() <= 16)
        return false;
    const int margin = static_cast<int>(kPhotoMargin * std::max(upright.width(), upright.height()));
    QPolygonF target = cornersOf(QSizeF(upright));
    target.translate(margin, margin);
    QTransform toUpright;
    if (!QTransform::quadToQuad(*quad, target, toUpright))
        return false;
    QImage warped = warpGrey(grey, toUpright,
                             QSize(upright.width() + 2 * margin, upright.height() + 2 * margin), 0);
    if (warped.isNull())
        return false;
    // The table around the sheet is cut while it is still darker than the paper everywhere: the
    // flattening would lighten it where it is far from the sheet.
    const QRect inside = withoutDarkMargins(warped, otsuLevel(warped), margin);
    grey = warped.copy(inside);
    transform = transform * toUpright * QTransform::fromTranslate(-inside.x(), -inside.y());
    return true;
}

} // namespace

CleanPage cleanPage(const QImage& source, double pointsPerPixel, const CleanupOptions& options) {
    CleanPage page;
    if (source.isNull() || !(pointsPerPixel > 0))
        return page;
    const double sourceDpi = 72.0 / pointsPerPixel;
    const double scale = initialScale(source.size(), sourceDpi, options);
    QImage grey = toGreyScaled(source, scale);
    if (grey.isNull())
        return page;
    QTransform transform = scaling(source.size(), grey.size());
    page.dpi = sourceDpi * scale;

    if (options.perspective && setSheetUpright(grey, transform))
        page.perspectiveCorrected = true;

    if (options.flatten) {
        QImage flat = flattenIllumination(grey);
        if (flat.isNull())
            return {};
        grey = std::move(flat);
    }
    QImage binary = binarise(grey, otsuLevel(grey));

    if (options.deskew) {
        if (const auto skew = findSkewDegrees(binary); skew && std::abs(*skew) >= kMinSkew) {
            const QTransform turn = rotationAbout(grey.size(), *skew);
            QImage turned = warpGrey(grey, turn, grey.size());
            if (!turned.isNull()) {
                grey = std::move(turned);
                binary = binarise(grey, otsuLevel(grey));
                transform = transform * turn;
                page.skewDegrees = *skew;
            }
        }
    }

    if (options.fitTextSize) {
        const double height = medianGlyphHeight(binary);
        double factor = 1;
        if (height > 0 && height < kSmallestGlyph)
            factor = kSmallGlyphTarget / height;
        else if (height > kLargestGlyph)
            factor = kLargeGlyphTarget / height;
        const double pixels = static_cast<double>(grey.width()) * grey.height();
        factor = std::min(factor, std::sqrt(options.maxWorkingPixels / pixels));
        if (std::abs(factor - 1) > 0.05) {
            QImage resized = scaleGrey(grey, factor);
            if (!resized.isNull()) {
                transform = transform * scaling(grey.size(), resized.size());
                grey = std::move(resized);
                binary = binarise(grey, otsuLevel(grey));
                page.dpi *= factor;
            }
        }
    }

    if (options.cropMargins) {
        const QRect inside = withoutDarkMargins(grey, otsuLevel(grey));
        if (inside != binary.rect() && !inside.isEmpty()) {
            grey = grey.copy(inside);
            binary = binary.copy(inside);
            transform = transform * QTransform::fromTranslate(-inside.x(), -inside.y());
        }
    }

    // The recogniser misses a line that touches the picture's edge: the page gets a border of
    // paper.
    const int border = std::max(8, static_cast<int>(page.dpi / kBorderPerInch));
    page.grey = withBorder(grey, border, 255);
    page.binary = withBorder(binary, border, 255);
    transform = transform * QTransform::fromTranslate(border, border);
    if (page.grey.isNull() || page.binary.isNull())
        return {};
    page.fromSource = transform;
    return page;
}

} // namespace ravelune::releve::ocr
