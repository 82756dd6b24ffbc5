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
    // "DV-O88-QT": the three middle signs of a plate are digits.
    static const QRegularExpression plateDigits(
        QStringLiteral("^([A-Z]{2}-?)([0-9OQDIl]{3})(-?[A-Z]{2}[,.;]?)$"));
    if (const auto m = plateDigits.match(text); m.hasMatch() && digitCount(m.captured(2)) > 0) {
        QString digits = m.captured(2);
        for (QChar& c : digits)
            c = (c == QLatin1Char('I') || c == QLatin1Char('l')) ? QLatin1Char('1')
                : c.isDigit()                                    ? c
                                                                 : QLatin1Char('0');
        text = m.captured(1) + digits + m.captured(3);
    }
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

QString withoutSpeckDots(QString text) {
    // No word of a statement begins with a full stop, and a figure (a date, a contract's number)
    // ends with none: those are specks of the scan the recogniser took into the word.
    while (text.size() > 1 && text.front() == QLatin1Char('.') && text[1] != QLatin1Char('.'))
        text.remove(0, 1);
    static const QRegularExpression figure(QStringLiteral("^[\\p{L}\\d/-]*\\d[\\d/-]*\\.+$"));
    if (digitCount(text) >= 4 && figure.match(text).hasMatch())
        while (text.back() == QLatin1Char('.'))
            text.chop(1);
    return text;
}

// "contrats(0].numero.=": the key paths of an online account's export as the recogniser reads
// them, with an index's bracket mistaken, a speck before it, the sign after it joined. The key as
// the export prints it, and what followed it, or an empty key for a word that is none.
struct KeyPath {
    QString key;
    QString rest;
};

KeyPath keyPathOf(const QString& text) {
    // An index's brackets doubled or mistaken, its figure read as a letter ("(1l)", "((0]").
    static const QString index = QStringLiteral("[\\[({|]+[\\dlIO]{1,3}[\\])}|]+");
    static const QRegularExpression path(
        QStringLiteral(
            "^[_.:'‘’“\\-]*([A-Za-z][a-zà-ÿ_]*(?:%1)?(?:[._][_.'‘’]*[a-zà-ÿ_]+(?:%1)?)+?)"
            "\\.?([=:]?)$")
            .arg(index));
    static const QRegularExpression indexAt(index);
    static const QRegularExpression quotes(QStringLiteral("[._]['‘’]+"));
    const auto m = path.match(text);
    if (!m.hasMatch())
        return {};
    QString key = m.captured(1);
    for (auto it = indexAt.globalMatch(key); it.hasNext();) {
        const auto found = it.next();
        QString figures = found.captured(0);
        figures.remove(QRegularExpression(QStringLiteral("[\\[\\](){}|]")));
        // "1l": the one read twice, as a figure and as a letter.
        const bool readTwice =
            figures.size() == 2 && figures.front() == QLatin1Char('1') &&
            (figures.back() == QLatin1Char('l') || figures.back() == QLatin1Char('I'));
        figures.replace(QLatin1Char('l'), QLatin1Char('1'));
        figures.replace(QLatin1Char('I'), QLatin1Char('1'));
        figures.replace(QLatin1Char('O'), QLatin1Char('0'));
        if (readTwice)
            figures.chop(1);
        key.replace(found.captured(0), QLatin1Char('[') + figures + QLatin1Char(']'));
    }
    key.replace(quotes, QStringLiteral("."));
    if (!key.contains(QLatin1Char('.')) && !key.contains(QLatin1Char('[')))
        return {};
    return {key, m.captured(2)};
}

bool isLoneMark(const Word& word) {
    return word.text.size() == 1 && !word.text.front().isLetterOrNumber();
}

bool onOneLine(const Word& a, const Word& b) {
    const double overlap =
        std::min(a.box.bottom(), b.box.bottom()) - std::max(a.box.top(), b.box.top());
    return overlap > 0.5 * std::min(a.box.height(), b.box.height());
}

