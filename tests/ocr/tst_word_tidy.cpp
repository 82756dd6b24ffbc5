/*
 * Checks tidyRecognisedWords on words as a text recogniser misreads them in French motor insurance
 * statements. Each table row pairs the words read with the words expected: line() gives the read
 * words boxes, the function tidies them, and texts() takes the result back to plain strings. Rows
 * that expect no change mark where a correction has to stop. The last case looks at what the table
 * leaves out, the box and confidence of a word that is cut in two.
 */
#include "releve/ocr/WordTidy.h"

#include <QStringList>
#include <QTest>

using namespace ravelune::releve;
using namespace ravelune::releve::ocr;

namespace {

// Words one after the other on a line, each 6 points a character.
std::vector<Word> line(const QStringList& texts) {
    std::vector<Word> words;
    double x = 0;
    for (const QString& text : texts) {
        const double width = 6.0 * static_cast<double>(text.size());
        words.push_back({text, QRectF(x, 100, width, 10), 0.9});
        // The gap is the same 6 points throughout, so whether two words are joined in a row turns
        // on their texts and not on their distance.
        x += width + 6;
    }
    return words;
}

// Drops box and confidence, so the table compares text, word count and order.
QStringList texts(const std::vector<Word>& words) {
    QStringList out;
    for (const Word& word : words)
        out << word.text;
    return out;
}

} // namespace

