/*
 * Turns a finished layout (frise::Drawing) into paint calls: positions, text baselines and which
 * captions are placed are all read from it, while the colours come from the palette and the
 * caller. paintFrise is the entry point and calls the helpers from back to front, from the track
 * up to the window's two edges. The helpers share the painter's pen, brush and antialiasing hint,
 * and some rely on what an earlier step left set, so their order matters. The progress p decides
 * how far the bars reach and which layers are drawn at all.
 */
#include "ui/timeline/FrisePainter.h"

#include "ui/appearance/ColorMath.h"
#include "ui/timeline/FriseCanvas.h"
#include "ui/timeline/FrisePalette.h"
#include "ui/timeline/FriseShapes.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

// The painting of a timeline strip: it draws what the layout placed, nothing more.
namespace ravelune::ui {

using frise::FontRole;

namespace {

constexpr double kRayonPiste = 4;
constexpr double kRayonBarre = 2;
constexpr double kTrait = 0.8;
constexpr double kTraitAnnee = 1.5;
constexpr double kTraitTirets = 1.5;
constexpr double kTraitBordFenetre = 2;
constexpr double kTraitPoint = 1.5;
// A halo 4 wide under a stroke 2 wide leaves a border of 1 on each side of the cross's arms.
constexpr double kHaloCroix = 4;
constexpr double kTraitCroix = 2;
// Claim connectors are drawn fainter than their caption.
constexpr double kOpaciteConnecteurSombre = 0.42;
constexpr double kOpaciteConnecteurClair = 0.34;

// Flat ends stop a line exactly at its two points, and ligneVerticale takes its pixel-snapped path
// only for them, so another cap also changes how the line is rendered.
QPen plume(const QColor& couleur, double largeur, Qt::PenCapStyle bout = Qt::FlatCap) {
    QPen pen(couleur, largeur);
    pen.setCapStyle(bout);
    return pen;
}

// 3 px drawn, 2 px left out, whatever the width.
QPen tirets(const QColor& couleur, double largeur) {
    QPen pen = plume(couleur, largeur);
    // QPen counts dashes in pen widths, so the lengths are divided by the width: at 1.5 the
    // pattern is 2 and 1.33 widths, which is 3 and 2 px. The flat cap from plume matters too,
    // since another cap would lengthen each dash into its gap.
    pen.setDashPattern({3 / largeur, 2 / largeur});
    return pen;
}

// A vertical line of the current pen. A solid one with flat ends is its own rectangle: snapped
// to whole device pixels and filled without antialiasing, it is crisp and the raster engine fills
// it at once, where a fractional one goes through coverage spans handed to worker threads.
void ligneVerticale(QPainter& painter, double x, double y1, double y2) {
    const QPen& pen = painter.pen();
    // Dashed pens and pens with other caps cannot be reduced to one rectangle, so they keep the
    // ordinary line drawing.
    if (pen.style() != Qt::SolidLine || pen.capStyle() != Qt::FlatCap) {
        painter.drawLine(QPointF(x, y1), QPointF(x, y2));
        return;
    }
    const double largeur = pen.widthF();
    // The rectangle is centred on x, and min and abs let callers give the two ends in either
    // order.
    const QRectF trait(x - largeur / 2, std::min(y1, y2), largeur, std::abs(y2 - y1));
    const QTransform& t = painter.deviceTransform();
    // Under a rotation, shear or projection the edges may no longer follow the pixel grid, so the
    // rectangle is filled in logical coordinates without snapping.
    if (t.type() > QTransform::TxScale) {
        painter.fillRect(trait, pen.color());
        return;
    }
    // Edges are rounded in device pixels, and the width on its own, so lines of one pen are
    // equally thick wherever they fall. At scale 1 with no offset, a 0.8 line at x = 100 starts at
    // 99.6: gauche is 100 and pixels is 1, so exactly the column from 100 to 101 is filled.
    const double gauche = std::round(trait.left() * t.m11() + t.dx());
    const double haut = std::round(trait.top() * t.m22() + t.dy());
    const double bas = std::round(trait.bottom() * t.m22() + t.dy());
    // At least one pixel, so a thin line does not vanish at a reduced scale: 0.8 at half size is
    // 0.4, which would round to 0.
    const double pixels = std::max(1.0, std::round(trait.width() * t.m11()));
    painter.setRenderHint(QPainter::Antialiasing, false);
    // The snapped values are divided back into logical units because fillRect applies the
    // painter's transform again.
    painter.fillRect(QRectF((gauche - t.dx()) / t.m11(), (haut - t.dy()) / t.m22(),
                            pixels / t.m11(), (bas - haut) / t.m22()),
                     pen.color());
    // Switched on without looking at what was set before: callers are expected to be painting with
    // antialiasing, as paintFrise arranges.
    painter.setRenderHint(QPainter::Antialiasing);
}

void texteCentre(QPainter& painter, const FriseFonts& fonts, FontRole police, double centre,
                 double base, const QString& texte) {
    fonts.draw(painter, police, centre, base, texte);
}

QColor couleurNiveau(const FrisePalette& palette, rules::CrmControles::NiveauResp niveau) {
    switch (niveau) {
    case rules::CrmControles::NiveauResp::Nulle:
        return palette.green;
    case rules::CrmControles::NiveauResp::Partielle:
        return palette.amber;
    case rules::CrmControles::NiveauResp::Totale:
        return palette.red;
    }
    // Reached only by a value outside the three enumerators.
    return palette.green;
}

void paintPiste(QPainter& painter, const frise::Drawing& d, const FrisePalette& palette) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette.piste);
    painter.drawPolygon(frise::rectangleArrondi(
        QRectF(frise::kMarge, d.T, d.L, frise::kHauteurPiste), kRayonPiste));
}

