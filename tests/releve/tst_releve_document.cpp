/*
 * Checks how DocumentReader opens a file, where the words come from and which reason it gives when
 * it refuses. A PDF with a text layer yields its words directly, while a scanned PDF or a photo
 * goes to the PageImageReader passed to the constructor. A fake stands in for that recogniser and
 * records the image size and scale it receives. Most inputs are made in a temporary directory
 * during the test; the text layer and crop cases use an example PDF.
 */
#include "releve/document/DocumentReader.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTest>

using namespace ravelune::releve;

namespace {

// A page recogniser that says what it was given and answers with one word.
class FakeImageReader final : public PageImageReader {
public:
    // The size and scale are recorded before the refusal, so they can be checked either way. On
    // success page.size is left alone, so a page size seen in a test was set by DocumentReader.
    bool read(const QImage& image, double pointsPerPixel, int pageNumber, Page& page,
              QString& error) override {
        ++calls;
        lastSize = image.size();
        lastPointsPerPixel = pointsPerPixel;
        if (refuse) {
            error = QStringLiteral("image illisible par le lecteur");
            return false;
        }
        page.number = pageNumber;
        page.words.push_back(Word{QStringLiteral("Relevé"), QRectF(10, 10, 40, 10), 0.9});
        return true;
    }
    int calls = 0;
    bool refuse = false;
    QSize lastSize;
    double lastPointsPerPixel = 0;
};

// The returned path is good only while dir lives, since QTemporaryDir deletes its content when
// destroyed; callers keep dir in a local variable.
QString writeImage(const QTemporaryDir& dir, const QSize& size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    const QString path = dir.filePath(QStringLiteral("photo.png"));
    image.save(path);
    return path;
}

// A PDF page holding a picture and no text, as a scanner makes it.
QString writeScannedPdf(const QTemporaryDir& dir) {
    const QString path = dir.filePath(QStringLiteral("scan.pdf"));
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A4));
    QPainter painter(&writer);
    QImage picture(200, 280, QImage::Format_RGB32);
    picture.fill(Qt::lightGray);
    // The target is in the writer's device units, not points; the picture is stretched tenfold
    // each way.
    painter.drawImage(QRect(0, 0, 2000, 2800), picture);
    // Ending the painter completes the PDF, which callers open as soon as they have the path.
    painter.end();
    return path;
}

} // namespace

// Opening statement files: the text layer, the seam to the page recogniser, refusals in French.
class TestReleveDocument : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void textLayerGivesPositionedWords();
    void refusals_data();
    void refusals();
    void scannedPageGoesToTheRecogniser();
    void scannedPageWithoutRecogniserIsRefused();
    void photoIsScaledToItsPointsAndRead();
    void recogniserRefusalIsTheReason();
    void hugePhotoIsScaledDownBeforeReading();
    void cropOfAValueIsAPicture();
};

void TestReleveDocument::textLayerGivesPositionedWords() {
    DocumentReader reader(nullptr);
    const OpenedDocument opened =
        reader.read(QStringLiteral(RAVELUNE_RELEVE_EXAMPLES "/public/p01.pdf"));
    QVERIFY2(opened.ok, qPrintable(opened.error));
    QCOMPARE(opened.document.pages.size(), std::size_t(1));
    const Page& page = opened.document.pages.front();
    QCOMPARE(qRound(page.size.width()), 595);
    QVERIFY(page.words.size() > 50);
    for (const Word& w : page.words)
        QVERIFY(w.box.top() >= 0 && w.box.bottom() <= page.size.height());
    QCOMPARE(opened.document.source, PageSource::TextLayer);
}

void TestReleveDocument::refusals_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");
    QTest::newRow("empty") << QByteArray() << "fichier vide";
    QTest::newRow("text") << QByteArray("bonjour")
                          << "format non reconnu : un PDF ou une image est attendu";
    // The header is enough to take this for a PDF, so it fails later than "bonjour" and with
    // another reason.
    QTest::newRow("broken pdf") << QByteArray("%PDF-1.7\n garbage") << "PDF illisible ou endommagé";
}

