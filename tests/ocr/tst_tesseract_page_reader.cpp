/*
 * Checks the whole Tesseract reader on pages whose words and positions are known. Pages are drawn,
 * and for some cases turned and grained; each drawn word is then looked up among those read, and
 * its place, height and confidence are compared. Other tests cover the upright frame, blank and
 * unusable pictures, absent language data, the limit on threads and reading several pages with one
 * reader. read returns false and gives its reason in the error text when it cannot do its work.
 */
#include "DrawnPageFixture.h"
#include "releve/ocr/PageImageFile.h"
#include "releve/ocr/TesseractPageReader.h"

#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <dlfcn.h>

using namespace ravelune::releve;

namespace {

bool holdsDigit(const QString& text) {
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
}

// The word read over the drawn one, if its text is the drawn text.
const Word* readOver(const Word& drawn, const std::vector<Word>& read) {
    for (const Word& word : read) {
        // Any overlap will do, since the caller checks the distance afterwards. The text must be
        // equal to the letter, so a misread word counts as not found.
        const QRectF common = word.box.intersected(drawn.box);
        if (!common.isEmpty() && word.text == drawn.text)
            return &word;
    }
    return nullptr;
}

double distance(QPointF a, QPointF b) {
    return std::hypot(a.x() - b.x(), a.y() - b.y());
}

} // namespace

