#pragma once

#include <QColor>
#include <QString>
#include <array>
#include <optional>
#include <span>

// The one table of colours of the interface: every widget paints with these tokens, never with
// colour literals, so that a change of mode or theme repaints everything from one place.
namespace ravelune::ui {

enum class Token {
    Bg,
    Card,
    Text,
    Muted,
    Border,
    Border2,
    Accent,
    AccentText,
    AccentBg,
    AccentBorder,
    Amber,
    AmberBg,
    Green,
    GreenBg,
    Red,
    RedBg,
    Pink,
    PinkBg,
    PinkLight,
    ScrollThumb,
    ScrollThumbFort,
    Overlay,
    OverlayStrong,
    // The faint inks of the timeline strips.
    TimelineTrack,
    TimelineTick,
    TimelineYearTick,
    TimelineYear,
    TimelineDateLink,
    TimelineDate,
    TimelineDue,
    TimelineDueLink,
    TimelineLabelLink,
    TimelineLabel,
    TimelineDotFill,
    TimelineDotBorder,
    TimelineHalo,
    TimelineWindowStart,
    Count
};

inline constexpr std::size_t kTokenCount = static_cast<std::size_t>(Token::Count);

// The token's name as the style sheets of the program and its diagnostics write it ("--bg").
QString tokenName(Token token);

struct Shadow {
    int offsetY = 0;
    int blur = 0;
    QColor colour;

    bool operator==(const Shadow&) const = default;
};

// A palette replacing some tokens whatever the mode. Name, description and dark flag are
// descriptive only: the program shows none of them and never changes mode for a theme.
struct NamedTheme {
    const char* key;
    const char* name;
    const char* description;
    bool darkPalette;
    QRgb bg;
    QRgb accent;
    QRgb card;
    QRgb accentText;
    std::optional<QRgb> border;
    std::optional<QRgb> border2;
};

const NamedTheme* findNamedTheme(const QString& key);

// The colours of the multicoloured accent mode.
inline constexpr std::array<QRgb, 6> kPrideColours = {0xffe40303, 0xffff8c00, 0xffffed00,
                                                      0xff008026, 0xff004dff, 0xff750787};

// What decides the tokens: the mode, a named theme, and the accent set at run time (which
// wins over the table; it is never set while a theme is).
struct TokenInputs {
    bool dark = false;
    const NamedTheme* theme = nullptr;
    std::optional<QColor> runtimeAccent;
    std::optional<QColor> runtimeAccentText;
    // The multicoloured accent mode runs: buttons carry colours of their own.
    bool multicoloured = false;
};

class TokenSet {
public:
    QColor color(Token token) const { return m_colours[static_cast<std::size_t>(token)]; }
    QColor operator[](Token token) const { return color(token); }
    bool isDark() const { return m_dark; }
    bool isMulticoloured() const { return m_multicoloured; }
    const Shadow& shadow() const { return m_shadow; }
    const Shadow& shadowMd() const { return m_shadowMd; }

    // The same tokens seen from an element that carries its own accent (multicoloured mode):
    // the accent and every tint made from it follow.
    TokenSet withAccent(const QColor& accent) const;

    bool operator==(const TokenSet&) const = default;

private:
    friend TokenSet resolveTokens(const TokenInputs& inputs);
    void deriveTints();

    std::array<QColor, kTokenCount> m_colours{};
    bool m_dark = false;
    bool m_multicoloured = false;
    Shadow m_shadow;
    Shadow m_shadowMd;
};

TokenSet resolveTokens(const TokenInputs& inputs);

// "rgba(r, g, b, a)" as style sheets take it (alpha 0 to 255).
QString cssColour(const QColor& colour);

} // namespace ravelune::ui
