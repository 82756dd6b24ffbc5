/*
 * Turns a mode, an optional named theme and an optional run-time accent into one full set of
 * colours. Two constant tables feed it: plain tokens with colours of their own, and tints that
 * reuse a plain token's colour at another opacity. resolveTokens works in layers, each overwriting
 * the one before: mode colours, theme, run-time accent, and last the tints, which must see the
 * final accent. withAccent repeats only that last step on a copy, and tokenName reads its names
 * from the same two tables.
 */
#include "ui/appearance/Tokens.h"

#include "ui/appearance/ColorMath.h"

namespace ravelune::ui {

namespace {

using colors::alphaFromPercent;
using colors::withAlphaPercent;

// QRgb literals read 0xAARRGGBB: the leading ff makes the colour opaque.
constexpr QRgb kInk = 0xff111827;
constexpr QRgb kWhite = 0xffffffff;

// `alpha` as a fraction, rounded to the nearest of 255 steps.
constexpr QRgb inkAt(int r, int g, int b, double alpha) {
    // The cast truncates, so adding 0.5 first gives the rounding: 0.07 * 255 is 17.85, then 18.35,
    // which becomes 18.
    return qRgba(r, g, b, static_cast<int>(alpha * 255 + 0.5));
}

// A token with its own colour; a token without dark value keeps its light one.
struct PlainToken {
    Token token;
    const char* name;
    QRgb light;
    std::optional<QRgb> dark;
};

// Rows are found by their token, so their order is free. A token belongs either here or in
// kTintTokens: one missing from both would keep an invalid QColor and an empty name. Names need
// their leading "--", because the style sheet templates cut off the first two characters.
constexpr PlainToken kPlainTokens[] = {
    {Token::Bg, "--bg", 0xffeaecf2, 0xff13171f},
    {Token::Card, "--card", kWhite, 0xff1e2530},
    {Token::Text, "--text", kInk, 0xffe8eaed},
    {Token::Muted, "--muted", 0xff555e6e, withAlphaPercent(kWhite, 45)},
    {Token::Border, "--border", withAlphaPercent(kInk, 16), withAlphaPercent(kWhite, 13)},
    {Token::Border2, "--border2", withAlphaPercent(kInk, 11), withAlphaPercent(kWhite, 7)},
    {Token::Accent, "--accent", colors::kDefaultAccent, std::nullopt},
    {Token::AccentText, "--accentText", kWhite, std::nullopt},
    {Token::Amber, "--amber", 0xfff59e0b, std::nullopt},
    {Token::Green, "--green", 0xff10b981, std::nullopt},
    {Token::Red, "--red", 0xffef4444, std::nullopt},
    {Token::Pink, "--pink", 0xffe41c7a, std::nullopt},
    // The save dot of a case that lives only on this workstation.
    {Token::PinkLight, "--pinkLight", 0xfff472b6, std::nullopt},
    // Dimming layers behind dialogs: the close-or-clear question, then confirmations.
    {Token::Overlay, "--overlay", withAlphaPercent(0xff000000, 35), std::nullopt},
    {Token::OverlayStrong, "--overlayStrong", withAlphaPercent(0xff000000, 45), std::nullopt},
    // The timeline strips: track, ticks and years, date and due-date marks, the label beside a
    // point, the point, its halo, the start of the window.
    {Token::TimelineTrack, "--timelineTrack", inkAt(0, 0, 0, 0.07), inkAt(255, 255, 255, 0.14)},
    {Token::TimelineTick, "--timelineTick", inkAt(0, 0, 0, 0.07), inkAt(255, 255, 255, 0.18)},
    {Token::TimelineYearTick, "--timelineYearTick", inkAt(0, 0, 0, 0.2), inkAt(255, 255, 255, 0.5)},
    {Token::TimelineYear, "--timelineYear", inkAt(0, 0, 0, 0.32), inkAt(255, 255, 255, 0.70)},
    {Token::TimelineDateLink, "--timelineDateLink", inkAt(0, 0, 0, 0.13),
     inkAt(255, 255, 255, 0.20)},
    {Token::TimelineDate, "--timelineDate", inkAt(17, 24, 39, 0.35), inkAt(255, 255, 255, 0.45)},
    {Token::TimelineDue, "--timelineDue", inkAt(180, 83, 9, 0.85), inkAt(251, 191, 36, 0.9)},
    {Token::TimelineDueLink, "--timelineDueLink", inkAt(180, 83, 9, 0.25),
     inkAt(251, 191, 36, 0.3)},
    {Token::TimelineLabelLink, "--timelineLabelLink", inkAt(0, 0, 0, 0.18),
     inkAt(255, 255, 255, 0.25)},
    {Token::TimelineLabel, "--timelineLabel", inkAt(17, 24, 39, 0.82), inkAt(255, 255, 255, 0.88)},
    {Token::TimelineDotFill, "--timelineDotFill", kWhite, kWhite},
    {Token::TimelineDotBorder, "--timelineDotBorder", 0xff059669, 0xff065f46},
    {Token::TimelineHalo, "--timelineHalo", inkAt(255, 255, 255, 0.9), inkAt(19, 23, 31, 0.85)},
    {Token::TimelineWindowStart, "--timelineWindowStart", inkAt(17, 24, 39, 0.28),
     inkAt(255, 255, 255, 0.38)},
};

// A token made of another one at a lower opacity, by mode.
struct TintToken {
    Token token;
    const char* name;
    // Must be a plain token: deriveTints runs down the table once, so a tint made from a later
    // tint would read a colour not yet computed.
    Token source;
    // The percentage replaces the alpha of the source colour; it does not multiply it.
    int lightPercent;
    int darkPercent;
};

constexpr TintToken kTintTokens[] = {
    {Token::AccentBg, "--accentBg", Token::Accent, 10, 14},
    {Token::AccentBorder, "--accentBorder", Token::Accent, 30, 35},
    {Token::AmberBg, "--amberBg", Token::Amber, 10, 12},
    {Token::GreenBg, "--greenBg", Token::Green, 10, 12},
    {Token::RedBg, "--redBg", Token::Red, 10, 12},
    {Token::PinkBg, "--pinkBg", Token::Pink, 10, 10},
    {Token::ScrollThumb, "--scrollThumb", Token::Accent, 34, 52},
    {Token::ScrollThumbFort, "--scrollThumbFort", Token::Accent, 62, 80},
};

// The alphas in these qRgba calls count to 255, not in percent: 56 is about 22 %. A theme without
// border values, such as "nightsky-daisy", keeps the borders of the current mode.
constexpr NamedTheme kNamedThemes[] = {
    {"nightsky-daisy", "Night Sky", "Paris Daisy sur Night sky blue", true, 0xff061b3d, 0xfffff36d,
     0xff0c2a55, 0xff061b3d, std::nullopt, std::nullopt},
    {"evergreen-seashell", "Evergreen", "Royal Evergreen sur Seashell Peach", false, 0xfffff6df,
     0xff095748, 0xfffffaef, kWhite, qRgba(9, 87, 72, 56), qRgba(9, 87, 72, 33)},
    {"velvet-placebo", "Velvet", "Velvety Purple sur Placebo Light", false, 0xfff6e8ff, 0xff4b084a,
     0xfffaf4ff, kWhite, qRgba(75, 8, 74, 56), qRgba(75, 8, 74, 33)},
    {"bronze-stellar", "Bronze", "American Bronze sur Stellar Light", false, 0xfffff3dd, 0xff432108,
     0xfffff9ee, kWhite, qRgba(67, 33, 8, 56), qRgba(67, 33, 8, 33)},
};

// The QColor constructor that takes a QRgb ignores its alpha; fromRgba keeps it, without which
// translucent borders and overlays would turn opaque.
QColor colourOf(QRgb rgba) {
    return QColor::fromRgba(rgba);
}

} // namespace

// Searches both tables in turn; a value in neither, such as Token::Count, gives an empty string.
QString tokenName(Token token) {
    for (const PlainToken& row : kPlainTokens) {
        if (row.token == token)
            return QLatin1String(row.name);
    }
    for (const TintToken& row : kTintTokens) {
        if (row.token == token)
            return QLatin1String(row.name);
    }
    return {};
}

// The match is exact and case-sensitive. The pointer leads into a constant table, so it stays
// valid for the whole run and callers don't own it; an unknown key gives null, which TokenInputs
// takes as no theme.
const NamedTheme* findNamedTheme(const QString& key) {
    for (const NamedTheme& theme : kNamedThemes) {
        if (key == QLatin1String(theme.key))
            return &theme;
    }
    return nullptr;
}

TokenSet resolveTokens(const TokenInputs& inputs) {
    TokenSet set;
    set.m_dark = inputs.dark;
    set.m_multicoloured = inputs.multicoloured;
    for (const PlainToken& row : kPlainTokens) {
        // Muted in dark mode becomes white at 45 %, while Amber has no dark value and stays
        // 0xfff59e0b in both modes.
        const QRgb value = inputs.dark && row.dark ? *row.dark : row.light;
        set.m_colours[static_cast<std::size_t>(row.token)] = colourOf(value);
    }
    auto put = [&set](Token token, QColor colour) {
        set.m_colours[static_cast<std::size_t>(token)] = colour;
    };
    // The theme covers only background, card, accent, accent text and possibly the borders;
    // everything else, Text and Muted included, stays as the mode set it.
    if (const NamedTheme* theme = inputs.theme) {
        put(Token::Bg, colourOf(theme->bg));
        put(Token::Accent, colourOf(theme->accent));
        put(Token::Card, colourOf(theme->card));
        put(Token::AccentText, colourOf(theme->accentText));
        if (theme->border)
            put(Token::Border, colourOf(*theme->border));
        if (theme->border2)
            put(Token::Border2, colourOf(*theme->border2));
    }
    // The two run-time values are independent: an accent given without its text colour keeps the
    // accent text of the table or theme.
    if (inputs.runtimeAccent)
        put(Token::Accent, *inputs.runtimeAccent);
    if (inputs.runtimeAccentText)
        put(Token::AccentText, *inputs.runtimeAccentText);
    // Has to follow every write to Accent, or AccentBg, AccentBorder and the scroll thumbs would
    // keep the tint of an earlier accent. It also reads m_dark, which is set at the top.
    set.deriveTints();
    // Vertical offset, blur, then black at an opacity that is higher in dark mode: 25 % against 7
    // % here.
    set.m_shadow = {2, 8, QColor(0, 0, 0, alphaFromPercent(inputs.dark ? 25 : 7))};
    set.m_shadowMd = {4, 16, QColor(0, 0, 0, alphaFromPercent(inputs.dark ? 35 : 10))};
    return set;
}

// Each tint is computed afresh from its source and never from its own former value, so running
// this again on a finished set is harmless; withAccent relies on that.
void TokenSet::deriveTints() {
    for (const TintToken& row : kTintTokens) {
        QColor tint = color(row.source);
        tint.setAlpha(alphaFromPercent(m_dark ? row.darkPercent : row.lightPercent));
        m_colours[static_cast<std::size_t>(row.token)] = tint;
    }
}

// The original set is left untouched. AccentText, the shadows and both flags carry over unchanged,
// so only Accent and the tints made from it differ in the copy.
TokenSet TokenSet::withAccent(const QColor& accent) const {
    TokenSet copy = *this;
    copy.m_colours[static_cast<std::size_t>(Token::Accent)] = accent;
    copy.deriveTints();
    return copy;
}

// The light Card token, for example, comes out as "rgba(255, 255, 255, 255)".
QString cssColour(const QColor& colour) {
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(colour.red())
        .arg(colour.green())
        .arg(colour.blue())
        .arg(colour.alpha());
}

} // namespace ravelune::ui