// Whether `next` continues the key `word` ends cut at a dot or an underscore.
bool isCutKey(const Word& word, const Word& next) {
    // Prose cuts at a dot too ("Fin. circ."): only a key's own signs before the cut tell one.
    static const QRegularExpression cut(QStringLiteral("(_|[._\\[(\\]].*\\.)$"));
    static const QRegularExpression continued(QStringLiteral("^[_.'‘’]*[a-z]"));
    // "vehicules (0].": an index cut from its name.
    static const QRegularExpression cutIndex(QStringLiteral("^[\\[({|]+[\\dlIO]{1,3}[\\])}|]+"));
    if (cutIndex.match(next.text).hasMatch() && onOneLine(word, next) &&
        next.box.left() - word.box.right() <= word.box.height() &&
        !keyPathOf(word.text + next.text + QStringLiteral(".x")).key.isEmpty())
        return true;
    if (!cut.match(word.text).hasMatch() || !continued.match(next.text).hasMatch() ||
        !onOneLine(word, next) || next.box.left() - word.box.right() > word.box.height())
        return false;
    return !keyPathOf(word.text + next.text).key.isEmpty();
}

// Whether `next` is the rest of `word`, cut by the recogniser after an elision's apostrophe
// ("d' informations") or a hyphen ("2018- 08- 24", "saint- andre"), where the text layer prints
// one word.
bool isCutAtSign(const Word& word, const Word& next) {
    static const QRegularExpression elision(QStringLiteral("^(?:[dlDL]|[qQ]u)['’]$"));
    static const QRegularExpression hyphen(QStringLiteral("[\\p{L}\\d]-$"));
    if (next.text.isEmpty() || !onOneLine(word, next) ||
        next.box.left() - word.box.right() > word.box.height())
        return false;
    const QChar first = next.text.front();
    if (elision.match(word.text).hasMatch())
        return first.isLetter();
    if (word.text.size() < 3 || !hyphen.match(word.text).hasMatch())
        return false;
    const QChar before = word.text[word.text.size() - 2];
    return before.isDigit() ? first.isDigit() : first.isLetter() && before.isLetter();
}

// "crm.", "echeance.", "du. au": a box's corner read as a full stop after a label's whole word,
// which the text layer prints without one (an abbreviation's own dot, "immat.", stays).
QString withoutLabelDot(QString text) {
    static const QRegularExpression label(
        QStringLiteral(
            "^(crm|echeance|échéance|effet|contrat|assureur|souscripteur|vehicule|véhicule|"
            "immatriculation|nature|date|du|au|le)\\.$"),
        QRegularExpression::CaseInsensitiveOption);
    if (label.match(text).hasMatch())
        text.chop(1);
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
        // A speck before an export's key, on its line, is no text of the export.
        if (isLoneMark(word) && i + 1 < words.size() && onOneLine(word, words[i + 1]) &&
            !keyPathOf(words[i + 1].text).key.isEmpty())
            continue;
        while (i + 1 < words.size() && isCutAtSign(word, words[i + 1])) {
            word.text += words[++i].text;
            word.box = word.box.united(words[i].box);
            word.confidence = std::min(word.confidence, words[i].confidence);
        }
        // "contrats(0]. assureur": a key cut at its dot or its underscore is one word.
        while (i + 1 < words.size() && isCutKey(word, words[i + 1])) {
            word.text += words[++i].text;
            word.box = word.box.united(words[i].box);
            word.confidence = std::min(word.confidence, words[i].confidence);
        }
        if (const KeyPath key = keyPathOf(word.text); !key.key.isEmpty()) {
            if (key.rest.isEmpty()) {
                word.text = key.key;
                out.push_back(std::move(word));
                continue;
            }
            auto [path, sign] = splitAt(word, word.text.size() - key.rest.size());
            path.text = key.key;
            sign.text = key.rest;
            out.push_back(std::move(path));
            out.push_back(std::move(sign));
            continue;
        }
        word.text = withoutLabelDot(withFigureDigits(
            withoutRules(withPlateLetters(withBrackets(withoutSpeckDots(word.text))))));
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
