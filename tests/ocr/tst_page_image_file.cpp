/*
 * Checks how picture files are decoded: damaged, missing or oversized ones must give a null image
 * and a reason in French, while a huge JPEG must come out reduced. The damaged and huge files are
 * encoded in memory, so no sample pictures are needed. The last test checks the size of a pixel in
 * points, worked out from the picture's width and stated resolution.
 */
#include "releve/ocr/PageImageFile.h"

#include <QBuffer>
#include <QRegularExpression>
#include <QTest>

using namespace ravelune::releve::ocr;

namespace {

QByteArray encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// 50 megapixels of a phone's colour photo (16 bits a pixel here, to keep the test's own copy
// small).
QImage fiftyMegapixels(QImage::Format format) {
    QImage photo(8160, 6120, format);
    photo.fill(QColor(230, 226, 220));
    return photo;
}

} // namespace

class TestPageImageFile : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void damagedFilesAreRefusedInFrench_data() {
        QTest::addColumn<QByteArray>("bytes");
        QImage page(300, 400, QImage::Format_RGB32);
        page.fill(Qt::white);
        const QByteArray png = encoded(page, "PNG");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("not a picture") << QByteArray("%PDF-1.4 not a picture at all");
        QTest::newRow("noise") << QByteArray(4096, 'Z');
        // 40 bytes hold the PNG signature, the header chunk and 7 bytes of the next chunk, so
        // there are no pixels to decode.
        QTest::newRow("png header only") << png.left(40);
        // A PNG keeps its width and height in bytes 16 to 23. Both become 2147483647 here, and the
        // header's checksum no longer matches.
        QTest::newRow("png with a false size")
            << png.left(16) + QByteArray::fromHex("7fffffff7fffffff") + png.mid(24);
    }
    void damagedFilesAreRefusedInFrench() {
        QFETCH(QByteArray, bytes);
        QString error;
        const QImage image = loadPageImage(bytes, error);
        QVERIFY(image.isNull());
        // Either reason will do, because a false size can be refused as damage or as too large.
        QVERIFY2(error == QStringLiteral("image illisible ou endommagée") ||
                     error.startsWith(QStringLiteral("image trop grande pour être lue")),
                 qPrintable(error));
    }

    void missingFileIsRefusedInFrench() {
        QString error;
        QVERIFY(loadPageImage(QStringLiteral("/nonexistent/page.jpg"), error).isNull());
        QCOMPARE(error, QStringLiteral("image illisible ou endommagée"));
    }

    void hugeJpegIsDecodedReduced() {
        // Decoded whole, the photo would take 190 MB, more than one decoding may take: it can only
        // come out of a decoding at a fraction of its size.
        const QByteArray jpeg = encoded(fiftyMegapixels(QImage::Format_RGB16), "JPEG");
        const PageImageLimits limits;
        // The photo needs 190.5 MB at 4 bytes a pixel, so this holds while the limit is below
        // about 105 MB. With a higher limit, a picture coming out would no longer prove that the
        // decoding was reduced.
        QVERIFY(8160.0 * 6120 * 4 / (1024 * 1024) > 1.8 * limits.maxAllocationMegabytes);
        QString error;
        const QImage image = loadPageImage(jpeg, error, limits);
        QVERIFY2(!image.isNull(), qPrintable(error));
        QVERIFY(static_cast<qint64>(image.width()) * image.height() <= limits.maxDecodedPixels);
        // The reduction must keep the proportions of 4 to 3.
        QVERIFY(std::abs(image.width() / static_cast<double>(image.height()) - 8160.0 / 6120) <
                0.01);
    }

    void hugeGreyPngIsReducedOrRefused() {
        // Qt reads a grey PNG whole before reducing it: past the limit it is refused, in French.
        const QByteArray png = encoded(fiftyMegapixels(QImage::Format_Grayscale8), "PNG");
        PageImageLimits limits;
        // The grey picture takes about 48 MB at one byte a pixel, so 32 is too little for it.
        limits.maxAllocationMegabytes = 32;
        // Qt's warning is part of what is expected: the test also fails if it does not come.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("allocation limit")));
        QString error;
        const QImage image = loadPageImage(png, error, limits);
        QVERIFY(image.isNull());
        QCOMPARE(error, QStringLiteral("image trop grande pour être lue (50 mégapixels)"));
    }

    void resolutionOfThePicture_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("dotsPerMeter");
        QTest::addColumn<double>("pointsPerPixel");
        QTest::newRow("scan at 300 dpi") << 2480 << 11811 << 72.0 / 300;
        // 2835 dots per metre are 72 dpi, which would make the page 3000 points wide. It is taken
        // to be as wide as an A4 sheet, 595 points, while the 300 dpi of the row above are
        // believed.
        QTest::newRow("photo at 72 dpi") << 3000 << 2835 << 595.0 / 3000;
        QTest::newRow("no resolution") << 1190 << 0 << 595.0 / 1190;
    }
    void resolutionOfThePicture() {
        QFETCH(int, width);
        QFETCH(int, dotsPerMeter);
        QFETCH(double, pointsPerPixel);
        QImage image(width, 10, QImage::Format_Grayscale8);
        image.setDotsPerMeterX(dotsPerMeter);
        QVERIFY(std::abs(pointsPerPixelOf(image) - pointsPerPixel) < 1e-3);
    }
};

QTEST_MAIN(TestPageImageFile)
#include "tst_page_image_file.moc"
