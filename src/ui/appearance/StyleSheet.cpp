#include "ui/appearance/StyleSheet.h"

#include "ui/appearance/ColorMath.h"
#include "ui/appearance/PrideMarker.h"
#include "ui/appearance/Tokens.h"

#include <QStringList>

namespace ravelune::ui {

namespace {

// Replaces every "{token}" of the template with the token's colour.
QString fill(QString text, const TokenSet& tokens) {
    for (std::size_t i = 0; i < kTokenCount; ++i) {
        const auto token = static_cast<Token>(i);
        const QString name = tokenName(token).mid(2);
        text.replace(QLatin1Char('{') + name + QLatin1Char('}'), cssColour(tokens[token]));
    }
    return text;
}

constexpr char kBase[] = R"(
QWidget#shellRoot { background: {bg}; }
QWidget { color: {text}; }
*[surface="card"] { background: {card}; border: none; border-bottom: 1px solid {border}; }
QLabel { background: transparent; }
QLabel[tone="muted"] { color: {muted}; }
QLabel[tone="accent"] { color: {accent}; font-weight: 600; }
QLabel#brandName { font-weight: 700; }
QLabel#brandSubtitle, QLabel#statusText { font-size: 13px; }
QLabel#brandVersion { font-size: 12px; }
QLabel#dialogTitle { font-size: 16px; font-weight: 700; }
QPushButton { background: transparent; color: {text}; border: 1px solid {border};
  border-radius: 8px; padding: 7px 14px; font-weight: 600; }
QPushButton:hover { background: {accentBg}; border-color: {accentBorder}; }
QPushButton[role="primary"] { background: {accent}; color: {accentText}; border-color: {accent}; }
QScrollBar:vertical { background: transparent; width: 10px; margin: 0; }
QScrollBar:horizontal { background: transparent; height: 10px; margin: 0; }
QScrollBar::handle { background: {scrollThumb}; border-radius: 4px; min-height: 24px;
  min-width: 24px; }
QScrollBar::handle:hover, QScrollBar::handle:pressed { background: {scrollThumbFort}; }
QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }
QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }
QToolTip { background: {text}; color: {card}; border: none; padding: 4px 8px; }
QLineEdit, QPlainTextEdit, QTextEdit, QSpinBox, QDoubleSpinBox, QComboBox {
  background: {bg}; color: {text}; border: 1px solid {border}; border-radius: 8px;
  padding: 5px 8px; selection-background-color: {accent}; selection-color: {accentText}; }
QLineEdit:focus, QPlainTextEdit:focus, QTextEdit:focus { border-color: {accent}; }
QMenu { background: {card}; color: {text}; border: 1px solid {border}; }
QMenu::item:selected { background: {accentBg}; color: {accent}; }
)";

// A destructive button: red with the text colour readable on it.
QString dangerRules(const TokenSet& tokens) {
    const QColor red = tokens[Token::Red];
    const QString text = colors::textOnAccent(red.name());
    return QStringLiteral("QPushButton[role=\"danger\"] { background: %1; color: %2; "
                          "border-color: %1; }\n")
        .arg(cssColour(red), text);
}

// The muted version number is fainter still.
QString versionRule(const TokenSet& tokens) {
    return QStringLiteral("QLabel#brandVersion { color: %1; }\n")
        .arg(cssColour(colors::withAlpha(tokens[Token::Muted], 0.75)));
}

// Buttons of the multicoloured mode carry their own accent: what is drawn with the accent
// inside them takes that colour.
QString prideRules(const TokenSet& tokens) {
    QStringList rules;
    const QLatin1String property(PrideMarker::kProperty);
    for (std::size_t i = 0; i < kPrideColours.size(); ++i) {
        const TokenSet own = tokens.withAccent(QColor::fromRgba(kPrideColours[i]));
        const QString selector = QStringLiteral("QPushButton[%1=\"%2\"]").arg(property).arg(i);
        rules << QStringLiteral(
                     "%1[role=\"secondary\"]:hover { background: %2; border-color: %3; }")
                     .arg(selector, cssColour(own[Token::AccentBg]),
                          cssColour(own[Token::AccentBorder]));
        rules << QStringLiteral("%1[role=\"primary\"] { background: %2; border-color: %2; }")
                     .arg(selector, cssColour(own[Token::Accent]));
    }
    return rules.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

} // namespace

QString buildStyleSheet(const TokenSet& tokens) {
    return fill(QString::fromLatin1(kBase), tokens) + dangerRules(tokens) + versionRule(tokens) +
           prideRules(tokens);
}

} // namespace ravelune::ui