void TestReleveDocument::refusals() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    // The extension says nothing of the format, so the bytes have to decide it.
    const QString path = dir.filePath(QStringLiteral("file.bin"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    DocumentReader reader(nullptr);
    const OpenedDocument opened = reader.read(path);
    QVERIFY(!opened.ok);
    QCOMPARE(opened.error, reason);
}

void TestReleveDocument::scannedPageGoesToTheRecogniser() {
    QTemporaryDir dir;
    // Declared before the reader, which is given its address, so that it is destroyed after it.
    FakeImageReader images;
    DocumentReader reader(&images);
    const OpenedDocument opened = reader.read(writeScannedPdf(dir));
    QVERIFY2(opened.ok, qPrintable(opened.error));
    QCOMPARE(images.calls, 1);
    QCOMPARE(opened.document.source, PageSource::Recognised);
    // A point is 1/72 inch, so a page drawn at a given number of dots per inch has 72 / dpi points
    // per pixel; 144 dpi, for example, would give 0.5.
    QVERIFY(qAbs(images.lastPointsPerPixel - 72.0 / limits::kRenderDpi) < 1e-9);
    // The one word is the fake's answer, which shows that the words come from the recogniser.
    QCOMPARE(opened.document.pages.front().words.size(), std::size_t(1));
}

void TestReleveDocument::scannedPageWithoutRecogniserIsRefused() {
    QTemporaryDir dir;
    DocumentReader reader(nullptr);
    const OpenedDocument opened = reader.read(writeScannedPdf(dir));
    QVERIFY(!opened.ok);
    QCOMPARE(opened.error,
             QStringLiteral("document scanné : reconnaissance du texte indisponible"));
}

void TestReleveDocument::photoIsScaledToItsPointsAndRead() {
    QTemporaryDir dir;
    FakeImageReader images;
    DocumentReader reader(&images);
    const OpenedDocument opened = reader.read(writeImage(dir, QSize(1190, 1684)));
    QVERIFY2(opened.ok, qPrintable(opened.error));
    QCOMPARE(images.lastSize, QSize(1190, 1684));
    // The photo is fitted to a page 595 points wide: 595 / 1190 = 0.5, and 1684 pixels at that
    // scale give the height of 842 checked below.
    QVERIFY(qAbs(images.lastPointsPerPixel - 0.5) < 1e-9);
    QVERIFY(qAbs(opened.document.pages.front().size.height() - 842) < 1);
}

void TestReleveDocument::recogniserRefusalIsTheReason() {
    QTemporaryDir dir;
    FakeImageReader images;
    images.refuse = true;
    DocumentReader reader(&images);
    const OpenedDocument opened = reader.read(writeImage(dir, QSize(100, 140)));
    QVERIFY(!opened.ok);
    QCOMPARE(opened.error, QStringLiteral("image illisible par le lecteur"));
}

void TestReleveDocument::hugePhotoIsScaledDownBeforeReading() {
    // 51 megapixels, as a phone's best setting gives.
    QTemporaryDir dir;
    // One byte a pixel keeps this picture near 51 MB, a quarter of what a 32-bit format would
    // take.
    QImage photo(8000, 6400, QImage::Format_Grayscale8);
    photo.fill(200);
    const QString path = dir.filePath(QStringLiteral("photo.jpg"));
    QVERIFY(photo.save(path, "JPEG", 50));
    // Frees the pixels before the reader decodes its own copy from the file.
    photo = QImage();
    FakeImageReader images;
    DocumentReader reader(&images);
    const OpenedDocument opened = reader.read(path);
    QVERIFY2(opened.ok, qPrintable(opened.error));
    // The product is taken in 64 bits so that an oversized image cannot wrap round to a small
    // number and pass.
    QVERIFY(qint64(images.lastSize.width()) * images.lastSize.height() <= limits::kMaxImagePixels);
    // The scale must belong to the reduced image. Keeping 595 / 8000 from the full photo would
    // make the page narrower than 595 points and misplace its words.
    QVERIFY(qAbs(images.lastPointsPerPixel * images.lastSize.width() - 595) < 1);
}

void TestReleveDocument::cropOfAValueIsAPicture() {
    DocumentReader reader(nullptr);
    // crop() takes no path: it cuts from the document this reader has just opened, so read() must
    // come first.
    QVERIFY(reader.read(QStringLiteral(RAVELUNE_RELEVE_EXAMPLES "/public/p01.pdf")).ok);
    const QImage crop = reader.crop(1, QRectF(40, 100, 500, 30), 600);
    QVERIFY(!crop.isNull());
    QVERIFY(crop.width() <= 600);
    // The example has a single page, so page 3 does not exist and the answer is a null image.
    QVERIFY(reader.crop(3, QRectF(40, 100, 500, 30), 600).isNull());
}

QTEST_MAIN(TestReleveDocument)
#include "tst_releve_document.moc"
