#include "ui/appearance/StyleSheet.h"

#include "ui/appearance/ColorMath.h"
#include "ui/appearance/Logging.h"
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

// Buttons draw no focus box of the style ("outline: none"): the focus ring shows the focus the
// keyboard brought, and a clicked button stays unmarked. A label takes a background only from a
// rule of its own: a background rule for every label, even a transparent one, has each of them
// fill it at every paint.
constexpr char kBase[] = R"(
QWidget#shellRoot { background: @bg@; }
QWidget { color: @text@; }
QWidget#appHeader, QWidget#shellTabBar { background: @card@; border: none; border-bottom: 1px solid @border@; }
QLabel[tone="muted"] { color: @muted@; }
QLabel[tone="accent"] { color: @accent@; font-weight: 600; }
QLabel#brandName { font-weight: 700; }
QLabel#brandSubtitle, QLabel#statusText { font-size: 13px; }
QLabel#brandVersion { font-size: 12px; }
QLabel#dialogTitle { font-size: 16px; font-weight: 700; }
QPushButton { background: transparent; color: @text@; border: 1px solid @border@;
  border-radius: 8px; padding: 7px 14px; font-weight: 600; outline: none; }
QPushButton:hover { background: @accentBg@; border-color: @accentBorder@; }
QPushButton[role="primary"] { background: @accent@; color: @accentText@; border-color: @accent@; }
QScrollBar:vertical { background: transparent; width: 10px; margin: 0; }
QScrollBar:horizontal { background: transparent; height: 10px; margin: 0; }
QScrollBar::handle { background: @scrollThumb@; border-radius: 4px; min-height: 24px;
  min-width: 24px; }
QScrollBar::handle:hover, QScrollBar::handle:pressed { background: @scrollThumbFort@; }
QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }
QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }
QAbstractScrollArea::corner { background: transparent; border: none; }
QToolTip { background: @text@; color: @card@; border: none; padding: 4px 8px; }
QLineEdit, QPlainTextEdit, QTextEdit, QSpinBox, QDoubleSpinBox, QComboBox {
  background: @bg@; color: @text@; border: 1px solid @border@; border-radius: 8px;
  padding: 5px 8px; selection-background-color: @accent@; selection-color: @accentText@; }
QLineEdit:focus, QPlainTextEdit:focus, QTextEdit:focus { border-color: @accent@; }
QMenu { background: @card@; color: @text@; border: 1px solid @border@; }
QMenu::item:selected { background: @accentBg@; color: @accent@; }
QListWidget { background: @bg@; color: @text@; border: 1px solid @border@; border-radius: 8px;
  padding: 4px; outline: none; }
QListWidget:focus { border-color: @accent@; }
QListWidget::item { padding: 6px 8px; border-radius: 6px; }
QListWidget::item:hover { background: @accentBg@; }
QListWidget::item:selected { background: @accentBg@; color: @accent@; }
QListWidget#versionsList::item { padding: 0; }
QPushButton[role="danger"] { background: @red@; color: @redText@; border-color: @red@; }
QLabel#brandVersion { color: @versionText@; }
ravelune--ui--CommitField[draft="true"] { qproperty-draftColour: @amber@; }
)";

// A marked button of the multicoloured mode shows its colour at rest too: its frame. After the
// copies of the plain button rule, which it overrides.
constexpr char kPrideRest[] = "QPushButton { border-color: @accentBorder@; }\n";

// The selector of one button rule for the buttons marked with one colour: the mark goes before
// the pseudo-states of the button's own part ("QPushButton#x[m=\"2\"]:hover").
QString markedSelector(const QString& selector, const QString& mark) {
    const qsizetype pseudo = selector.indexOf(QLatin1Char(':'));
    if (pseudo < 0)
        return selector + mark;
    return selector.left(pseudo) + mark + selector.mid(pseudo);
}

} // namespace

QString prideButtonRules(QLatin1String sheet, const TokenSet& tokens,
                         std::initializer_list<SheetValue> values) {
    // Outside the mode no button is marked: no rules to match against every widget.
    if (!tokens.isMulticoloured())
        return {};
    // The button rules of the sheet, in their order, then copied once per colour: every copy
    // outweighs the unmarked rules, and the copies keep the order and weight among themselves
    // (a moto type button stays amber).
    QString buttonRules;
    const QString text = sheet;
    qsizetype from = 0;
    for (;;) {
        const qsizetype open = text.indexOf(QLatin1Char('{'), from);
        const qsizetype close = open < 0 ? -1 : text.indexOf(QLatin1Char('}'), open);
        if (close < 0)
            break;
        QStringList buttons;
        for (const QString& selector : text.mid(from, open - from).split(QLatin1Char(','))) {
            if (selector.trimmed().startsWith(QLatin1String("QPushButton")))
                buttons << selector.trimmed();
        }
        if (!buttons.isEmpty())
            buttonRules += buttons.join(QStringLiteral(", ")) + QLatin1Char(' ') +
                           text.mid(open, close - open + 1) + QLatin1Char('\n');
        from = close + 1;
    }

    QString rules;
    const QLatin1String property(PrideMarker::kProperty);
    for (std::size_t i = 0; i < kPrideColours.size(); ++i) {
        const QString mark = QStringLiteral("[%1=\"%2\"]").arg(property).arg(i);
        QString marked;
        qsizetype at = 0;
        for (;;) {
            const qsizetype open = buttonRules.indexOf(QLatin1Char('{'), at);
            if (open < 0)
                break;
            const qsizetype close = buttonRules.indexOf(QLatin1Char('}'), open);
            QStringList selectors;
            for (const QString& selector : buttonRules.mid(at, open - at).split(QLatin1Char(',')))
                selectors << markedSelector(selector.trimmed(), mark);
            marked += selectors.join(QStringLiteral(", ")) + QLatin1Char(' ') +
                      buttonRules.mid(open, close - open + 1) + QLatin1Char('\n');
            at = close + 1;
        }
        const TokenSet own = tokens.withAccent(QColor::fromRgba(kPrideColours[i]));
        const QByteArray latin = marked.toLatin1();
        rules += fillStyleSheet(QLatin1String(latin), own, values);
    }
    return rules;
}

QString buildStyleSheet(const TokenSet& tokens) {
    // A destructive button is red with the text colour readable on it.
    const QString redText = colors::textOnAccent(tokens[Token::Red].name());
    const QString versionText = cssColour(colors::withAlpha(tokens[Token::Muted], kVersionOpacity));
    return fillStyleSheet(QLatin1String(kBase), tokens,
                          {{"redText", redText}, {"versionText", versionText}}) +
           prideButtonRules(QLatin1String(kBase), tokens,
                            {{"redText", redText}, {"versionText", versionText}}) +
           prideButtonRules(QLatin1String(kPrideRest), tokens);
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
            qCWarning(lcAppearance, "style sheet: nothing to put for @%s@", qPrintable(name));
            filled += QLatin1Char(kMark);
            from = open + 1;
        }
    }
    filled += sheet.sliced(from);
    return filled;
}

} // namespace ravelune::ui
