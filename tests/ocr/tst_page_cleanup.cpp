/*
 * Checks the steps that make a scan or photo ready for recognition: levelling, removing shadows,
 * changing the scale, undoing perspective and trimming dark margins. Pages are drawn, spoiled by a
 * known amount and measured again, either after a single step or after cleanPage, which also
 * reports what it did. Results that come from resampled pixels are held to tolerances, not to
 * exact values.
 */
#include "DrawnPageFixture.h"
#include "releve/ocr/Binarise.h"
#include "releve/ocr/GreyImage.h"
#include "releve/ocr/Illumination.h"
#include "releve/ocr/Margins.h"
#include "releve/ocr/PageCleanup.h"
#include "releve/ocr/PageQuad.h"
#include "releve/ocr/Skew.h"

#include <QLineF>
#include <QPainter>
#include <QTest>

using namespace ravelune::releve::ocr;

namespace {

// Thirty lines, 24.2 points apart from a first baseline at 70, reach down to about 772 of the
// page's 842 points, so the page is full of text.
QStringList manyLines() {
    QStringList lines;
    for (int i = 0; i < 3; ++i)
        lines << statementLines();
    return lines;
}

// The sheet photographed from off-centre on a dark desk: where its corners went.
struct Photo {
    QImage image;
    QPolygonF corners;
};

Photo photographed(const QImage& sheet) {
    // The photo is a fifth larger than the sheet each way, which leaves desk on all sides. The
    // corners run clockwise from the top left, and the corner test compares them by index in that
    // order.
    const QSize size(sheet.width() * 6 / 5, sheet.height() * 6 / 5);
    const QPolygonF corners{QPointF(size.width() * 0.08, size.height() * 0.05),
                            QPointF(size.width() * 0.95, size.height() * 0.09),
                            QPointF(size.width() * 0.90, size.height() * 0.96),
                            QPointF(size.width() * 0.04, size.height() * 0.92)};
    QTransform toPhoto;
    // No such mapping exists for some quads; the null picture returned then is what the test
    // checks before anything else.
    if (!QTransform::quadToQuad(cornersOf(QSizeF(sheet.size())), corners, toPhoto))
        return {};
    // Painted in colour: QPainter draws through a perspective only onto a colour picture.
    QImage photo(size, QImage::Format_RGB32);
    photo.fill(QColor(70, 70, 70));
    QPainter painter(&photo);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setTransform(toPhoto);
    painter.drawImage(0, 0, sheet);
    painter.end();
    return {photo.convertToFormat(QImage::Format_Grayscale8), corners};
}

} // namespace