class TestTesseractPageReader : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readsDrawnWordsWhereTheyWereDrawn_data() {
        QTest::addColumn<double>("dpi");
        QTest::addColumn<double>("degrees");
        QTest::addColumn<double>("noise");
        QTest::newRow("300 dpi") << 300.0 << 0.0 << 0.0;
        QTest::newRow("150 dpi") << 150.0 << 0.0 << 0.0;
        QTest::newRow("200 dpi +2.5° grain") << 200.0 << 2.5 << 18.0;
        QTest::newRow("300 dpi -4° grain") << 300.0 << -4.0 << 25.0;
    }
    void readsDrawnWordsWhereTheyWereDrawn() {
        QFETCH(double, dpi);
        QFETCH(double, degrees);
        QFETCH(double, noise);
        // 420 points are high enough for the ten lines, whose last baseline is at about 288.
        DrawnPage page = turned(drawPage(statementLines(), dpi, {595, 420}), degrees);
        // The grain is added after the turn, as the smoothing of the turn would soften it. The
        // fixed seed gives the same grain on each run.
        addNoise(page.image, noise, 7);
        auto reader = makeTesseractPageReader();
        Page read;
        QString error;
        QVERIFY2(reader->read(page.image, page.pointsPerPixel, 2, read, error), qPrintable(error));
        QCOMPARE(read.number, 2);
        // The size comes back in points: 2479 pixels at 300 dpi are 594.96 points, hence the
        // tolerance.
        QVERIFY(std::abs(read.size.width() - 595) < 1);

        int found = 0;
        for (const Word& drawn : page.words) {
            // Words without a digit or percent sign may be missed, up to 5 % of all the words
            // drawn; a missing figure fails the test at once.
            const Word* word = readOver(drawn, read.words);
            // Dates, plates, coefficients and percentages are the values read: every one is.
            if (holdsDigit(drawn.text) || drawn.text == QLatin1String("%"))
                QVERIFY2(word, qPrintable(drawn.text));
            if (!word)
                continue;
            ++found;
            // Distances are in points, so 3 is about a millimetre. On turned pages the drawn boxes
            // were turned too, so the reader has to place its boxes on the picture it was given,
            // not on the page it straightened.
            QVERIFY2(distance(word->box.center(), drawn.box.center()) < 3, qPrintable(drawn.text));
            QVERIFY(std::abs(word->box.height() - drawn.box.height()) < 3);
            QVERIFY(word->confidence > 0.5 && word->confidence <= 1);
        }
        QVERIFY2(found >= 0.95 * static_cast<double>(page.words.size()),
                 qPrintable(QStringLiteral("%1/%2").arg(found).arg(page.words.size())));
    }

    void uprightFrameKeepsALineLevel() {
        const DrawnPage page = turned(drawPage(statementLines(), 200, {595, 420}), 3.0);
        TesseractReaderOptions options;
        options.frame = RecognisedBoxFrame::Upright;
        auto reader = makeTesseractPageReader(options);
        Page read;
        QString error;
        QVERIFY(reader->read(page.image, page.pointsPerPixel, 1, read, error));
        const auto at = [&](const QString& text) {
            return std::find_if(read.words.begin(), read.words.end(),
                                [&](const Word& w) { return w.text == text; });
        };
        // Both words come from one drawn line, near its start and at its end, so a turn left in
        // the boxes would show as a difference in height.
        const auto first = at(QStringLiteral("Immatriculation"));
        const auto last = at(QStringLiteral("AB-123-CD"));
        // find_if gives end() for a text that was not read, and that must not be dereferenced
        // below.
        QVERIFY(first != read.words.end() && last != read.words.end());
        // Level on the upright page, where on the turned picture they are 3° apart.
        QVERIFY(std::abs(first->box.center().y() - last->box.center().y()) < 2);
    }

    void blankPageHasNoWords() {
        QImage blank(1240, 1754, QImage::Format_Grayscale8);
        blank.fill(255);
        auto reader = makeTesseractPageReader();
        Page read;
        QString error;
        // An empty page is read successfully with no words; it is not an error.
        QVERIFY(reader->read(blank, 72.0 / 150, 1, read, error));
        QVERIFY(read.words.empty());
    }

    void unreadablePicturesAreRefusedInFrench_data() {
        QTest::addColumn<QImage>("image");
        QTest::addColumn<double>("pointsPerPixel");
        QTest::addColumn<QString>("error");
        QImage dot(1, 1, QImage::Format_Grayscale8);
        dot.fill(0);
        QImage sliver(4000, 3, QImage::Format_RGB32);
        sliver.fill(Qt::white);
        QImage page(600, 800, QImage::Format_Grayscale8);
        page.fill(255);
        // 0.24 is the valid size of a pixel at 300 dpi, so the first three rows are refused for
        // the picture alone. The last two have a usable picture and fail on the resolution.
        QTest::newRow("empty") << QImage() << 0.24 << QStringLiteral("image vide ou illisible");
        QTest::newRow("1×1") << dot << 0.24
                             << QStringLiteral("image trop petite pour être lue (1 × 1 pixels)");
        QTest::newRow("sliver") << sliver << 0.24
                                << QStringLiteral(
                                       "image trop petite pour être lue (4000 × 3 pixels)");
        QTest::newRow("no resolution")
            << page << 0.0 << QStringLiteral("résolution de l'image invalide");
        // NaN compares false with every number, so a test for zero or less would not catch it.
        QTest::newRow("absurd resolution")
            << page << qQNaN() << QStringLiteral("résolution de l'image invalide");
    }
    void unreadablePicturesAreRefusedInFrench() {
        QFETCH(QImage, image);
        QFETCH(double, pointsPerPixel);
        QFETCH(QString, error);
        auto reader = makeTesseractPageReader();
        Page read;
        QString reason;
        QVERIFY(!reader->read(image, pointsPerPixel, 1, read, reason));
        QCOMPARE(reason, error);
        QVERIFY(read.words.empty());
    }

    void missingFrenchDataIsAReasonNotACrash() {
        QTemporaryDir empty;
        const QByteArray before = qgetenv("TESSDATA_PREFIX");
        // Set before the reader is made, so that the search for the data meets an empty folder.
        qputenv("TESSDATA_PREFIX", empty.path().toLocal8Bit());
        auto reader = makeTesseractPageReader();
        const DrawnPage page = drawPage(statementLines(), 150, {595, 420});
        Page read;
        QString error;
        // The result is kept and checked only after the variable is restored: a failing QVERIFY
        // leaves the function at once, and the tests after it would then search the empty folder.
        // A null value means the variable was not set, which differs from set but empty.
        const bool ok = reader->read(page.image, page.pointsPerPixel, 1, read, error);
        if (before.isNull())
            qunsetenv("TESSDATA_PREFIX");
        else
            qputenv("TESSDATA_PREFIX", before);
        QVERIFY(!ok);
        QVERIFY2(
            error.startsWith(QStringLiteral("données de reconnaissance du français introuvables")),
            qPrintable(error));
    }

    void recognitionKeepsToOneCore() {
        using GetMaxActiveLevels = int (*)();
        // Looks the OpenMP function up among the libraries already loaded, so the test need not
        // link to OpenMP itself. A null pointer means that none of them offers it.
        const auto levels =
            reinterpret_cast<GetMaxActiveLevels>(dlsym(RTLD_DEFAULT, "omp_get_max_active_levels"));
        if (!levels)
            QSKIP("the recogniser was built without OpenMP");
        // The reader is only made and not asked to read: the limit must be in force by then.
        auto reader = makeTesseractPageReader();
        // No parallel region of the recogniser's runtime can start more than its own thread.
        QCOMPARE(levels(), 0);
    }

    void readerReadsPageAfterPage() {
        auto reader = makeTesseractPageReader();
        // One reader takes both pages, so anything the first left behind could show in the second.
        // Page and error text are new each time, which keeps the results apart.
        for (int number = 1; number <= 2; ++number) {
            const DrawnPage page = drawPage(statementLines(), 150, {595, 420});
            Page read;
            QString error;
            QVERIFY(reader->read(page.image, page.pointsPerPixel, number, read, error));
            QCOMPARE(read.number, number);
            QVERIFY(!read.words.empty());
        }
    }
};

QTEST_MAIN(TestTesseractPageReader)
#include "tst_tesseract_page_reader.moc"
