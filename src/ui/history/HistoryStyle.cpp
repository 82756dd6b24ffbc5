/*
 * Turns a set of colour tokens into what the history forms show: the colour of a warning, the
 * markup of a tooltip and a complete style sheet. The sheet is one template, kRules, whose marks
 * between @ signs stand for colours; styleSheet fills them in at each call, so a caller has to ask
 * again when the tokens change. The rules pick widgets by object name and by dynamic properties
 * such as corr, etat and retire, so a name changed here must change in the widgets too, or they
 * lose their look.
 */
#include "ui/history/HistoryStyle.h"

#include "ui/appearance/ColorMath.h"
#include "ui/appearance/StyleSheet.h"
#include "ui/appearance/Tokens.h"

#include <QStringList>

namespace ravelune::ui::historyStyle {

namespace {

// A typed value stands out in amber against the computed values in the accent colour.
constexpr char kRules[] = R"(
QLabel#titreGroupe, QLabel#enteteSinistres { color: @muted@; }
QFrame#filetGroupe { background: @border@; border: none; }
QLineEdit[corr="true"] { background: @bg@; color: @text@; border: 1px solid @border@;
  border-radius: 6px; padding: 0 7px; margin: 2px; }
QLineEdit[corr="true"]:focus { border-color: @accent@; }
QLineEdit[corr="true"][etat="valeur"] { color: @amber@; border-color: @amberHalf@;
  font-weight: 600; }
QLineEdit[corr="true"][etat="valeur"]:focus { border-color: @amber@; }
QLineEdit[corr="true"][etat="amber"] { color: @amber@; border-color: @amber@; font-weight: 600; }
QLineEdit[corr="true"][etat="red"] { color: @red@; border-color: @red@; font-weight: 600; }
QComboBox[corr="true"] { background: @bg@; color: @text@; border: 1px solid @border@;
  border-radius: 6px; padding: 0 7px; margin: 2px; }
QComboBox[corr="true"]:focus { border-color: @accent@; }
QComboBox[corr="true"][rempli="true"] { color: @amber@; border-color: @amberHalf@;
  font-weight: 600; }
QComboBox[corr="true"]::drop-down { border: none; width: 20px; }
QComboBox[corr="true"]::down-arrow { image: none; width: 0; height: 0; }
QComboBox[corr="true"] QAbstractItemView { background: @card@; color: @text@;
  border: 1px solid @border@; selection-background-color: @accentBg@;
  selection-color: @accent@; outline: none; }
QComboBox[corr="true"] QAbstractItemView::item { padding: 3px 4px; }
QPushButton#triBouton { background: @bg@; color: @muted@; border: 1px solid @border@;
  border-radius: 6px; padding: 0 8px; margin: 2px; font-weight: 600; }
QPushButton#triBouton:hover { border-color: @accentBorder@; color: @text@; }
QPushButton#triBouton[actif="true"][couleur="accent"] { background: @accentBg@; color: @accent@;
  border-color: @accent@; }
QPushButton#triBouton[actif="true"][couleur="amber"] { background: @amberBg@; color: @amber@;
  border-color: @amber@; }
QPushButton#triBouton[actif="true"][couleur="green"] { background: @greenBg@; color: @green@;
  border-color: @green@; }
QLabel#friseValeur { background: @bg@; color: @muted@; border: 1px solid @border@;
  border-radius: 6px; padding: 0 8px; margin: 2px; font-style: italic; }
QLabel#friseValeur[etat="valeur"] { background: @accentBg@; color: @accent@;
  border-color: @accentBorder@; font-style: normal; font-weight: 600; }
QLabel#friseValeur[etat="interruption"] { background: @amberBg@; color: @amber@;
  border-color: @amberHalf@; font-style: normal; font-weight: 600; }
QLabel#celluleSinistre { color: @text@; }
QLabel#celluleSinistre[retire="true"], QLabel#tagRetire { color: @red@; }
QLabel#tagRetire { font-weight: 600; }
QWidget#tableSinistres { background: @bg@; border: 1px solid @border@; border-radius: 6px; }
QPushButton#sinistreRetirer { background: transparent; color: @red@; border: none;
  border-radius: 5px; padding: 0; font-weight: 700; }
QPushButton#sinistreRetirer:hover { background: @redBg@; }
QPushButton#sinistreAjouter, QPushButton#sinistreDeclarer { padding: 0; margin: 2px;
  border-radius: 6px; font-weight: 700; }
QPushButton#ongletAntecedents { background: transparent; color: @muted@; border: none;
  border-radius: 8px; padding: 0 12px; font-weight: 700; }
QPushButton#ongletAntecedents[active="true"] { color: @accent@; }
QPushButton#ongletAntecedents:hover { background: transparent; color: @text@; }
QPushButton#ongletAntecedents[active="true"]:hover { color: @accent@; }
)";

} // namespace

QColor vigilColour(const TokenSet& tokens, const std::optional<rules::Vigil>& vigil) {
    // An empty vigil is tested before its level is read and gives amber, as does a level other
    // than red.
    return tokens[vigil && vigil->level == rules::VigilLevel::Red ? Token::Red : Token::Amber];
}

// Only two line breaks in a row start a new paragraph; a lone break stays inside its own, where
// rich text shows it as a space. A title with one blank line in it gives two paragraphs, and an
// empty title gives one empty paragraph, since splitting an empty string yields one empty part.
QString tipMarkup(const QString& title) {
    QStringList paragraphs;
    // Each part is escaped before its tags are put around it: escaping the joined text would turn
    // the tags themselves into visible characters.
    for (const QString& paragraph : title.split(QStringLiteral("\n\n")))
        paragraphs << QStringLiteral("<p>") + paragraph.toHtmlEscaped() + QStringLiteral("</p>");
    return paragraphs.join(QString());
}

QString styleSheet(const TokenSet& tokens) {
    constexpr qreal kHalfOpacity = 0.5;
    // amberHalf is derived here: amber at an opacity of 0.5, for the border of a filled field,
    // which turns to full amber when the field has the focus. Both calls below get the same list,
    // so the mark stands for one colour in both results.
    const std::initializer_list<SheetValue> values = {
        {"amberHalf", cssColour(colors::withAlpha(tokens[Token::Amber], kHalfOpacity))}};
    return fillStyleSheet(QLatin1String(kRules), tokens, values) +
           prideButtonRules(QLatin1String(kRules), tokens, values);
}

} // namespace ravelune::ui::historyStyle