// Both kinds of tick are centred on T + 10; the January ones are 36 long against 28, and thicker.
void paintGraduations(QPainter& painter, const frise::Drawing& d, const FrisePalette& palette) {
    const double T = d.T;
    painter.setBrush(Qt::NoBrush);
    for (const frise::Graduation& g : d.graduations) {
        if (g.janvier) {
            painter.setPen(plume(palette.graduationAnnee, kTraitAnnee));
            ligneVerticale(painter, g.x, T - 8, T + 28);
        } else {
            painter.setPen(plume(palette.graduation, kTrait));
            ligneVerticale(painter, g.x, T - 4, T + 24);
        }
    }
}

void paintBarres(QPainter& painter, const frise::Drawing& d, const QColor& barColor, double p) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(barColor);
    for (const frise::Barre& barre : d.barres) {
        // barreVisible gives the part of the bar to show at progress p; a bar for which it gives
        // nothing is skipped.
        if (const std::optional<frise::Segment> s = frise::barreVisible(barre, p, d.L))
            painter.drawPolygon(frise::rectangleArrondi(
                QRectF(s->gauche, d.T, s->droite - s->gauche, frise::kHauteurPiste), kRayonBarre));
    }
    painter.setBrush(Qt::NoBrush);
}

// The anniversaries' dashes and the lines from the track to every text placed.
void paintConnecteurs(QPainter& painter, const frise::Drawing& d, const FrisePalette& palette) {
    const double T = d.T;
    painter.setPen(tirets(palette.echeance, kTraitTirets));
    for (const frise::MarqueEcheance& marque : d.echeances)
        ligneVerticale(painter, marque.x, T - 3, T + 23);

    painter.setPen(plume(palette.connecteurDate, kTrait));
    for (const frise::DatePeriode& date : d.dates)
        ligneVerticale(painter, date.x, T - 1, d.baseDates + 2);
    painter.setPen(plume(palette.connecteurEcheance, kTrait));
    for (const frise::MarqueEcheance& marque : d.echeances) {
        // The dash above is drawn for every anniversary, but this short link only for one whose
        // caption was placed. It starts 1 px below the end of the dash.
        if (marque.centre)
            ligneVerticale(painter, marque.x, T + 24, T + 27);
    }
    painter.setPen(plume(palette.connecteurLabel, kTrait));
    for (const frise::LabelPeriode& label : d.labels)
        ligneVerticale(painter, label.point, label.connecteurDe, label.connecteurA);
    const double opacite = palette.sombre ? kOpaciteConnecteurSombre : kOpaciteConnecteurClair;
    for (const frise::MarqueSinistre& marque : d.sinistres) {
        if (!marque.centre)
            continue;
        // The pen is set anew for each claim because its colour follows that claim's level.
        painter.setPen(
            plume(colors::withAlpha(couleurNiveau(palette, marque.niveau), opacite), kTrait));
        ligneVerticale(painter, marque.x, T + 24, marque.connecteurA);
    }
}

void paintAnnees(QPainter& painter, const frise::Drawing& d, const FrisePalette& palette,
                 const FriseFonts& fonts) {
    painter.setPen(palette.annee);
    for (const frise::Graduation& g : d.graduations) {
        if (g.janvier)
            texteCentre(painter, fonts, FontRole::Annee, g.x, d.baseAnnees,
                        QString::number(g.annee));
    }
}

