#pragma once

// The sheet's measures and the text drawing its parts share.
#include "ui/fiche/FicheRenderer.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>

class QPainter;

namespace ravelune::ui::fiche {

inline constexpr double kLargeur = kLargeurPage - 2 * kMarge;
inline constexpr double kHauteurUtile = kHauteurPage - 2 * kMarge - kPied;
inline constexpr int kResolution = 1200;

// Sizes in points: the painter counts in points and the fonts in its units.
inline constexpr int kTitrePx = 17;
inline constexpr int kSectionPx = 10;
inline constexpr int kFortPx = 10;
inline constexpr int kTextePx = 9;
inline constexpr int kPetitPx = 8;
inline constexpr int kPiedPx = 7;

inline constexpr double kEspaceSection = 16;
inline constexpr double kEspaceBloc = 8;
inline constexpr double kColonneLabel = 130;
inline constexpr double kColonnesSinistre[] = {0, 150, 240, 300}; // type, date, resp., mark
inline constexpr double kRetraitAvertissement = 10;
inline constexpr double kBarreAvertissement = 3;
inline constexpr int kPlaquePx = 8;
inline constexpr int kBornesPx = 7;
inline constexpr double kOpaciteDuree = 0.75;

// The lines of a text wrapped at a width; an empty line of the text stays an empty line.
QStringList wrapText(const QFont& font, const QString& texte, double largeur);
double lineSpacing(const QFont& font);
void drawTextAt(QPainter& painter, const QFont& font, const QColor& couleur, double x, double haut,
                const QString& texte);
void drawTextRight(QPainter& painter, const QFont& font, const QColor& couleur, double droite,
                   double haut, const QString& texte);
// No ligatures: the PDF's text, copied or searched, holds the letters as typed.
QFont withoutLigatures(QFont font);
double textWidth(const QFont& font, const QString& texte);

} // namespace ravelune::ui::fiche
