#include "releve/ocr/GreyImage.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace ravelune::releve::ocr {

namespace {

// Rows read from the source at once: small enough that a band of a 9000-pixel-wide photo stays
// under a few megabytes, large enough that converting it is not dominated by per-call overhead.
constexpr int kBandRows = 64;

QSize scaledSize(QSize size, double scale) {
    return {std::max(1, static_cast<int>(std::lround(size.width() * scale))),
            std::max(1, static_cast<int>(std::lround(size.height() * scale)))};
}

// Area-averaging reduction of grey rows into `target`. Source rows arrive in order and each falls
// in one target row, so only one target row of sums is held at a time.
class AreaReducer {
public:
    AreaReducer(QSize sourceSize, QImage& target)
        : m_target(target), m_sums(target.width(), 0), m_counts(target.width(), 0),
          m_xOf(sourceSize.width()),
          m_yScale(static_cast<double>(target.height()) / sourceSize.height()) {
        const double xScale = static_cast<double>(target.width()) / sourceSize.width();
        for (int x = 0; x < sourceSize.width(); ++x)
            m_xOf[x] = std::min(target.width() - 1, static_cast<int>(x * xScale));
    }

    void addRow(int sourceY, const uchar* row, int width) {
        const int ty = std::min(m_target.height() - 1, static_cast<int>(sourceY * m_yScale));
        if (ty != m_row)
            flush(ty);
        for (int x = 0; x < width; ++x) {
            m_sums[m_xOf[x]] += row[x];
            ++m_counts[m_xOf[x]];
        }
    }

    void finish() { flush(m_target.height()); }

private:
    // Writes the rows up to `next` (exclusive): the one summed, and any that no source row reached
    // (white, though a reduction never skips one).
    void flush(int next) {
        for (; m_row < next; ++m_row) {
            if (m_row < 0)
                continue;
            uchar* out = m_target.scanLine(m_row);
            for (int x = 0; x < m_target.width(); ++x) {
                out[x] = m_counts[x] > 0
                             ? static_cast<uchar>((m_sums[x] + m_counts[x] / 2) / m_counts[x])
                             : 255;
                m_sums[x] = 0;
                m_counts[x] = 0;
            }
        }
    }

    QImage& m_target;
    std::vector<quint64> m_sums;
    std::vector<quint32> m_counts;
    std::vector<int> m_xOf;
    double m_yScale;
    int m_row = -1;
};

} // namespace

QImage toGreyScaled(const QImage& source, double scale) {
    if (source.isNull() || !(scale > 0))
        return {};
    const QSize target = scaledSize(source.size(), scale);
    if (scale >= 1.0) {
        // Enlarging starts from the source's own size, which is the smaller one.
        QImage grey = source.convertToFormat(QImage::Format_Grayscale8);
        return target == grey.size() ? grey : scaleGrey(grey, scale);
    }
    QImage reduced(target, QImage::Format_Grayscale8);
    if (reduced.isNull())
        return {};
    AreaReducer reducer(source.size(), reduced);
    for (int top = 0; top < source.height(); top += kBandRows) {
        const int rows = std::min(kBandRows, source.height() - top);
        const QImage band =
            source.copy(0, top, source.width(), rows).convertToFormat(QImage::Format_Grayscale8);
        if (band.isNull())
            return {};
        for (int y = 0; y < rows; ++y)
            reducer.addRow(top + y, band.constScanLine(y), band.width());
    }
    reducer.finish();
    return reduced;
}

QImage scaleGrey(const QImage& grey, double scale) {
    const QSize target = scaledSize(grey.size(), scale);
    if (target == grey.size())
        return grey;
    return grey.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_Grayscale8);
}

QImage warpGrey(const QImage& grey, const QTransform& sourceToTarget, QSize targetSize,
                uchar outside) {
    bool invertible = false;
    const QTransform back = sourceToTarget.inverted(&invertible);
    QImage out(targetSize, QImage::Format_Grayscale8);
    if (!invertible || out.isNull() || grey.isNull())
        return {};
    const int w = grey.width();
    const int h = grey.height();
    const qsizetype stride = grey.bytesPerLine();
    const uchar* src = grey.constBits();
    for (int y = 0; y < targetSize.height(); ++y) {
        uchar* row = out.scanLine(y);
        for (int x = 0; x < targetSize.width(); ++x) {
            // Pixel centres: a pixel (x, y) covers [x, x+1); its centre is x + 0.5.
            const double tx = x + 0.5;
            const double ty = y + 0.5;
            double sx = back.m11() * tx + back.m21() * ty + back.m31();
            double sy = back.m12() * tx + back.m22() * ty + back.m32();
            const double sw = back.m13() * tx + back.m23() * ty + back.m33();
            if (sw != 1.0) {
                if (std::abs(sw) < 1e-12) {
                    row[x] = outside;
                    continue;
                }
                sx /= sw;
                sy /= sw;
            }
            sx -= 0.5;
            sy -= 0.5;
            if (!(sx > -1.0 && sy > -1.0 && sx < w && sy < h)) {
                row[x] = outside;
                continue;
            }
            const int x0 = static_cast<int>(std::floor(sx));
            const int y0 = static_cast<int>(std::floor(sy));
            const double fx = sx - x0;
            const double fy = sy - y0;
            auto at = [&](int px, int py) -> double {
                if (px < 0 || py < 0 || px >= w || py >= h)
                    return outside;
                return src[py * stride + px];
            };
            const double top = at(x0, y0) * (1 - fx) + at(x0 + 1, y0) * fx;
            const double bottom = at(x0, y0 + 1) * (1 - fx) + at(x0 + 1, y0 + 1) * fx;
            row[x] = static_cast<uchar>(std::lround(top * (1 - fy) + bottom * fy));
        }
    }
    return out;
}

} // namespace ravelune::releve::ocr
