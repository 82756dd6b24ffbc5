#include "ui/appearance/StyleSheet.h"

#include "ui/appearance/ColorMath.h"
#include "ui/appearance/PrideMarker.h"
#include "ui/appearance/Tokens.h"

#include <array>
#include <optional>

namespace ravelune::ui {

namespace {

constexpr char kMark = '@';
// The muted version number is fainter still.
constexpr qreal kVersionOpacity = 0.75;

// The token names as the templates write them: "accentBg" for "--accentBg".
const std::array<QString, kTokenCount>& templateNames() {
    static const std::array<QString, kTokenCount> names = [] {
        std::array<QString, kTokenCount> list;
        for (std::size_t i = 0; i < kTokenCount; ++i)
            list[i] = tokenName(static_cast<Token>(i)).mid(2);
        return list;
    }();
    return names;
}

std::optional<QString> valueOf(const QString& name, const TokenSet& tokens,
                               std::initializer_list<SheetValue> values) {
    for (const SheetValue& value : values) {
        if (name == QLatin1String(value.name))
            return value.text;
    }
    const std::array<QString, kTokenCount>& names = templateNames();
    for (std::size_t i = 0; i < kTokenCount; ++i) {
        if (name == names[i])
            return cssColour(tokens[static_cast<Token>(i)]);
    }
    return std::nullopt;
}

constexpr char kBase[] = R"(
QWidget#shellRoot { background: @bg@; }
QWidget { color: @text@; }
*[surface="card"] { background: @card@; border: none; border-bottom: 1px solid @border@; }
QLabel { background: transparent; }
QLabel[tone="muted"] { color: @muted@; }
QLabel[tone="accent"] { color: @accent@; font-weight: 600; }
QLabel#brandName { font-weight: 700; }
QLabel#brandSubtitle, QLabel#statusText { font-size: 13px; }
QLabel#brandVersion { font-size: 12px; }
QLabel#dialogTitle { font-size: 16px; font-weight: 700; }
QPushButton { background: transparent; color: @text@; border: 1px solid @border@;
  border-radius: 8px; padding: 7px 14px; font-weight: 600; }
QPushButton:hover { background: @accentBg@; border-color: @accentBorder@; }
QPushButton[role="primary"] { background: @accent@; color: @accentText@; border-color: @accent@; }
QScrollBar:vertical { background: transparent; width: 10px; margin: 0; }
QScrollBar:horizontal { background: transparent; height: 10px; margin: 0; }
QScrollBar::handle { background: @scrollThumb@; border-radius: 4px; min-height: 24px;
  min-width: 24px; }
QScrollBar::handle:hover, QScrollBar::handle:pressed { background: @scrollThumbFort@; }
QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }
QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }
QToolTip { background: @text@; color: @card@; border: none; padding: 4px 8px; }
QLineEdit, QPlainTextEdit, QTextEdit, QSpinBox, QDoubleSpinBox, QComboBox {
  background: @bg@; color: @text@; border: 1px solid @border@; border-radius: 8px;
  padding: 5px 8px; selection-background-color: @accent@; selection-color: @accentText@; }
QLineEdit:focus, QPlainTextEdit:focus, QTextEdit:focus { border-color: @accent@; }
QMenu { background: @card@; color: @text@; border: 1px solid @border@; }
QMenu::item:selected { background: @accentBg@; color: @accent@; }
QPushButton[role="danger"] { background: @red@; color: @redText@; border-color: @red@; }
QLabel#brandVersion { color: @versionText@; }
)";

// Buttons of the multicoloured mode carry their own accent: what is drawn with the accent
// inside them takes that colour.
constexpr char kPrideRules[] = R"(@button@[role="secondary"]:hover { background: @accentBg@;
  border-color: @accentBorder@; }
@button@[role="primary"] { background: @accent@; border-color: @accent@; }
)";

QString prideRules(const TokenSet& tokens) {
    QString rules;
    const QLatin1String property(PrideMarker::kProperty);
    for (std::size_t i = 0; i < kPrideColours.size(); ++i) {
        const TokenSet own = tokens.withAccent(QColor::fromRgba(kPrideColours[i]));
        const QString button = QStringLiteral("QPushButton[%1=\"%2\"]").arg(property).arg(i);
        rules += fillStyleSheet(QLatin1String(kPrideRules), own, {{"button", button}});
    }
    return rules;
}

} // namespace

QString buildStyleSheet(const TokenSet& tokens) {
    // A destructive button is red with the text colour readable on it.
    const QString redText = colors::textOnAccent(tokens[Token::Red].name());
    const QString versionText = cssColour(colors::withAlpha(tokens[Token::Muted], kVersionOpacity));
    return fillStyleSheet(QLatin1String(kBase), tokens,
                          {{"redText", redText}, {"versionText", versionText}}) +
           prideRules(tokens);
}

QString fillStyleSheet(QLatin1String sheet, const TokenSet& tokens,
                       std::initializer_list<SheetValue> values) {
    QString filled;
    filled.reserve(sheet.size() * 2);
    qsizetype from = 0;
    for (;;) {
        const qsizetype open = sheet.indexOf(QLatin1Char(kMark), from);
        const qsizetype close = open < 0 ? -1 : sheet.indexOf(QLatin1Char(kMark), open + 1);
        if (close < 0)
            break;
        filled += sheet.sliced(from, open - from);
        const QString name = sheet.sliced(open + 1, close - open - 1);
        if (const std::optional<QString> value = valueOf(name, tokens, values)) {
            filled += *value;
            from = close + 1;
        } else {
            qWarning("style sheet: nothing to put for @%s@", qPrintable(name));
            filled += QLatin1Char(kMark);
            from = open + 1;
        }
    }
    filled += sheet.sliced(from);
    return filled;
}

} // namespace ravelune::ui
