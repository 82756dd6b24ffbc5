#pragma once

#include <QColor>

namespace ravelune::ui {

class TokenSet;

// The colours of a timeline strip, read from the tokens at every drawing: its faint inks by
// mode, and the theme's green, amber, red and accent.
struct FrisePalette {
    QColor piste;
    QColor graduation;
    QColor graduationAnnee;
    QColor annee;
    QColor connecteurDate;
    QColor date;
    QColor echeance;
    QColor connecteurEcheance;
    QColor connecteurLabel;
    QColor label;
    QColor pointFond;
    QColor pointBord;
    QColor halo;
    QColor debutFenetre;
    QColor accent;
    QColor green;
    QColor amber;
    QColor red;
    bool sombre = false;

    static FrisePalette of(const TokenSet& tokens);
};

// The bar colour of a strip without plate groups, and of the rows without plate.
inline constexpr QRgb kBarreParDefaut = 0xff10b981;

} // namespace ravelune::ui