// The dates, anniversaries, period labels and claim captions placed.
void paintTextes(QPainter& painter, const frise::Drawing& d, const FrisePalette& palette,
                 const FriseFonts& fonts) {
    painter.setPen(palette.date);
    for (const frise::DatePeriode& date : d.dates)
        texteCentre(painter, fonts, FontRole::Date, date.centre, d.baseDates, date.texte);
    painter.setPen(palette.echeance);
    for (const frise::MarqueEcheance& marque : d.echeances) {
        if (marque.centre)
            texteCentre(painter, fonts, FontRole::Date, *marque.centre, d.baseEcheances,
                        marque.texte);
    }
    painter.setPen(palette.label);
    for (const frise::LabelPeriode& label : d.labels) {
        // bases runs parallel to lignes: line i sits on baseline bases[i], so the layout must
        // supply one baseline per line.
        for (qsizetype i = 0; i < label.lignes.size(); ++i)
            texteCentre(painter, fonts, FontRole::Indicatif, label.centre,
                        label.bases[static_cast<std::size_t>(i)], label.lignes[i]);
    }
    for (const frise::MarqueSinistre& marque : d.sinistres) {
        if (!marque.centre)
            continue;
        painter.setPen(couleurNiveau(palette, marque.niveau));
        texteCentre(painter, fonts, FontRole::Sinistre, *marque.centre, marque.base, marque.texte);
    }
}

// A white dot with its outline at each labelled period's end: the outline's disc, then the
// white inside it.
void paintPoints(QPainter& painter, const frise::Drawing& d, const FrisePalette& palette) {
    // Both discs need the NoPen set in paintFrise, or they would gain an outline. Their radii lie
    // 0.75 on either side of kRayonPoint, which leaves a ring 1.5 wide centred on it.
    for (const frise::LabelPeriode& label : d.labels) {
        const QPointF centre(label.point, d.M);
        painter.setBrush(palette.pointBord);
        painter.drawPolygon(frise::circle(centre, frise::kRayonPoint + kTraitPoint / 2));
        painter.setBrush(palette.pointFond);
        painter.drawPolygon(frise::circle(centre, frise::kRayonPoint - kTraitPoint / 2));
    }
}

void paintCroix(QPainter& painter, const frise::Drawing& d, const FrisePalette& palette) {
    const double b = frise::kBrancheCroix;
    // Each stroke of a cross is the area its round-ended line covers; the two are filled
    // as one shape, so the see-through halo is not laid twice where they cross.
    const auto croix = [&](double x, double largeur) {
        QPainterPath traits;
        // Under the default odd-even rule, the area where the two strokes cross would count as
        // outside and stay unpainted.
        traits.setFillRule(Qt::WindingFill);
        traits.addPolygon(
            frise::stadium(QPointF(x - b, d.M - b), QPointF(x + b, d.M + b), largeur));
        traits.addPolygon(
            frise::stadium(QPointF(x + b, d.M - b), QPointF(x - b, d.M + b), largeur));
        painter.drawPath(traits);
    };
    // Every claim gets its cross, even when its caption was not placed. Each halo is laid just
    // before its own cross, so of two close claims the later one lies on top.
    for (const frise::MarqueSinistre& marque : d.sinistres) {
        painter.setBrush(palette.halo);
        croix(marque.x, kHaloCroix);
        painter.setBrush(couleurNiveau(palette, marque.niveau));
        croix(marque.x, kTraitCroix);
    }
}

void paintBordsFenetre(QPainter& painter, const frise::Drawing& d, const FrisePalette& palette) {
    const double T = d.T;
    painter.setPen(tirets(palette.debutFenetre, kTraitTirets));
    ligneVerticale(painter, frise::kMarge, T - 6, T + 26);
    painter.setPen(plume(palette.accent, kTraitBordFenetre));
    ligneVerticale(painter, frise::kMarge + d.L, T - 6, T + 26);
}

} // namespace

// Bars over the ticks; year labels at every frame of the growing animation, the other marks
// and texts once the bars are grown.
void paintFrise(QPainter& painter, const frise::Drawing& d, const FrisePalette& palette,
                const FriseFonts& fonts, const QColor& barColor, double p) {
    // An empty drawing returns before the painter's state is touched.
    if (d.vide)
        return;
    // Must come before the first tick, since ligneVerticale switches antialiasing off and on again
    // around its fills.
    painter.setRenderHint(QPainter::Antialiasing);
    paintPiste(painter, d, palette);
    paintGraduations(painter, d, palette);
    paintBarres(painter, d, barColor, p);
    if (p >= 1)
        paintConnecteurs(painter, d, palette);
    paintAnnees(painter, d, palette, fonts);
    if (p >= 1)
        paintTextes(painter, d, palette, fonts);
    // The text steps leave a coloured pen behind; the dots and crosses are filled shapes and must
    // not be outlined with it.
    painter.setPen(Qt::NoPen);
    if (p > 0)
        paintPoints(painter, d, palette);
    if (p >= 1)
        paintCroix(painter, d, palette);
    painter.setBrush(Qt::NoBrush);
    paintBordsFenetre(painter, d, palette);
}

} // namespace ravelune::ui
