// The sheet's timeline part: a strip per band of each block, its bounds, then the block's totals.
#include "ui/appearance/ColorMath.h"
#include "ui/fiche/FicheRenderer.h"
#include "ui/fiche/FicheText.h"

#include <QPainter>

namespace ravelune::ui::fiche {

// Turns the content's blocks into pieces of the sheet: a section title, a piece per band holding
// its strip, then the totals that buildFriseTotals adds. Heights are measured and strips laid out
// at once, while the drawers handed to add() run later, when paint() calls them with the top of
// their piece. Those drawers keep `this` and a reference to the block inside m_contenu, so the
// content must stay in place and unchanged as long as the renderer can paint.
void FicheRenderer::buildFrise() {
    const QFont plaque = police(kPlaquePx, true);
    const QFont bornes = police(kBornesPx, true);
    const int largeur = static_cast<int>(kLargeur);
    for (const FriseBlock& bloc : m_contenu.blocs) {
        titreSection(bloc.titre);
        for (std::size_t i = 0; i < bloc.bandes.size(); ++i) {
            const Bande& bande = bloc.bandes[i];
            const FriseInputs& in = bande.inputs;
            const frise::LayoutInputs entrees{*in.dateEffet,  in.totalMonths, in.filterType,
                                              in.immatFilter, in.periodes,    in.sinistres};
            const frise::Drawing d = frise::layOut(entrees, m_fonts.measure(), largeur);
            // The bounds are written once, under the last strip, and only that piece reserves a
            // line for them.
            const bool derniere = i + 1 == bloc.bandes.size();
            const double hPlaque = bande.plaque.isEmpty() ? 0 : lineSpacing(plaque) + 2;
            const double hBornes = derniere ? lineSpacing(bornes) : 0;
            const QColor couleur = in.barColor;
            // With a spacing of 10 for both fonts and d.H at 60, a last band with a plate reserves
            // 12 + 60 + 10 = 82, and its bounds start at 12 + 60 - 2 = 70. The first band sits 2
            // under the title, the next ones kEspaceBloc apart.
            add(hPlaque + d.H + hBornes, i == 0 ? 2 : kEspaceBloc, false,
                [=, this, &bloc](QPainter& p, double y) {
                    if (!bande.plaque.isEmpty())
                        drawTextAt(p, plaque, couleur, frise::kMarge, y,
                                   QStringLiteral("● ") + bande.plaque);
                    // paintFrise is given no position, so the origin moves to the strip's top;
                    // without the restore the bounds below would be shifted by that much again.
                    p.save();
                    p.translate(0, y + hPlaque);
                    paintFrise(p, d, m_palette, m_fonts, couleur, 1);
                    p.restore();
                    if (derniere) {
                        const double h = y + hPlaque + d.H - 2;
                        const QColor muet = m_tokens[Token::Muted];
                        drawTextAt(p, bornes, muet, frise::kMarge, h, bloc.debut);
                        drawTextRight(p, bornes, muet, largeur - frise::kMarge, h, bloc.fin);
                    }
                });
        }

        buildFriseTotals(bloc);
    }
}

// The strip's totals under it: coverage, interruption, gaps, bonus loss.
void FicheRenderer::buildFriseTotals(const FriseBlock& bloc) {
    const QFont texte = police(kTextePx, false);
    const QFont fort = police(kFortPx, true);
    const QFont petit = police(kPetitPx, false);
    const frise::TotalFigures& t = bloc.figures;
    const QString prefixeCouverture = QStringLiteral("Couverture : ");
    const QString prefixeInterruption = QStringLiteral("Interruption : ");
    add(lineSpacing(fort) * 2 + 2, kEspaceBloc, false, [=, this, &bloc](QPainter& p, double y) {
        const QColor muet = m_tokens[Token::Muted];
        double x = 0;
        drawTextAt(p, texte, muet, x, y + 1, prefixeCouverture);
        x += textWidth(texte, prefixeCouverture);
        // The label is cut off by length, without comparing, so the text must begin with exactly
        // this prefix: "Couverture : 24 mois" loses 13 characters and leaves "24 mois" for the
        // bold font.
        const QString valeur = bloc.couverture.mid(prefixeCouverture.size());
        drawTextAt(p, fort, m_tokens[Token::Accent], x, y, valeur);
        const double h = y + lineSpacing(fort) + 2;
        drawTextAt(p, texte, muet, 0, h + 1, prefixeInterruption);
        drawTextAt(p, fort, m_tokens[t.manquants > 0 ? Token::Amber : Token::Green],
                   textWidth(texte, prefixeInterruption), h,
                   bloc.interruption.mid(prefixeInterruption.size()));
    });
    if (!t.badges.empty()) {
        // Kept with the first gap, so the heading does not end a page alone; the gaps themselves
        // may be split between pages.
        add(lineSpacing(petit), 4, true, [=, this](QPainter& p, double y) {
            drawTextAt(p, petit, m_tokens[Token::Muted], 0, y, QStringLiteral("Trous :"));
        });
        for (std::size_t b = 0; b < t.badges.size(); ++b) {
            const frise::Badge badge = t.badges[b];
            add(lineSpacing(texte), 0, false, [=, this](QPainter& p, double y) {
                const QColor encre = m_tokens[badge.finale ? Token::Red : Token::Amber];
                // The trailing space counts in the width measured below, which is what separates
                // the dates from the duration.
                const QString dates = QStringLiteral("• ") + badge.dates + u' ';
                drawTextAt(p, texte, encre, 10, y, dates);
                drawTextAt(p, texte, colors::withAlpha(encre, kOpaciteDuree),
                           10 + textWidth(texte, dates), y, u'(' + badge.duree + u')');
            });
        }
    }
    if (t.perteBonus && !t.alerte.isEmpty()) {
        // 16 is the 8 points of padding on both sides, and the 10 below is 5 above and 5 under the
        // text: three lines at 11 make a box of 43. The drawer reuses this height, so the frame
        // fills exactly what was reserved.
        const QStringList lignes = wrapText(texte, t.alerte, kLargeur - 16);
        const double hauteur = lignes.size() * lineSpacing(texte) + 10;
        add(hauteur, 6, false, [=, this](QPainter& p, double y) {
            p.setPen(QPen(m_tokens[Token::Red], 0.8));
            p.setBrush(m_tokens[Token::RedBg]);
            p.drawRoundedRect(QRectF(0, y, kLargeur, hauteur), 4, 4);
            double h = y + 5;
            for (const QString& ligne : lignes) {
                drawTextAt(p, texte, m_tokens[Token::Red], 8, h, ligne);
                h += lineSpacing(texte);
            }
        });
    }
}

} // namespace ravelune::ui::fiche
