#include "ui/common/PanelStyle.h"

#include "ui/appearance/ColorMath.h"
#include "ui/appearance/StyleSheet.h"
#include "ui/appearance/Tokens.h"

#include <QWidget>

namespace ravelune::ui {

namespace {

constexpr qreal kLabelPx = 10.5;
// The border of a marked field, and a disabled action, in a fainter colour.
constexpr qreal kMarkBorderOpacity = 0.5;
constexpr qreal kDisabledOpacity = 0.4;

// The case panel's object name, as a selector prefix.
constexpr QLatin1String kPanelScope("QWidget#panneauDossier ");

// The actions menu lies on the window itself, outside the frame that carries the base sheet: its
// items say "outline: none" themselves, so that the focus ring is their only focus mark.
constexpr char kRules[] = R"(
QFrame#enteteDossier { background: @card@; border: 1px solid @border@; border-radius: 12px; }
QLabel[tone="muted"] { color: @muted@; }
QLineEdit#champReference, QLineEdit#champDateEffet { padding: 5px 2px 5px 0; font-size: 12px; }
QLineEdit[filled="true"] { color: @accent@; border-color: @accentHalf@; }
QLineEdit[error="true"] { color: @red@; border-color: @redHalf@; }
QPushButton#boutonMoto { padding: 5px 12px; }
QPushButton#boutonMoto[actif="true"] { background: @amberBg@; color: @amber@;
  border-color: @amber@; }
QFrame#filetCompagnie { background: @border@; border: none; }
QPushButton#boutonSauvegarder { padding: 5px 10px; }
QPushButton#boutonActions { padding: 0; border-radius: 8px; }
QWidget#menuActions { background: @card@; border: 1px solid @border@; border-radius: 8px; }
QPushButton#actionEffacer { border: none; border-radius: 6px; text-align: left;
  padding: 7px 10px; color: @red@; background: transparent; outline: none; }
QPushButton#actionEffacer:hover, QPushButton#actionEffacer:focus { background: @redBg@; }
QPushButton#actionEffacer:disabled { color: @redFaint@; }
QPushButton#actionVersions, QPushButton#actionImporterReleve, QPushButton#actionFichePdf,
QPushButton#actionImprimer {
  border: none; border-radius: 6px; text-align: left; padding: 7px 10px; color: @text@;
  background: transparent; outline: none; }
QPushButton#actionVersions:hover, QPushButton#actionVersions:focus,
QPushButton#actionImporterReleve:hover, QPushButton#actionImporterReleve:focus,
QPushButton#actionFichePdf:hover, QPushButton#actionFichePdf:focus,
QPushButton#actionImprimer:hover, QPushButton#actionImprimer:focus { background: @accentBg@; }
QPushButton#actionVersions:disabled, QPushButton#actionImporterReleve:disabled,
QPushButton#actionFichePdf:disabled,
QPushButton#actionImprimer:disabled { color: @muted@; }
QWidget#colonneHistorique, QWidget#colonnePeriodes { background: @card@; border: 1px solid @border@; border-radius: 12px; }
QScrollArea#zoneColonne, QScrollArea#colonneFrise { background: transparent; border: none; }
QWidget#qt_scrollarea_viewport { background: transparent; }
QFrame#carteBloc, QFrame#carteCommentaire { background: @card@; border: 1px solid @border@;
  border-radius: 12px; }
QTextEdit#zoneCommentaire { background: @bg@; border: 1px solid @border@; border-radius: 8px;
  padding: 4px 6px; }
QTextEdit#zoneCommentaire:focus { border-color: @accent@; }
QLabel#copieConfirmee { color: @green@; }
QLabel#compteurCommentaire { color: @muted@; }
QLabel#avisCommentaire { color: @amber@; }
QPushButton#boutonCopier { padding: 0; border-radius: 7px; }
QPushButton#boutonCopier[copie="true"] { background: @greenBg@; border-color: @green@; }
)";

} // namespace

QString panelStyleSheet(const TokenSet& tokens) {
    const auto faded = [&tokens](Token token, qreal factor) {
        return cssColour(colors::withAlpha(tokens[token], factor));
    };
    const std::initializer_list<SheetValue> values = {
        {"accentHalf", faded(Token::Accent, kMarkBorderOpacity)},
        {"redHalf", faded(Token::Red, kMarkBorderOpacity)},
        {"redFaint", faded(Token::Red, kDisabledOpacity)}};
    return fillStyleSheet(QLatin1String(kRules), tokens, values) +
           prideButtonRules(QLatin1String(kRules), tokens, values);
}

QString panelRulesForWindow(const TokenSet& tokens) {
    // Each selector is put under the panel, so that these rules reach the case panels only and
    // win over the window's own rules as a sheet set on the panel would.
    const QString sheet = panelStyleSheet(tokens);
    QString scoped;
    scoped.reserve(sheet.size() * 2);
    qsizetype from = 0;
    while (true) {
        const qsizetype open = sheet.indexOf(QLatin1Char('{'), from);
        if (open < 0)
            break;
        const qsizetype close = sheet.indexOf(QLatin1Char('}'), open);
        const QStringList selectors = sheet.mid(from, open - from).split(QLatin1Char(','));
        QStringList inside;
        for (const QString& selector : selectors)
            inside << kPanelScope + selector.trimmed();
        scoped += inside.join(QStringLiteral(", ")) + QLatin1Char(' ') +
                  sheet.mid(open, close - open + 1) + QLatin1Char('\n');
        from = close + 1;
    }
    return scoped;
}

void setPixelSize(QWidget* widget, qreal px, QFont::Weight weight) {
    widget->setFont(pixelSizedFont(widget, px, weight));
}

QFont pixelSizedFont(const QWidget* widget, qreal px, QFont::Weight weight) {
    QFont police = widget->font();
    // Points from pixels at the screen's density, so that fractions of a pixel are kept.
    police.setPointSizeF(px * 72.0 / widget->logicalDpiY());
    police.setWeight(weight);
    return police;
}

void styleFieldLabel(QWidget* label) {
    setPixelSize(label, kLabelPx, QFont::Bold);
    QFont police = label->font();
    police.setCapitalization(QFont::AllUppercase);
    police.setLetterSpacing(QFont::PercentageSpacing, 104);
    label->setFont(police);
    label->setProperty("tone", QStringLiteral("muted"));
}

} // namespace ravelune::ui
