#include "ui/timeline/PeriodesStyle.h"

#include "ui/appearance/Tokens.h"

namespace ravelune::ui::periodesStyle {

QFont police(const QFont& base, int pixels, QFont::Weight poids, bool capitales) {
    QFont font = base;
    font.setPixelSize(pixels);
    font.setWeight(poids);
    font.setCapitalization(capitales ? QFont::AllUppercase : QFont::MixedCase);
    return font;
}

QString styleSheet(const TokenSet& t) {
    const auto c = [&](Token token) { return cssColour(t[token]); };
    QString sheet;
    // Fields: no frame; a soft accent tint shows where the caret is.
    sheet += QStringLiteral("QLineEdit[periode=\"true\"] { background: transparent; border: none; "
                            "border-radius: 4px; padding: 0 4px; color: %1; "
                            "selection-background-color: %2; selection-color: %3; }\n")
                 .arg(c(Token::Text), c(Token::Accent), c(Token::AccentText));
    sheet += QStringLiteral("QLineEdit[periode=\"true\"]:focus { background: %1; }\n")
                 .arg(c(Token::AccentBg));
    sheet += QStringLiteral("QLineEdit[periode=\"true\"][etat=\"rempli\"] { color: %1; }\n")
                 .arg(c(Token::Accent));
    sheet += QStringLiteral("QLineEdit[periode=\"true\"][etat=\"erreur\"] { color: %1; }\n")
                 .arg(c(Token::Red));
    sheet += QStringLiteral("QPushButton#periodeType { border: none; border-radius: 6px; "
                            "padding: 3px 0; margin: 0 4px; font-weight: 700; background: %1; "
                            "color: %2; }\n")
                 .arg(c(Token::AccentBg), c(Token::Accent));
    sheet +=
        QStringLiteral("QPushButton#periodeType[moto=\"true\"] { background: %1; color: %2; }\n")
            .arg(c(Token::AmberBg), c(Token::Amber));
    sheet += QStringLiteral("QPushButton#periodeType:hover { border: 1px solid %1; }\n")
                 .arg(c(Token::AccentBorder));
    sheet += QStringLiteral("QLabel#periodeNumero { color: %1; }\n").arg(c(Token::Muted));
    sheet += QStringLiteral("QLabel#periodeMois { color: %1; }\n").arg(c(Token::Accent));
    sheet += QStringLiteral("QScrollArea#periodesCorps, QScrollArea#periodesEntete { "
                            "background: transparent; border: none; }\n");
    sheet += QStringLiteral("QWidget#periodesLignes { background: transparent; }\n");
    return sheet;
}

} // namespace ravelune::ui::periodesStyle
