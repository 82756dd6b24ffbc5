/*
 * Turns a clean page rendering into an imitation scan or phone photo and hands back the transform
 * it was painted with, so that positions known on the rendering can be carried onto the degraded
 * picture. Both routes draw the rendering through that transform onto a filled background, paint
 * the dark band or shadow in plain picture coordinates, and add the grain last. Each call seeds
 * its own generator, so one build gives the same picture again for the same arguments.
 */
#include "Degrade.h"

#include "releve/ocr/PageQuad.h"

#include <QPainter>
#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <random>

namespace ravelune::releve::ocrcheck {

namespace {

// Works in place on one byte per pixel, so callers pass Format_Grayscale8. The clamp comes before
// the cast: 250 with a grain of 12 stays at 255 instead of leaving the range of a byte.
void addNoise(QImage& grey, double sigma, std::mt19937& random) {
    // normal_distribution requires a positive deviation, so zero means no grain at all.
    if (sigma <= 0)
        return;
    std::normal_distribution<double> grain(0, sigma);
    for (int y = 0; y < grey.height(); ++y) {
        uchar* row = grey.scanLine(y);
        for (int x = 0; x < grey.width(); ++x)
            row[x] = static_cast<uchar>(std::clamp(row[x] + grain(random), 0.0, 255.0));
    }
}

} // namespace

Degraded scanOf(const QImage& rendering, const ScanDefects& defects, std::uint32_t seed) {
    std::mt19937 random(seed);
    const QSize size = rendering.size();
    const double cx = size.width() / 2.0;
    const double cy = size.height() / 2.0;
    // Qt applies the left factor first: the centre goes to the origin, the page turns, the centre
    // comes back. The canvas keeps the rendering's size, so corners turned past its edge are cut
    // off.
    const QTransform turn = QTransform::fromTranslate(-cx, -cy) *
                            QTransform().rotate(defects.rotationDegrees) *
                            QTransform::fromTranslate(cx, cy);
    QImage out(size, QImage::Format_Grayscale8);
    out.fill(255);
    {
        QPainter painter(&out);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setTransform(turn);
        painter.drawImage(0, 0, rendering);
        if (defects.darkMargin) {
            // Without the reset the band would tilt with the page; it belongs to the picture's
            // left edge. A picture 1654 pixels wide gets a band of 41.
            painter.resetTransform();
            painter.fillRect(QRect(0, 0, size.width() / 40, size.height()), QColor(30, 30, 30));
        }
    }
    addNoise(out, defects.noiseSigma, random);
    return {out, turn};
}

Degraded photoOf(const QImage& rendering, int photoWidth, std::uint32_t seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> jitter(0.02, 0.09);
    const int photoHeight = photoWidth * 4 / 3;
    const double w = photoWidth;
    const double h = photoHeight;
    // The sheet seen from above a little off-centre: each corner moved inwards by its own amount.
    const QPolygonF sheet{QPointF(w * jitter(random), h * jitter(random)),
                          QPointF(w * (1 - jitter(random)), h * jitter(random)),
                          QPointF(w * (1 - jitter(random)), h * (1 - jitter(random))),
                          QPointF(w * jitter(random), h * (1 - jitter(random)))};
    const QPolygonF page = ocr::cornersOf(QSizeF(rendering.size()));
    QTransform toPhoto;
    // quadToQuad pairs corners by index, so both polygons must run top-left, top-right,
    // bottom-right, bottom-left.
    QTransform::quadToQuad(page, sheet, toPhoto);
    QImage out(photoWidth, photoHeight, QImage::Format_RGB32);
    out.fill(QColor(92, 78, 64)); // a wooden desk
    {
        QPainter painter(&out);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setTransform(toPhoto);
        painter.drawImage(0, 0, rendering);
        painter.resetTransform();
        // A shadow from the top-left (the phone and the hand holding it).
        QLinearGradient shadow(QPointF(0, 0), QPointF(w * 0.7, h * 0.6));
        shadow.setColorAt(0, QColor(0, 0, 0, 120));
        shadow.setColorAt(1, QColor(0, 0, 0, 0));
        painter.fillRect(out.rect(), shadow);
    }
    // The grain needs single grey bytes; going back to RGB32 afterwards leaves three equal
    // channels.
    QImage grey = out.convertToFormat(QImage::Format_Grayscale8);
    addNoise(grey, 6, random);
    return {grey.convertToFormat(QImage::Format_RGB32), toPhoto};
}

} // namespace ravelune::releve::ocrcheck
