/*
 * Provides the fonts and the style sheet of the period table, the sheet being filled from the
 * current colour tokens at each call, so a change of appearance needs a new call.
 */
#include "ui/timeline/PeriodesStyle.h"

#include "ui/appearance/StyleSheet.h"

namespace ravelune::ui::periodesStyle {

namespace {

// Fields without frame, where a soft accent tint shows the caret.
constexpr char kRules[] = R"(QLineEdit[periode="true"] { background: transparent; border: none;
  border-radius: 4px; padding: 0 4px; color: @text@; selection-background-color: @accent@;
  selection-color: @accentText@; }
QLineEdit[periode="true"]:focus { background: @accentBg@; }
QLineEdit[periode="true"][filled="true"] { color: @accent@; }
QLineEdit[periode="true"][error="true"] { color: @red@; }
QLineEdit[periode="true"][draft="true"] { qproperty-draftColour: @amber@; }
QScrollArea#periodesCorps, QScrollArea#periodesEntete { background: transparent; border: none; }
QWidget#periodesLignes { background: transparent; }
)";

} // namespace

// Works on a copy, so the base font is untouched. Capitalization is set in both cases: without
// capitals, a base that has them, such as the header's font, goes back to mixed case.
QFont police(const QFont& base, int pixels, QFont::Weight weight, bool capitals) {
    QFont font = base;
    font.setPixelSize(pixels);
    font.setWeight(weight);
    font.setCapitalization(capitals ? QFont::AllUppercase : QFont::MixedCase);
    return font;
}

QString styleSheet(const TokenSet& tokens) {
    return fillStyleSheet(QLatin1String(kRules), tokens);
}

} // namespace ravelune::ui::periodesStyle
