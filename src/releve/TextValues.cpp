/*
 * Finds typed values in short pieces of printed French text: dates, anniversaries, plates,
 * bonus-malus coefficients, shares of responsibility and claim types. The search functions expect
 * text that has been through fold, since their patterns are lower case, unaccented and allow for
 * single spaces only. Where several patterns compete, either the match that starts first in the
 * text wins or the patterns are tried in a fixed order that settles it. The offsets in a result
 * count characters of the folded text, not of the printed one. Patterns are compiled once, on
 * first use, and no other state is kept between calls.
 */
#include "releve/TextValues.h"

#include "rules/FormatsFR.h"

#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <array>

namespace ravelune::releve::values {

namespace {

using rules::DateCivile;

// The last two-digit year read as 20xx: 40 gives 2040, 41 gives 1941.
constexpr int kTwoDigitPivot = 40;

// The date patterns accept any digits, so "31/02/2022" or a misread year such as 2922 gets this
// far and has to be stopped here.
bool plausible(int year, int month, int day) {
    return year >= 1900 && year <= 2100 && rules::dateExiste(year, month, day);
}

// The number of digits decides, not the value: "22" gives 2022 and "85" gives 1985, while a
// four-digit year is returned as it stands.
int fullYear(const QString& digits) {
    const int y = digits.toInt();
    if (digits.size() != 2)
        return y;
    return y <= kTwoDigitPivot ? 2000 + y : 1900 + y;
}

// Compares stems against the folded name, so "sept." and "septembre" both give 9; "juin" and
// "juil" need all four letters to be told apart. An unknown name gives 0, which is no month.
int monthOf(const QString& name) {
    static const std::array<const char*, 12> kStems = {"janv", "fev", "mars", "avr", "mai", "juin",
                                                       "juil", "aou", "sep",  "oct", "nov", "dec"};
    for (int i = 0; i < 12; ++i)
        if (name.startsWith(QLatin1String(kStems[static_cast<std::size_t>(i)])))
            return i + 1;
    return 0;
}

const QString kMonths = QStringLiteral(
    "(janvier|janv\\.?|fevrier|fevr\\.?|fev\\.?|mars|avril|avr\\.?|mai|juin|juillet|juil\\.?|"
    "aout|septembre|sept\\.?|sep\\.?|octobre|oct\\.?|novembre|nov\\.?|decembre|dec\\.?)");

const QRegularExpression& isoDate() {
    static const QRegularExpression re(
        QStringLiteral("(?<![\\d/.-])(\\d{4})-(\\d{1,2})-(\\d{1,2})(?![\\d])"));
    return re;
}
const QRegularExpression& numericDate() {
    static const QRegularExpression re(QStringLiteral(
        "(?<![\\d/.,-])(\\d{1,2}) ?([/.-]) ?(\\d{1,2}) ?\\2 ?(\\d{4}|\\d{2})(?![\\d]|[/.-]\\d)"));
    return re;
}
const QRegularExpression& wordDate() {
    static const QRegularExpression re(QStringLiteral("(?<![\\d])(1er|\\d{1,2}) ") + kMonths +
                                       QStringLiteral(" ?(\\d{4})(?!\\d)"));
    return re;
}

} // namespace

// Takes the text unfolded, so that capitals and accents survive. Dropping whole words removes
// marks that stand alone; the loop at the end removes those stuck to the last word, as in
// "Olivier:". Text without a letter gives an empty name.
QString personName(const QString& printed) {
    QStringList words;
    for (const QString& word : printed.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (std::any_of(word.begin(), word.end(), [](QChar c) { return c.isLetter(); }))
            words << word;
    }
    QString name = words.join(QLatin1Char(' '));
    while (!name.isEmpty() && !name.back().isLetter())
        name.chop(1);
    return name;
}

// The KD form splits "é" into a letter and a combining mark, which the loop then drops, and spells
// out ligatures. The result can therefore differ in length from the input, and an offset into it
// must not be used on the printed text.
QString fold(QStringView text) {
    const QString decomposed = text.toString().normalized(QString::NormalizationForm_KD);
    QString out;
    out.reserve(decomposed.size());
    // A space is only noted here and written before the next kept character, so runs shrink to one
    // and none is left at either end: "  Né  le " gives "ne le".
    bool space = false;
    for (const QChar c : decomposed) {
        if (c.category() == QChar::Mark_NonSpacing)
            continue;
        QChar plain = c;
        const char16_t u = c.unicode();
        if (u == u'\u2019' || u == u'\u2018' || u == u'`' || u == u'\u00B4' || u == u'\u02BC')
            plain = QLatin1Char('\'');
        else if (u == u'\u2013' || u == u'\u2014' || u == u'\u2011' || u == u'\u2212' ||
                 u == u'\u2010')
            plain = QLatin1Char('-');
        if (plain.isSpace() || plain.category() == QChar::Other_Control ||
            plain.category() == QChar::Other_Format) {
            space = !out.isEmpty();
            continue;
        }
        if (space)
            out.append(QLatin1Char(' '));
        space = false;
        out.append(plain.toLower());
    }
    return out;
}

// Tries the three notations and keeps the plausible date that starts first: in "du 1er avril 2016
// au 12/04/2022" the numeric date is found first, then replaced by 1 April 2016. The search starts
// at `from`, but the lookbehinds still see the characters before it.
std::optional<DateMatch> findDate(QStringView folded, qsizetype from) {
    std::optional<DateMatch> best;
    // An implausible match is passed over without ending the search, so a real date further on is
    // still found. On equal starts the earlier candidate stays.
    auto consider = [&](const QRegularExpressionMatch& m, int y, int mo, int d) {
        if (!plausible(y, mo, d))
            return;
        if (!best || m.capturedStart(0) < best->from)
            best = DateMatch{DateCivile{y, mo, d}, m.capturedStart(0), m.capturedEnd(0)};
    };
    const QString text = folded.toString();
    // Matches come from left to right, so the first plausible one is the earliest of its kind and
    // the rest need no look.
    for (auto it = numericDate().globalMatch(text, from); it.hasNext();) {
        const auto m = it.next();
        consider(m, fullYear(m.captured(4)), m.captured(3).toInt(), m.captured(1).toInt());
        if (best)
            break;
    }
    for (auto it = isoDate().globalMatch(text, from); it.hasNext();) {
        const auto m = it.next();
        consider(m, m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    }
    for (auto it = wordDate().globalMatch(text, from); it.hasNext();) {
        const auto m = it.next();
        // "1er" is no number to toInt, which would give 0.
        const int day = m.captured(1) == QLatin1String("1er") ? 1 : m.captured(1).toInt();
        consider(m, m.captured(3).toInt(), monthOf(m.captured(2)), day);
    }
    return best;
}

std::optional<DateCivile> dateOnly(QStringView folded) {
    const auto m = findDate(folded);
    if (!m)
        return std::nullopt;
    // Counts the characters outside the date: "le 12/04/2022" leaves 3 and passes, "date d'effet :
    // 12/04/2022" leaves 15 and is refused.
    const qsizetype rest = folded.size() - (m->to - m->from);
    if (rest > 12)
        return std::nullopt;
    return m->date;
}

QString formatDate(const DateCivile& date) {
    return rules::FormatsFR::formatDateFR(date);
}

std::optional<QString> anniversary(QStringView folded) {
    const QString text = folded.toString();
    static const QRegularExpression numeric(
        QStringLiteral("(?<![\\d/.-])(\\d{1,2}) ?[/.-] ?(\\d{1,2})(?![\\d]|[/.-]\\d)"));
    static const QRegularExpression words(QStringLiteral("(?<![\\d])(1er|\\d{1,2}) ") + kMonths +
                                          QStringLiteral("(?! ?\\d)"));
    // Here the month comes before the day: "--06-01" is 1 June. The numeric pattern cannot read it
    // the wrong way round, as it refuses a dash before its first digit.
    static const QRegularExpression isoDay(QStringLiteral("--(\\d{2})-(\\d{2})(?!\\d)"));
    // The first of a day and month, a full date ("04/04/2022" gives "04/04") or an ISO day.
    int day = 0;
    int month = 0;
    // The start of the best match so far. Each reader below replaces day and month only if it
    // starts earlier: "01.06 contrat du 04/04/2022" first gives 4 April, then 1 June.
    qsizetype at = text.size();
    if (const auto d = findDate(folded)) {
        at = d->from;
        day = d->date.jour;
        month = d->date.mois;
    }
    if (const auto iso = isoDay.match(text); iso.hasMatch() && iso.capturedStart(0) < at) {
        at = iso.capturedStart(0);
        day = iso.captured(2).toInt();
        month = iso.captured(1).toInt();
    }
    if (const auto m = numeric.match(text); m.hasMatch() && m.capturedStart(0) < at) {
        at = m.capturedStart(0);
        day = m.captured(1).toInt();
        month = m.captured(2).toInt();
    }
    if (const auto w = words.match(text); w.hasMatch() && w.capturedStart(0) < at) {
        day = w.captured(1) == QLatin1String("1er") ? 1 : w.captured(1).toInt();
        month = monthOf(w.captured(2));
    }
    // 2000 is a leap year, so 29 February is accepted. When nothing matched, day and month are
    // still 0 and this check has to refuse them.
    if (!rules::dateExiste(2000, month, day))
        return std::nullopt;
    return rules::FormatsFR::normalizeEcheance(QString::number(day) + QLatin1Char('/') +
                                               QString::number(month));
}

// A plate of the current form wins even if one of the older form stands before it. The offsets
// cover the plate as printed, separators included.
std::optional<PlateMatch> findPlate(QStringView folded) {
    static const QRegularExpression current(
        QStringLiteral("(?<![a-z0-9])([a-z]{2})[ -]?(\\d{3})[ -]?([a-z]{2})(?![a-z0-9])"));
    // The lookbehind also refuses a comma, so that the cents of an amount do not start a plate.
    static const QRegularExpression older(QStringLiteral(
        "(?<![a-z0-9,])(\\d{1,4}) ?-? ?([a-z]{1,3}) ?-? ?(\\d{2}|2a|2b|97\\d)(?![a-z0-9])"));
    const QString text = folded.toString();
    if (const auto m = current.match(text); m.hasMatch()) {
        const QString plate = m.captured(1) + m.captured(2) + m.captured(3);
        return PlateMatch{rules::FormatsFR::normalizePlaque(plate.toUpper()), m.capturedStart(0),
                          m.capturedEnd(0)};
    }
    if (const auto m = older.match(text); m.hasMatch()) {
        const QString plate = m.captured(1) + QLatin1Char(' ') + m.captured(2).toUpper() +
                              QLatin1Char(' ') + m.captured(3).toUpper();
        return PlateMatch{plate, m.capturedStart(0), m.capturedEnd(0)};
    }
    return std::nullopt;
}

// Works in whole hundredths and in two stages: a figure introduced by "bonus" or "malus" wins over
// a bare decimal or percentage wherever they stand. Within a stage the earliest match wins.
std::optional<CoefficientMatch> findCoefficient(QStringView folded) {
    static const QRegularExpression bonus(
        QStringLiteral("\\bbonus (?:de |a |: )?(\\d{1,2})(?:[,.]0+)? ?%"));
    // The lookbehinds keep "bonus-malus 68 %" from being read as a surcharge, 1.68; it falls
    // through to the bare percentage and gives 0.68.
    static const QRegularExpression malus(QStringLiteral(
        "(?<!bonus-)(?<!bonus )(?<!bonus\\/)\\bmalus (?:de |a )?(\\d{1,3})(?:[,.]0+)? ?%"));
    // Refuses a third decimal, a percent sign or a currency after the figure, so "1,25 %" and
    // "3,50 eur" are not taken for coefficients.
    static const QRegularExpression decimal(
        QStringLiteral("(?<![\\d,.])([0-3]) ?[,.] ?(\\d{2})(?![\\d]| ?%| ?\\x{20ac}| ?eur)"));
    static const QRegularExpression percent(QStringLiteral("(?<![\\d,.])(\\d{2,3})(?:[,.]0+)? ?%"));
    const QString text = folded.toString();
    std::optional<CoefficientMatch> best;
    // Each pattern offers only its first match, so a figure outside 50 to 350 is dropped and not
    // replaced by a later one of the same pattern.
    auto consider = [&](const QRegularExpressionMatch& m, int hundredths) {
        if (hundredths < 50 || hundredths > 350)
            return;
        if (best && m.capturedStart(0) >= best->from)
            return;
        best = CoefficientMatch{rules::FormatsFR::deuxDecimales(hundredths / 100.0),
                                m.capturedStart(0), m.capturedEnd(0)};
    };
    // No bonus is larger than 50 %: "bonus : 64 %" prints the coefficient itself.
    if (const auto m = bonus.match(text); m.hasMatch()) {
        const int n = m.captured(1).toInt();
        // "bonus 32 %" gives 100 - 32 = 68, so 0.68; 50 still counts as a reduction and gives
        // 0.50.
        consider(m, n > 50 ? n : 100 - n);
    }
    if (const auto m = malus.match(text); m.hasMatch())
        consider(m, 100 + m.captured(1).toInt());
    if (best)
        return best;
    if (const auto m = decimal.match(text); m.hasMatch())
        consider(m, m.captured(1).toInt() * 100 + m.captured(2).toInt());
    if (const auto m = percent.match(text); m.hasMatch())
        consider(m, m.captured(1).toInt());
    return best;
}

// The order of the tests matters: "non responsable" and "partiellement responsable" both contain
// "responsable" and would give 100% if the full share were tried first. Bare figures count only
// when they are the whole text, and the lookbehind keeps the last 0 of "100 %" from reading as 0
// %.
std::optional<QString> responsibility(QStringView folded) {
    const QString t = folded.toString();
    static const QRegularExpression none(
        QStringLiteral("\\bnon[ -]?resp|\\bnr\\b|\\bsans resp|\\baucune|\\bnon engagee|"
                       "\\bhors resp|(?<![\\d,.])0 ?%|^0$|\\bnulle?\\b"));
    static const QRegularExpression half(QStringLiteral(
        "\\bpartiel|\\bpartag|(?<![\\d,.])50 ?%|^50$|\\bmoitie|\\b1/2\\b|\\bp\\b|\\bpr\\b"));
    static const QRegularExpression full(
        QStringLiteral("\\bresponsable|\\btotale?\\b|(?<![\\d,.])100 ?%|^100$|^r$|\\br\\b|"
                       "\\bentiere"));
    if (none.match(t).hasMatch())
        return QStringLiteral("0%");
    if (half.match(t).hasMatch())
        return QStringLiteral("50%");
    if (full.match(t).hasMatch())
        return QStringLiteral("100%");
    return std::nullopt;
}

std::optional<QString> claimType(QStringView folded) {
    struct Rule {
        const char* pattern;
        const char16_t* type;
    };
    // The first rule that matches wins, so narrow ones stand before broad ones: "tentative de vol"
    // before "vol", and "accident corporel" meets "corporel" before "accident". "dommages en
    // stationnement" is Autres only as the whole text; "choc en stationnement" goes on to
    // Matériel.
    static const std::array<Rule, 7> kRules = {{
        {"tentative de vol|tent\\.? (de )?vol|\\btv\\b", u"Tentative de vol"},
        {"bris de glace|bris des glaces|\\bbdg\\b|pare-?brise|vitrage|\\bglaces?\\b",
         u"Bris de glace"},
        {"incendie|\\bfeu\\b|\\binc\\b", u"Incendie"},
        {"\\bvol\\b|\\bvole\\b|\\bcambriolage", u"Vol"},
        {"catastrophe|cat\\.? ?nat|vandalisme|\\bgrele|tempete|inondation|climatique|"
         "attentat|\\bautres?\\b|\\bdivers\\b|\\bnaturel|assistance|\\bcatnat\\b|"
         "^dommages? en stationnement$|^stat$",
         u"Autres"},
        {"corporel|blesse|\\bcorp\\b|\\bbless", u"Corporel"},
        {"materiel|collision|accrochage|\\bchoc\\b|carrosserie|\\bmat\\b|\\baccident\\b|"
         "\\bdegats?\\b|\\bdommages?\\b|\\bsinistre auto\\b|\\brc\\b|stationnement|"
         "\\bheurt",
         u"Matériel"},
    }};
    // Compiled once, at the first call, and matched to kRules by index, so a new rule means
    // raising the size of both arrays.
    static const auto compiled = [] {
        std::array<QRegularExpression, 7> out;
        for (std::size_t i = 0; i < kRules.size(); ++i)
            out[i] = QRegularExpression(QString::fromLatin1(kRules[i].pattern));
        return out;
    }();
    const QString t = folded.toString();
    for (std::size_t i = 0; i < kRules.size(); ++i)
        if (compiled[i].match(t).hasMatch())
            return QString::fromUtf16(kRules[i].type);
    return std::nullopt;
}

} // namespace ravelune::releve::values
