/*
 * Checks which recognised words count as doubtful figures, and what a second reading does to one.
 * The rule is tried on made-up words and confidences; the second reading runs a real Tesseract
 * engine on a drawn line whose date is falsified by hand.
 */
#include "DrawnPageFixture.h"
#include "releve/ocr/FigureReread.h"
#include "releve/ocr/TessdataLocation.h"

#include <QTest>
#include <tesseract/baseapi.h>

using namespace ravelune::releve::ocr;

class TestFigureReread : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void doubtfulFigures_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("confidence");
        QTest::addColumn<bool>("doubtful");
        // These two rows differ only in confidence, so the limit for a well-formed date lies
        // between 0.6 and 0.96.
        QTest::newRow("sure date") << QStringLiteral("12/04/2022") << 0.96 << false;
        QTest::newRow("unsure date") << QStringLiteral("12/04/2022") << 0.6 << true;
        // A high confidence does not save a figure of the wrong shape, whether it has a letter
        // among its digits or only one slash.
        QTest::newRow("date with a letter") << QStringLiteral("I2/04/2022") << 0.95 << true;
        QTest::newRow("date run together") << QStringLiteral("1207/0023") << 0.95 << true;
        QTest::newRow("coefficient") << QStringLiteral("0,68") << 0.95 << false;
        QTest::newRow("amount") << QStringLiteral("1425,95") << 0.93 << false;
        // A low confidence is not enough by itself: words, plates and two-digit numbers are left
        // alone even at 0.2 to 0.4.
        QTest::newRow("word") << QStringLiteral("Responsable") << 0.3 << false;
        QTest::newRow("plate") << QStringLiteral("AB-123-CD") << 0.4 << false;
        QTest::newRow("two digits") << QStringLiteral("50") << 0.2 << false;
    }
    void doubtfulFigures() {
        QFETCH(QString, text);
        QFETCH(double, confidence);
        QFETCH(bool, doubtful);
        QCOMPARE(isDoubtfulFigure({text, QRect(0, 0, 80, 20), confidence}), doubtful);
    }

    void doubtfulFigureIsReadAgain() {
        const QString folder = findFrenchTessdata();
        if (folder.isEmpty())
            QSKIP("no French recognition data");
        tesseract::TessBaseAPI api;
        QCOMPARE(api.Init(folder.toLocal8Bit().constData(), "fra", tesseract::OEM_LSTM_ONLY), 0);
        const DrawnPage page = drawPage({QStringLiteral("Date 12/04/2022 Néant")}, 300, {300, 100});
        const double toPixels = 1 / page.pointsPerPixel;
        std::vector<RecognisedWord> words;
        for (const auto& word : page.words) {
            // Drawn boxes are in points and recognised ones in pixels, so they are scaled by 300 /
            // 72, about 4.17. toAlignedRect rounds outwards, so no ink is cut off.
            const QRectF box(word.box.topLeft() * toPixels, word.box.size() * toPixels);
            // As a first reading on a poor page would give them.
            words.push_back({word.text == QLatin1String("12/04/2022") ? QStringLiteral("I2/O4/2022")
                                                                      : word.text,
                             box.toAlignedRect(), 0.4});
        }
        rereadFigures(api, page.image, words);
        // All three words went in at 0.4, yet only the date may change its text; the words around
        // it keep their place and spelling.
        QCOMPARE(words.size(), size_t(3));
        QCOMPARE(words[0].text, QStringLiteral("Date"));
        QCOMPARE(words[1].text, QStringLiteral("12/04/2022"));
        QVERIFY(words[1].confidence > 0.4);
        QCOMPARE(words[2].text, QStringLiteral("Néant"));
        api.End();
    }
};

// Drawing text with QFont needs the GUI application this macro creates.
QTEST_MAIN(TestFigureReread)
#include "tst_figure_reread.moc"
