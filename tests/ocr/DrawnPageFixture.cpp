/*
 * Makes grey test pages whose text and word positions are known, and spoils them as a scan or
 * photo would. drawPage records each word's box in points while drawing it, and turned moves
 * picture and boxes by the same turn, so the two stay in step. addNoise and shadowed change only
 * grey values, so boxes stay valid after them. The pixel loops read one byte per pixel and need
 * Format_Grayscale8.
 */
#include "DrawnPageFixture.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <random>

using ravelune::releve::Word;

DrawnPage drawPage(const QStringList& lines, double dpi, QSizeF pagePoints, double fontPoints) {
    DrawnPage page;
    // A point is 1/72 inch: at 300 dpi a pixel is 0.24 points and a page of 595 × 842 points
    // becomes 2479 × 3508 pixels.
    page.pointsPerPixel = 72.0 / dpi;
    const double pixelsPerPoint = dpi / 72.0;
    page.image = QImage(static_cast<int>(std::lround(pagePoints.width() * pixelsPerPoint)),
                        static_cast<int>(std::lround(pagePoints.height() * pixelsPerPoint)),
                        QImage::Format_Grayscale8);
    page.image.fill(255);
    QFont font(QStringLiteral("DejaVu Sans"));
    // Set in pixels so that the size follows `dpi` and not the screen: 11 points at 300 dpi give
    // 46. Qt rejects a pixel size below 1.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(fontPoints * pixelsPerPoint))));
    font.setHintingPreference(QFont::PreferNoHinting);
    QPainter painter(&page.image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font);
    painter.setPen(Qt::black);
    const QFontMetricsF metrics(font);
    const double left = 50 * pixelsPerPoint;
    double baseline = 70 * pixelsPerPoint;
    for (const QString& line : lines) {
        double x = left;
        for (const QString& text : line.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            painter.drawText(QPointF(x, baseline), text);
            // The box hugs the ink, so its height depends on the letters of the word. The metrics
            // measure from the text's origin, hence the move to where it was drawn.
            const QRectF ink = metrics.tightBoundingRect(text).translated(x, baseline);
            page.words.push_back(
                {text,
                 QRectF(ink.topLeft() * page.pointsPerPixel, ink.size() * page.pointsPerPixel),
                 1.0});
            x += metrics.horizontalAdvance(text + QLatin1Char(' '));
        }
        baseline += fontPoints * 2.2 * pixelsPerPoint;
    }
    return page;
}

QStringList statementLines() {
    return {QStringLiteral("RELEVÉ D'INFORMATIONS automobile"),
            QStringLiteral("Souscripteur : Madame Claire LEROUXEL"),
            QStringLiteral("Date de naissance : 06/11/1960"),
            QStringLiteral("Immatriculation : AB-123-CD"),
            QStringLiteral("Date de souscription : 12/04/2022"),
            QStringLiteral("Coefficient applicable : 0,68"),
            QStringLiteral("Sinistre du 17/12/2019 responsable à 50 %"),
            QStringLiteral("Ancienne plaque 1234 AB 75"),
            QStringLiteral("Bonus de 32 % depuis 7 ans"),
            QStringLiteral("Fait à Niort, le 20/06/2024")};
}

DrawnPage turned(const DrawnPage& page, double degrees) {
    DrawnPage out;
    out.pointsPerPixel = page.pointsPerPixel;
    // The size is kept, so whatever turns past an edge is lost.
    out.image = QImage(page.image.size(), QImage::Format_Grayscale8);
    out.image.fill(255);
    const double cx = page.image.width() / 2.0;
    const double cy = page.image.height() / 2.0;
    // Qt applies the leftmost factor first: the centre goes to the origin, the page turns, the
    // centre goes back.
    const QTransform turn = QTransform::fromTranslate(-cx, -cy) * QTransform().rotate(degrees) *
                            QTransform::fromTranslate(cx, cy);
    {
        QPainter painter(&out.image);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setTransform(turn);
        painter.drawImage(0, 0, page.image);
    }
    const double ppp = page.pointsPerPixel;
    // The same turn for boxes in points: to pixels, turn, back to points. Each box becomes the
    // upright rectangle around its turned corners, so it is larger than the turned word.
    const QTransform inPoints =
        QTransform::fromScale(1 / ppp, 1 / ppp) * turn * QTransform::fromScale(ppp, ppp);
    for (const Word& word : page.words)
        out.words.push_back({word.text, inPoints.map(QPolygonF(word.box)).boundingRect(), 1.0});
    return out;
}

void addNoise(QImage& grey, double sigma, std::uint32_t seed) {
    std::mt19937 random(seed);
    std::normal_distribution<double> grain(0, sigma);
    for (int y = 0; y < grey.height(); ++y) {
        uchar* row = grey.scanLine(y);
        for (int x = 0; x < grey.width(); ++x)
            row[x] = static_cast<uchar>(std::clamp(row[x] + grain(random), 0.0, 255.0));
    }
}

QImage shadowed(const QImage& grey, double darkest) {
    QImage out = grey.copy();
    const double span = grey.width() + grey.height();
    for (int y = 0; y < out.height(); ++y) {
        uchar* row = out.scanLine(y);
        for (int x = 0; x < out.width(); ++x) {
            // With `darkest` at 0.45, white falls from 255 to 185 halfway along the diagonal and
            // to about 115 in the last corner.
            const double light = 1.0 - (1.0 - darkest) * (x + y) / span;
            row[x] = static_cast<uchar>(std::lround(row[x] * light));
        }
    }
    return out;
}

double inkShare(const QImage& grey, int level) {
    qint64 ink = 0;
    for (int y = 0; y < grey.height(); ++y) {
        const uchar* row = grey.constScanLine(y);
        for (int x = 0; x < grey.width(); ++x)
            ink += row[x] < level;
    }
    // The width becomes a double before the product, so a large picture cannot overflow an int.
    // The picture must have pixels.
    return static_cast<double>(ink) / (static_cast<double>(grey.width()) * grey.height());
}