class TestWordTidy : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void confusionsAreUndone_data() {
        QTest::addColumn<QStringList>("read");
        QTest::addColumn<QStringList>("tidy");
        const auto words = [](const char* text) {
            // Empty parts are kept by split(), so a doubled space in a row would put an empty word
            // on the line.
            return QString::fromUtf8(text).split(QLatin1Char(' '));
        };
        QTest::newRow("brackets") << words("{principal} {BONUS-MALUS)")
                                  << words("(principal) (BONUS-MALUS)");
        // A bar standing alone vanishes with its word, while a bar stuck to a word is only
        // trimmed: four words become two.
        QTest::newRow("table rules")
            << words("| |28/09/1960 Responsable| ||") << words("28/09/1960 Responsable");
        QTest::newRow("plate") << words("LC-746-D] AB-123-C|") << words("LC-746-DJ AB-123-CJ");
        // A closing bracket in the last letter place of a plate is a misread J, though (principal)
        // keeps the same sign.
        QTest::newRow("plate bracket") << words("LC-746-D)") << words("LC-746-DJ");
        // Only the middle of a plate turns into digits: O88 gives 088, l23 gives 123. ODE and DOD
        // still hold letters once O is taken for zero, so those two words stay.
        QTest::newRow("plate digits") << words("DV-O88-QT DVO88QT, AB-l23-CD ABODECD AB-DOD-CD")
                                      << words("DV-088-QT DV088QT, AB-123-CD ABODECD AB-DOD-CD");
        QTest::newRow("capitals") << words("C]") << words("CJ");
        QTest::newRow("figures") << words("O2/04/2006 (060471971818 1O00,5O 12/04/2022)")
                                 << words("02/04/2006 060471971818 1000,50 12/04/2022");
        QTest::newRow("words keep their letters") << words("Ol (principal) Oloron 2O AB-123-CO")
                                                  << words("Ol (principal) Oloron 2O AB-123-CO");
        // The neighbours decide: ire becomes 1re before "mise en circulation" and stays the French
        // word for anger before "du client".
        QTest::newRow("first registration")
            << words("ire mise en circulation") << words("1re mise en circulation");
        QTest::newRow("anger stays") << words("ire du client") << words("ire du client");
        QTest::newRow("colon") << words("01/06/2024: 0,50") << words("01/06/2024 : 0,50");
        QTest::newRow("label colon")
            << words("circulation: 22/06/2009") << words("circulation : 22/06/2009");
        // Splitting off the colon here would leave an empty word in front of it.
        QTest::newRow("lone colon") << words(":") << words(":");
        QTest::newRow("percent") << words("50% 100% 0,5%") << words("50 % 100 % 0,5 %");
        QTest::newRow("export keys")
            << words("contrats(0].assureur contrats{1].vehicules[0).immatriculation "
                     "contrats[0].vehicules|1].du")
            << words("contrats[0].assureur contrats[1].vehicules[0].immatriculation "
                     "contrats[0].vehicules[1].du");
        QTest::newRow("export key joined sign") << words("contrats(0].numero.= crm.valeur: x")
                                                << words("contrats[0].numero = crm.valeur : x");
        QTest::newRow("export key specks") << words("- _Souscripteur.nom ‘contrats[0].au")
                                           << words("Souscripteur.nom contrats[0].au");
        QTest::newRow("export key cut") << words("contrats(0]. assureur conducteur_ principal.nom")
                                        << words("contrats[0].assureur conducteur_principal.nom");
        // The letter l plays two parts: in (1l) it is surplus beside the index, in (l] it is the
        // index 1 itself.
        QTest::newRow("export key misread")
            << words("contrats((0].vehicules(0].modele contrats(1l).statut :contrats(l].au")
            << words("contrats[0].vehicules[0].modele contrats[1].statut contrats[1].au");
        // Four pieces, "contrats((0].", "vehicules", "(0]." and "du", come back as one key.
        QTest::newRow("export key cut at its index")
            << words("contrats((0]. vehicules (0]. du contrats(1]. 'assureur")
            << words("contrats[0].vehicules[0].du contrats[1].assureur");
        // The counterpart of the key rows: a dot at the end of a word does not join it to the
        // next, and only the date loses its dot.
        QTest::newRow("prose keeps its dots") << words("- Fin. circ. M. le 01/01/2023. Immat.")
                                              << words("- Fin. circ. M. le 01/01/2023 Immat.");
        QTest::newRow("figure specks") << words(".Souscripteur VA-2005-7302862.. 23/06/05. ...")
                                       << words("Souscripteur VA-2005-7302862 23/06/05 ...");
        QTest::newRow("cut after an elision")
            << words("RELEVÉ D' INFORMATIONS date d’ effet l' assuré")
            << words("RELEVÉ D'INFORMATIONS date d’effet l'assuré");
        QTest::newRow("cut after a hyphen") << words("2018- 08- 24 SAINT- ANDRÉ VA-2005- 7302862")
                                            << words("2018-08-24 SAINT-ANDRÉ VA-2005-7302862");
        // A trailing hyphen or apostrophe joins only when the next word fits: 2018- joins 08
        // above, but not "au".
        QTest::newRow("signs between words stay")
            << words("Fiat - ZC-761-RH 2018- au aujourd' 2022 Dupont- 12 - 24")
            << words("Fiat - ZC-761-RH 2018- au aujourd' 2022 Dupont- 12 - 24");
        QTest::newRow("label in a box") << words("CRM. Échéance. assuré du. au 01/01/23")
                                        << words("CRM Échéance assuré du au 01/01/23");
        QTest::newRow("plain") << words("Néant 12/04/2022 0,68 1234 AB 75")
                               << words("Néant 12/04/2022 0,68 1234 AB 75");
    }
    void confusionsAreUndone() {
        QFETCH(QStringList, read);
        QFETCH(QStringList, tidy);
        QCOMPARE(texts(tidyRecognisedWords(line(read))), tidy);
    }

    void splitWordsShareTheBox() {
        // Five characters make a box 30 points wide, shared by length: the four digits take 0 to
        // 24 and the colon 24 to 30. Top and confidence pass to the new word unchanged.
        const std::vector<Word> tidy = tidyRecognisedWords(line({QStringLiteral("2024:")}));
        QCOMPARE(tidy.size(), size_t(2));
        QCOMPARE(tidy[0].box.left(), 0.0);
        QCOMPARE(tidy[0].box.width(), 24.0);
        QCOMPARE(tidy[1].box.left(), 24.0);
        QCOMPARE(tidy[1].box.right(), 30.0);
        QCOMPARE(tidy[1].box.top(), 100.0);
        QCOMPARE(tidy[1].confidence, 0.9);
    }
};

QTEST_MAIN(TestWordTidy)
#include "tst_word_tidy.moc"
