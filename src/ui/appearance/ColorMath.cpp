/*
 * Turns colour texts into channel values, measures their luminance and contrast, and derives
 * accents that stay readable. The luminance, contrast and lightening functions rest on
 * `parseHex6`; a text it refuses counts as black in measurements and passes through lightening
 * unchanged. `readableAccent` combines these steps, and `darkModeAccent` adds one special case in
 * front of it. Nothing here keeps state.
 */
#include "ui/appearance/ColorMath.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace ravelune::ui::colors {

namespace {

using Rgb = std::array<int, 3>;

// Compares with ASCII ranges only, so digits of other scripts are refused.
bool isHexDigit(QChar c) {
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
           (c >= QLatin1Char('a') && c <= QLatin1Char('f')) ||
           (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}

std::optional<Rgb> parseHex6(const QString& colour) {
    QString text = colour.trimmed();
    if (text.startsWith(QLatin1Char('#')))
        text.remove(0, 1);
    // toInt would also take a sign or "0x": only six plain hexadecimal digits make a colour.
    if (text.size() != 6 || !std::all_of(text.cbegin(), text.cend(), isHexDigit))
        return std::nullopt;
    Rgb rgb{};
    // "#1d4e89" gives 29, 78 and 137.
    for (std::size_t channel = 0; channel < 3; ++channel)
        rgb[channel] = text.mid(static_cast<qsizetype>(channel) * 2, 2).toInt(nullptr, 16);
    return rgb;
}

double linearChannel(int value) {
    const double s = value / 255.0;
    // The sRGB curve is linear near black and a power above: 10 still takes the first branch, 11
    // the second.
    return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
}

QString hexText(const Rgb& rgb) {
    QString text = QStringLiteral("#");
    // Pads to two digits, so that 5 becomes "05" and the text keeps its six digits.
    for (const int channel : rgb)
        text += QStringLiteral("%1").arg(channel, 2, 16, QLatin1Char('0'));
    return text;
}

// The set of accents that earlier versions offered and that now mean the default.
bool isFormerAccent(const QString& lowerTrimmed) {
    return lowerTrimmed == QLatin1String("#11a9a6");
}

} // namespace

double relativeLuminance(const QString& colour) {
    const std::optional<Rgb> rgb = parseHex6(colour);
    if (!rgb)
        return 0.0;
    return 0.2126 * linearChannel((*rgb)[0]) + 0.7152 * linearChannel((*rgb)[1]) +
           0.0722 * linearChannel((*rgb)[2]);
}

double contrastRatio(const QString& first, const QString& second) {
    const double a = relativeLuminance(first);
    const double b = relativeLuminance(second);
    // The lighter colour goes on top, so the order of the arguments does not matter. The result
    // runs from 1 for equal luminance to 21 for black and white.
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

QString lightenTowardsWhite(const QString& colour, double t) {
    std::optional<Rgb> rgb = parseHex6(colour);
    if (!rgb)
        return colour;
    for (int& channel : *rgb)
        channel = static_cast<int>(std::floor(channel + (255 - channel) * t + 0.5));
    return hexText(*rgb);
}

QColor withAlpha(QColor colour, qreal factor) {
    colour.setAlphaF(colour.alphaF() * factor);
    return colour;
}

QString readableAccent(const QString& accent, const QString& card) {
    if (contrastRatio(accent, card) >= 3.0)
        return accent;
    // Counting in whole steps avoids the drift of adding 0.05 repeatedly. An accent that is not a
    // colour stays the same at each step, so over a dark card it ends at the fallback.
    for (int step = 1; step <= 19; ++step) {
        const QString candidate = lightenTowardsWhite(accent, step / 20.0);
        if (contrastRatio(candidate, card) >= 3.0)
            return candidate;
    }
    return QString::fromLatin1(kFallbackLightAccent);
}

QString textOnAccent(const QString& accent) {
    return relativeLuminance(accent) > 0.45 ? QStringLiteral("#111827") : QStringLiteral("#ffffff");
}

QString defaultAccentText() {
    // `name` leaves the alpha out and writes lower case, which gives "#1d4e89".
    return QColor::fromRgb(kDefaultAccent).name();
}

NormalisedAccent normaliseStoredAccent(const QString& stored) {
    const QString trimmed = stored.trimmed();
    QString value;
    if (trimmed.isEmpty())
        value = defaultAccentText();
    else if (trimmed.compare(QLatin1String(kPrideAccent), Qt::CaseInsensitive) == 0)
        value = QString::fromLatin1(kPrideAccent);
    else if (isFormerAccent(trimmed.toLower()))
        value = defaultAccentText();
    else
        value = stored;
    // An empty store yields the default without a rewrite, whereas blanks alone or "PRIDE" ask for
    // one. Other texts keep even their surrounding blanks, which `parseHex6` tolerates.
    return {value, !stored.isEmpty() && stored != value};
}

QString darkModeAccent(const QString& accent, const QString& card) {
    // Pure black-ish accents would vanish on the dark card: they become the light slate.
    if (accent == QLatin1String("#1a1a1a"))
        return QString::fromLatin1(kFallbackLightAccent);
    return readableAccent(accent, card);
}

} // namespace ravelune::ui::colors
