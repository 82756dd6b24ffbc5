#pragma once

#include <QColor>
#include <QString>

// Pure colour arithmetic of the appearance: luminance and contrast (WCAG 2.0), lightening,
// opacity, the readable accent of dark mode and the text colour that goes on an accent
// background.
namespace ravelune::ui::colors {

// Colour texts are "#" (optional) and six hexadecimal digits in either case, blanks around
// allowed. Anything else has no luminance (0).
double relativeLuminance(const QString& colour);
double contrastRatio(const QString& first, const QString& second);

// Each channel moved towards white by the fraction t, rounded half up, as "#rrggbb" in lower
// case. A text that is not a six-digit colour comes back unchanged.
QString lightenTowardsWhite(const QString& colour, double t);

// The accent kept as is when it contrasts 3:1 with the card, else the first lightening by
// 0.05, 0.10 ... 0.95 that does, else a light slate.
QString readableAccent(const QString& accent, const QString& card);

// Dark text on a light accent, white on anything else.
QString textOnAccent(const QString& accent);

// An opacity in percent as an alpha from 0 to 255, rounded half up.
constexpr int alphaFromPercent(int percent) {
    return (percent * 255 + 50) / 100;
}

// The colour with its opacity multiplied by percent / 100, for tables built at compile time.
constexpr QRgb withAlphaPercent(QRgb colour, int percent) {
    return qRgba(qRed(colour), qGreen(colour), qBlue(colour),
                 (qAlpha(colour) * percent + 50) / 100);
}

// The colour with its opacity multiplied by `factor`: the fainter tints drawn from a token.
QColor withAlpha(QColor colour, qreal factor);

// The accent of a new installation: the token table's accent and the stored default.
inline constexpr QRgb kDefaultAccent = 0xff1d4e89;
// kDefaultAccent as the stored accents write it ("#rrggbb").
QString defaultAccentText();

inline constexpr char kPrideAccent[] = "pride";
inline constexpr char kFallbackLightAccent[] = "#e2e8f0";

// The stored accent made usable: blank -> default, any-case "pride" -> "pride", a former
// accent -> default, anything else unchanged. `rewrite` tells whether the store must be
// written back (a non-empty stored text that changed).
struct NormalisedAccent {
    QString value;
    bool rewrite = false;
};
NormalisedAccent normaliseStoredAccent(const QString& stored);

// The accent shown in dark mode for the chosen accent over the given card colour.
QString darkModeAccent(const QString& accent, const QString& card);

} // namespace ravelune::ui::colors
