/*
 * Checks where splitAtGlyphGaps cuts a recognised word that runs across a wide blank. drawnWord
 * builds the picture, the word and the character boxes from one list of gaps, so the three agree
 * and a test only states a text and its blanks. The tests compare the texts of the parts, then
 * their boxes and confidence, and last a word that its characters do not spell.
 */
#include "releve/ocr/GlyphGaps.h"

#include <QPainter>
#include <QTest>

using namespace ravelune::releve::ocr;

namespace {

// A drawn line of characters, each a block of ink 12 pixels wide and 30 high, with the blank
// between each and the next given; the recogniser's word covers them all, and its character
// boxes are where the blocks are drawn.
struct DrawnWord {
    QImage binary;
    RecognisedWord word;
    std::vector<RecognisedGlyph> glyphs;
};

// A gap missing from the end of the list counts as 0, so the last character needs none.
DrawnWord drawnWord(const QString& text, const QList<int>& gaps) {
    DrawnWord drawn;
    drawn.binary = QImage(600, 80, QImage::Format_Grayscale8);
    drawn.binary.fill(255);
    QPainter painter(&drawn.binary);
    int x = 20;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QRect block(x, 25, 12, 30);
        painter.fillRect(block, Qt::black);
        drawn.glyphs.push_back({text.mid(i, 1), block});
        x += 12 + (i < gaps.size() ? gaps[i] : 0);
    }
    painter.end();
    // `x` is now one past the last block, and a QRect made from two points includes both. For
    // "ab12" with gaps 3, 40, 3 the blocks start at 20, 35, 87 and 102, and the word runs from 20
    // to 113.
    drawn.word = {text, QRect(QPoint(20, 25), QPoint(x - 1, 54)), 0.8};
    return drawn;
}

QStringList texts(const std::vector<RecognisedWord>& words) {
    QStringList out;
    for (const RecognisedWord& word : words)
        out << word.text;
    return out;
}

} // namespace

class TestGlyphGaps : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void wordsAreCutAtBlankColumns_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("gaps");
        QTest::addColumn<QStringList>("parts");
        QTest::newRow("letters close")
            << QStringLiteral("abcd") << QList<int>{3, 3, 3} << QStringList{QStringLiteral("abcd")};
        // The blank of 15 is five times its neighbours but only half the height of the ink, and
        // must not cut; the blank of 40 in the next row must.
        QTest::newRow("narrow letters of a typewriter face")
            << QStringLiteral("abcd") << QList<int>{3, 15, 3}
            << QStringList{QStringLiteral("abcd")};
        QTest::newRow("column gap") << QStringLiteral("ab12") << QList<int>{3, 40, 3}
                                    << QStringList{QStringLiteral("ab"), QStringLiteral("12")};
        QTest::newRow("two gaps") << QStringLiteral("ab12cd") << QList<int>{3, 40, 3, 40, 3}
                                  << QStringList{QStringLiteral("ab"), QStringLiteral("12"),
                                                 QStringLiteral("cd")};
        // A cut at the blank of 40 would leave "c" by itself, so the word stays whole.
        QTest::newRow("a lone character is never a part")
            << QStringLiteral("abc") << QList<int>{3, 40} << QStringList{QStringLiteral("abc")};
        // The blank is as wide as a column gap, but a full stop stands next to it, and that
        // prevents the cut.
        QTest::newRow("beside a mark") << QStringLiteral("ab.cd") << QList<int>{3, 40, 3, 3}
                                       << QStringList{QStringLiteral("ab.cd")};
    }
    void wordsAreCutAtBlankColumns() {
        QFETCH(QString, text);
        QFETCH(QList<int>, gaps);
        QFETCH(QStringList, parts);
        const DrawnWord drawn = drawnWord(text, gaps);
        QCOMPARE(texts(splitAtGlyphGaps(drawn.word, drawn.glyphs, drawn.binary)), parts);
    }

    void partsKeepTheirInkAndTheWordsConfidence() {
        const DrawnWord drawn = drawnWord(QStringLiteral("ab12"), {3, 40, 3});
        const auto parts = splitAtGlyphGaps(drawn.word, drawn.glyphs, drawn.binary);
        QCOMPARE(parts.size(), size_t(2));
        // "ab" ends at 35 + 12 - 1 = 46 and "12" starts at 87: the 40 blank columns between them
        // belong to neither part.
        QCOMPARE(parts[0].pixels, QRect(QPoint(20, 25), QPoint(46, 54)));
        QCOMPARE(parts[1].pixels, QRect(QPoint(87, 25), QPoint(113, 54)));
        QCOMPARE(parts[1].confidence, 0.8);
    }

    void aWordItsCharactersDoNotSpellIsKept() {
        DrawnWord drawn = drawnWord(QStringLiteral("ab12"), {3, 40, 3});
        // The glyphs still spell "ab12", so text and characters no longer match one to one, and
        // even the wide blank must not cut the word.
        drawn.word.text = QStringLiteral("ab 12");
        QCOMPARE(texts(splitAtGlyphGaps(drawn.word, drawn.glyphs, drawn.binary)),
                 QStringList{QStringLiteral("ab 12")});
    }
};

QTEST_MAIN(TestGlyphGaps)
#include "tst_glyph_gaps.moc"