class TestPageCleanup : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void turnedPageComesBackLevel_data() {
        QTest::addColumn<double>("degrees");
        QTest::newRow("-4.5°") << -4.5;
        QTest::newRow("-2°") << -2.0;
        QTest::newRow("-0.7°") << -0.7;
        QTest::newRow("+1.3°") << 1.3;
        QTest::newRow("+3.5°") << 3.5;
    }
    void turnedPageComesBackLevel() {
        QFETCH(double, degrees);
        const DrawnPage page = turned(drawPage(manyLines(), 200), degrees);
        const QImage binary = binarise(page.image, otsuLevel(page.image));
        const auto straighten = findSkewDegrees(binary);
        QVERIFY(straighten.has_value());
        // The skew is the turn that levels the page, so its sign is opposite to the turn given: a
        // page turned by +3.5° must give about -3.5°, and the sum stays near zero.
        QVERIFY2(std::abs(*straighten + degrees) <= 0.3, qPrintable(QString::number(*straighten)));

        const CleanPage clean = cleanPage(page.image, page.pointsPerPixel);
        QVERIFY(std::abs(clean.skewDegrees + degrees) <= 0.3);
        const QImage level = binarise(clean.grey, otsuLevel(clean.grey));
        // Finding no skew is as good as finding a small one: in both cases the page counts as
        // level.
        const auto left = findSkewDegrees(level);
        QVERIFY(!left.has_value() || std::abs(*left) <= 0.3);
    }

    void levelPageIsNotTurned() {
        const DrawnPage page = drawPage(manyLines(), 300);
        const CleanPage clean = cleanPage(page.image, page.pointsPerPixel);
        // Exactly zero is asked for, so a small measured angle on a level page would fail here.
        QCOMPARE(clean.skewDegrees, 0.0);
        QVERIFY(!clean.perspectiveCorrected);
    }

    void blankPageHasNoSkew() {
        QImage blank(800, 1100, QImage::Format_Grayscale8);
        blank.fill(255);
        // Without ink there is no line to measure, so the answer is no value, not 0°.
        QVERIFY(!findSkewDegrees(blank).has_value());
    }

    void shadowedPageIsFlattened() {
        const DrawnPage page = drawPage(manyLines(), 200);
        const QImage dark = shadowed(page.image, 0.45);
        // Before: the shadowed paper falls below the split between ink and paper of the page.
        const int cleanLevel = otsuLevel(page.image);
        // Both pages are measured with the level of the unshadowed one, so the rise in dark pixels
        // comes from the shadow alone.
        QVERIFY(inkShare(dark, cleanLevel) > 2 * inkShare(page.image, cleanLevel));

        const QImage flat = flattenIllumination(dark);
        QCOMPARE(flat.size(), dark.size());
        // The paper is white again everywhere, including the darkest corner...
        const QRect corner(flat.width() - 200, flat.height() - 200, 150, 150);
        // This patch lies to the right of where the short last line ends, so it holds paper and no
        // text; a pixel below 230 there is shadow left over.
        const QImage cornerPixels = flat.copy(corner);
        QVERIFY(inkShare(cornerPixels, 230) < 0.01);
        // ...and the ink is where it was, no more and no less.
        const double inkBefore = inkShare(page.image, 128);
        // A quarter either way is allowed: an ink share of 0.04 may come back as anything between
        // 0.03 and 0.05.
        const double inkAfter = inkShare(flat, 128);
        QVERIFY2(std::abs(inkAfter - inkBefore) < 0.25 * inkBefore,
                 qPrintable(QStringLiteral("%1 %2").arg(inkBefore).arg(inkAfter)));
    }

    void evenPageIsLeftAsItIs() {
        const DrawnPage page = drawPage(manyLines(), 200);
        const QImage flat = flattenIllumination(page.image);
        // Tighter than for the shadowed page, a tenth instead of a quarter, since there is no
        // shadow to take away here.
        QVERIFY(std::abs(inkShare(flat) - inkShare(page.image)) < 0.1 * inkShare(page.image));
    }

    void smallTextIsEnlarged_data() {
        QTest::addColumn<double>("dpi");
        QTest::addColumn<double>("claimedDpi");
        // A fax-like 100 dpi page, and a page whose stated resolution is wrong (a photo's 72).
        QTest::newRow("100 dpi") << 100.0 << 100.0;
        // Drawn at 100 dpi but declared as 300, so the enlargement has to follow the measured
        // height of the letters, not the stated resolution.
        QTest::newRow("100 dpi said 300") << 100.0 << 300.0;
    }
    void smallTextIsEnlarged() {
        QFETCH(double, dpi);
        QFETCH(double, claimedDpi);
        const DrawnPage page = drawPage(manyLines(), dpi);
        // Makes sure that the text really is small to begin with: 11 points at 100 dpi is a font
        // of 15 pixels, and its letters are lower than that.
        QVERIFY(medianGlyphHeight(binarise(page.image, 128)) < 14);
        const CleanPage clean = cleanPage(page.image, 72.0 / claimedDpi);
        QVERIFY(clean.grey.width() >= 1.5 * page.image.width());
        const double height = medianGlyphHeight(clean.binary);
        QVERIFY2(height >= 16 && height <= 40, qPrintable(QString::number(height)));
        // Enlarging is part of the transform: the page's corner goes to the cleaned page's, inside
        // the border of paper added around it.
        const QPointF corner =
            clean.fromSource.map(QPointF(page.image.width(), page.image.height()));
        // The corner may lie up to 60 pixels inside the cleaned picture, but not beyond its edge.
        QVERIFY(corner.x() <= clean.grey.width() && corner.x() >= clean.grey.width() - 60);
        QVERIFY(corner.y() <= clean.grey.height() && corner.y() >= clean.grey.height() - 60);
    }

    void hugePictureIsReducedBeforeAnythingElse() {
        // 50 million pixels of a photo: the cleanup works on at most its working pixels.
        QImage huge(8160, 6120, QImage::Format_Grayscale8);
        huge.fill(255);
        const CleanupOptions options;
        // 8160 × 6120 is 49,939,200 pixels. The options are passed in explicitly so that the limit
        // checked below is the one this call worked under.
        const CleanPage clean = cleanPage(huge, 72.0 / 600, options);
        QVERIFY(!clean.grey.isNull());
        // (and the border of paper around them)
        QVERIFY(static_cast<qint64>(clean.grey.width()) * clean.grey.height() <=
                options.maxWorkingPixels * 1.05);
    }

    void reductionAveragesTheArea() {
        QImage stripes(400, 300, QImage::Format_Grayscale8);
        for (int y = 0; y < stripes.height(); ++y)
            std::fill_n(stripes.scanLine(y), stripes.width(), static_cast<uchar>(y % 2 ? 0 : 200));
        // At a quarter of the size each pixel covers four rows, two of 200 and two of 0, so
        // averaging gives 100. Picking single pixels would give 0 or 200 instead.
        const QImage reduced = toGreyScaled(stripes.convertToFormat(QImage::Format_RGB32), 0.25);
        QCOMPARE(reduced.size(), QSize(100, 75));
        QVERIFY(std::abs(reduced.pixelColor(50, 30).red() - 100) <= 2);
    }

    void photographedSheetIsFoundAndSetUpright() {
        const DrawnPage page = drawPage(manyLines(), 100);
        const Photo photo = photographed(page.image);
        QVERIFY(!photo.image.isNull());
        const auto quad = findPageQuad(photo.image);
        QVERIFY(quad.has_value());
        // The sheet is 826 pixels wide at 100 dpi and the photo 991, so a corner may be about 15
        // pixels off.
        const double tolerance = 0.015 * photo.image.width();
        for (int i = 0; i < 4; ++i)
            QVERIFY2(QLineF(quad->at(i), photo.corners.at(i)).length() < tolerance,
                     qPrintable(QStringLiteral("corner %1").arg(i)));
        // Only the proportions are compared, not the size: the sheet is 826 × 1169, a ratio of
        // about 0.707.
        const QSize upright = uprightSize(*quad);
        QVERIFY(std::abs(upright.width() / static_cast<double>(upright.height()) -
                         page.image.width() / static_cast<double>(page.image.height())) < 0.05);
        const CleanPage clean = cleanPage(photo.image, 72.0 / 100);
        QVERIFY(clean.perspectiveCorrected);
    }

    void scanIsNotWarped() {
        const DrawnPage page = drawPage(manyLines(), 100);
        QVERIFY(!findPageQuad(page.image).has_value());
        // A dark banner across the top of a turned scan breaks the paper's outline; the paper
        // still runs along the picture's edges, so it is a scan.
        QImage bannered = page.image.copy();
        // The temporary painter ends with this statement, so nothing is still painting on the
        // picture when it is used below.
        QPainter(&bannered).fillRect(QRect(0, 0, bannered.width(), bannered.height() / 10),
                                     QColor(60, 60, 60));
        // The word list stays empty because only the picture matters to findPageQuad.
        DrawnPage scan{bannered, page.pointsPerPixel, {}};
        QVERIFY(!findPageQuad(turned(scan, 1.0).image).has_value());
        QImage dark(600, 800, QImage::Format_Grayscale8);
        dark.fill(40);
        QVERIFY(!findPageQuad(dark).has_value());
    }

    void darkMarginIsCutButNotABanner() {
        QImage page(1000, 1400, QImage::Format_Grayscale8);
        page.fill(255);
        QPainter painter(&page);
        painter.fillRect(QRect(0, 0, 30, 1400), Qt::black);        // the scanner lid
        painter.fillRect(QRect(0, 1380, 1000, 20), Qt::black);     // and along the bottom
        // The banner runs up to the right edge but covers only 130 of the 1400 rows, so the right
        // side must not be cut.
        painter.fillRect(QRect(200, 100, 800, 130), Qt::darkGray); // a banner on the page
        painter.end();
        // The band left is 1400 / 100 = 14 pixels. The first clear column, 30, becomes 16, and the
        // last clear row, 1379, becomes 1393; the two sides without a margin stay at the picture's
        // edge.
        const QRect inside = withoutDarkMargins(page, 128);
        // A band of a hundredth of the longer side is left along each cut.
        QCOMPARE(inside.left(), 30 - 14);
        QCOMPARE(inside.bottom(), 1379 + 14);
        QCOMPARE(inside.top(), 0);
        QCOMPARE(inside.right(), 999);
    }

    void cleanedPageMapsBackToTheSource() {
        const DrawnPage page = turned(drawPage(manyLines(), 150), 2.0);
        const CleanPage clean = cleanPage(page.image, page.pointsPerPixel);
        bool invertible = false;
        // fromSource leads from the given picture to the cleaned one. Its inverse is what places
        // something found on the cleaned page back on the source, so it has to exist even after a
        // turn and a change of scale.
        const QTransform back = clean.fromSource.inverted(&invertible);
        QVERIFY(invertible);
        const QPointF centre(page.image.width() / 2.0, page.image.height() / 2.0);
        const QPointF there = back.map(clean.fromSource.map(centre));
        QVERIFY(QLineF(there, centre).length() < 0.01);
    }
};

QTEST_MAIN(TestPageCleanup)
#include "tst_page_cleanup.moc"
