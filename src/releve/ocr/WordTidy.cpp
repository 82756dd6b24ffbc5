#include "releve/ocr/WordTidy.h"

#include <QRegularExpression>
#include <algorithm>

namespace ravelune::releve::ocr {

namespace {

// A word cut in two at `at` characters, each part given its share of the box by its characters.
std::pair<Word, Word> splitAt(const Word& word, qsizetype at) {
    const double share = static_cast<double>(at) / static_cast<double>(word.text.size());
    Word first = word;
    Word second = word;
    first.text = word.text.left(at);
    second.text = word.text.mid(at);
    first.box.setWidth(word.box.width() * share);
    second.box.setLeft(word.box.left() + word.box.width() * share);
    return {first, second};
}

QString withBrackets(QString text) {
    // Statements print no braces: the recogniser's "{" and "}" are round brackets.
    text.replace(QLatin1Char('{'), QLatin1Char('('));
    text.replace(QLatin1Char('}'), QLatin1Char(')'));
    return text;
}

QString withoutRules(QString text) {
    // A table's vertical rule touching a value is read as a bar at its edge.
    while (text.size() > 1 &&
           (text.front() == QLatin1Char('|') || text.front() == QLatin1Char('[')))
        text.remove(0, 1);
    while (text.size() > 1 && text.back() == QLatin1Char('|'))
        text.chop(1);
    return text;
}

int digitCount(const QString& text) {
    return static_cast<int>(
        std::count_if(text.begin(), text.end(), [](QChar c) { return c.isDigit(); }));
}

QString withFigureDigits(QString text) {
    // A figure is all digits and separators: a bracket at one end alone is a table's rule, and the
    // letters O and l among its digits are a zero and a one.
    static const QRegularExpression figure(QStringLiteral("^[(\\[]?[\\dOol/.,-]+[)\\]]?$"));
    if (digitCount(text) < 4 || !figure.match(text).hasMatch())
        return text;
    if ((text.front() == QLatin1Char('(') || text.front() == QLatin1Char('[')) &&
        !text.contains(QLatin1Char(')')))
        text.remove(0, 1);
    if ((text.back() == QLatin1Char(')') || text.back() == QLatin1Char(']')) &&
        !text.contains(QLatin1Char('(')))
        text.chop(1);
    for (QChar& c : text) {
        if (c == QLatin1Char('O') || c == QLatin1Char('o'))
            c = QLatin1Char('0');
        else if (c == QLatin1Char('l'))
            c = QLatin1Char('1');
    }
    return text;
}

QString withPlateLetters(QString text) {
    // "AB-123-C]": the letters of a plate hold no brackets or bars, nor does a capitalised word
    // end with a bracket.
    static const QRegularExpression plate(QStringLiteral("^[A-Z]{2}-\\d{3}-[A-Z\\])|]{2}$"));
    static const QRegularExpression capitals(QStringLiteral("^[A-Z]+\\]$"));
    if (plate.match(text).hasMatch()) {
        for (qsizetype i = text.size() - 2; i < text.size(); ++i)
            if (text[i] == QLatin1Char(']') || text[i] == QLatin1Char(')') ||
                text[i] == QLatin1Char('|'))
                text[i] = QLatin1Char('J');
    } else if (capitals.match(text).hasMatch()) {
        text.back() = QLatin1Char('J');
    }
    return text;
}

} // namespace

std::vector<Word> tidyRecognisedWords(std::vector<Word> words) {
    static const QRegularExpression joinedColon(QStringLiteral("^(.*[\\p{L}\\p{N})])\\s?:$"));
    static const QRegularExpression joinedPercent(QStringLiteral("^([-+]?\\d+(?:[,.]\\d+)?)%$"));
    static const QRegularExpression onlyRules(QStringLiteral("^[|]+$"));
    std::vector<Word> out;
    out.reserve(words.size());
    for (size_t i = 0; i < words.size(); ++i) {
        Word word = words[i];
        if (onlyRules.match(word.text).hasMatch())
            continue;
        word.text = withFigureDigits(withoutRules(withPlateLetters(withBrackets(word.text))));
        // "1re mise en circulation": the recogniser reads the one as a small i or l.
        if ((word.text == QLatin1String("ire") || word.text == QLatin1String("lre") ||
             word.text == QLatin1String("Ire")) &&
            i + 1 < words.size() && words[i + 1].text.startsWith(QLatin1String("mise")))
            word.text = QStringLiteral("1re");
        if (const auto colon = joinedColon.match(word.text); colon.hasMatch()) {
            auto [value, mark] = splitAt(word, colon.capturedLength(1));
            mark.text = QStringLiteral(":");
            out.push_back(std::move(value));
            out.push_back(std::move(mark));
            continue;
        }
        if (const auto percent = joinedPercent.match(word.text); percent.hasMatch()) {
            auto [number, sign] = splitAt(word, percent.capturedLength(1));
            out.push_back(std::move(number));
            out.push_back(std::move(sign));
            continue;
        }
        out.push_back(std::move(word));
    }
    return out;
}

} // namespace ravelune::releve::ocr
