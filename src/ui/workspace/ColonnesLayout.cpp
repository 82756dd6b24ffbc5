/*
 * Computes the three column widths of a case panel as relative weights, and converts them to whole
 * pixels and to or from JSON. pasDeRedim moves weight between the two neighbours of a separator,
 * within pixel limits that limites turns into weight units through ppu. largeursEnPixels shares a
 * real width by those weights. Nothing is kept between calls: results are returned as new values,
 * or as none when the input is unusable.
 */
#include "ui/workspace/ColonnesLayout.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <limits>

namespace ravelune::ui {

namespace {

// Lets the timeline go through the same comparisons as the others: b > limB.haut is then simply
// false.
constexpr double kSansLimite = std::numeric_limits<double>::infinity();
// Rounding of the weight arithmetic must not refuse a step that honours the limits.
constexpr double kTolerance = 1e-9;

enum class Colonne { Validation, Table, Frise };

struct Limites {
    double bas;
    double haut;
};

// A column's limits in weight units for one step, given its weight when the step started: the
// pixel limits, widened so that a column already beyond them is not forced back by the step.
Limites limites(Colonne colonne, double depart, double ppu) {
    switch (colonne) {
    case Colonne::Validation:
        // depart lies between bas and haut by construction, which the std::clamp in pasDeRedim
        // requires. As ppu grows, the pixel maximum shrinks in units until kPlancherMaxUnites
        // takes over.
        return {std::min(kValidationMinPx / ppu, depart),
                std::max({kValidationMaxPx / ppu, kPlancherMaxUnites, depart})};
    case Colonne::Table:
        return {std::min(kTableMinPx / ppu, depart),
                std::max({kTableMaxPx / ppu, kPlancherMaxUnites, depart})};
    case Colonne::Frise:
        break;
    }
    return {std::min(kFriseMinPx / ppu, depart), kSansLimite};
}

// Returns a reference into largeurs, so pasDeRedim both reads and writes a column through this one
// choice.
double& poids(Largeurs& largeurs, Colonne colonne) {
    switch (colonne) {
    case Colonne::Validation:
        return largeurs.validation;
    case Colonne::Table:
        return largeurs.table;
    case Colonne::Frise:
        break;
    }
    return largeurs.frise;
}

// A JSON number, or a text that is nothing but a decimal number (white space around allowed).
std::optional<double> nombreStrict(const Json& valeur) {
    if (valeur.is_number())
        return valeur.get<double>();
    if (!valeur.is_string())
        return std::nullopt;
    // Compiled once and reused. The anchors refuse a text such as "12px", while " 1.5e1 " passes
    // and gives 15.
    static const QRegularExpression decimal(
        QStringLiteral("^\\s*[+-]?(\\d+(\\.\\d*)?|\\.\\d+)([eE][+-]?\\d+)?\\s*$"));
    const QString texte = QString::fromStdString(valeur.get<std::string>());
    if (!decimal.match(texte).hasMatch())
        return std::nullopt;
    return texte.trimmed().toDouble();
}

} // namespace

QString nomSeparateur(CleSeparateur cle) {
    return cle == CleSeparateur::Validation ? QStringLiteral("validation")
                                            : QStringLiteral("table");
}

double pixelsParUnite(int largeurColonnesPx) {
    return largeurColonnesPx / kSommeLargeurs;
}

std::optional<Largeurs> pasDeRedim(const Largeurs& depart, CleSeparateur cle, double dx,
                                   double ppu) {
    if (!(ppu > 0) || !std::isfinite(ppu) || !std::isfinite(dx))
        return std::nullopt;
    const Colonne colA = cle == CleSeparateur::Validation ? Colonne::Validation : Colonne::Table;
    const Colonne colB = cle == CleSeparateur::Validation ? Colonne::Table : Colonne::Frise;
    Largeurs resultat = depart;
    const double departA = poids(resultat, colA);
    const double departB = poids(resultat, colB);
    const Limites limA = limites(colA, departA, ppu);
    const Limites limB = limites(colB, departB, ppu);
    // This sum stays fixed, so the third column does not move: with ppu 50 and dx 25, weights 2
    // and 3 become 2.5 and 2.5 if the limits allow.
    const double paire = departA + departB;

    double a = std::clamp(departA + dx / ppu, limA.bas, limA.haut);
    double b = paire - a;
    // a was limited first; when b then breaks its own limit, b is pinned and a takes what remains
    // of paire.
    if (b < limB.bas) {
        b = limB.bas;
        a = paire - b;
    }
    if (b > limB.haut) {
        b = limB.haut;
        a = paire - b;
    }
    // Pinning b moves a back towards departA, which lies inside limA, so the tolerance only has to
    // absorb rounding.
    if (a < limA.bas - kTolerance || a > limA.haut + kTolerance)
        return std::nullopt;
    poids(resultat, colA) = a;
    poids(resultat, colB) = b;
    return resultat;
}

std::array<int, 3> largeursEnPixels(const Largeurs& largeurs, int disponiblePx) {
    const double somme = largeurs.validation + largeurs.table + largeurs.frise;
    if (disponiblePx <= 0 || !(somme > 0))
        return {0, 0, 0};
    // Rounded at the cumulative edges, so the three add up to the total exactly.
    const int bord1 = static_cast<int>(std::lround(disponiblePx * largeurs.validation / somme));
    const int bord2 = static_cast<int>(
        std::lround(disponiblePx * (largeurs.validation + largeurs.table) / somme));
    // Weights 1, 1, 1 on 100 px put the edges at 33 and 67, hence 33, 34 and 33; rounding each
    // column alone would total 99.
    return {bord1, bord2 - bord1, disponiblePx - bord2};
}

std::optional<Largeurs> lireColonnes(const Json& membre) {
    if (!membre.is_object())
        return std::nullopt;
    double valeurs[3] = {};
    const char* noms[3] = {"validation", "table", "frise"};
    for (int i = 0; i < 3; ++i) {
        const auto trouve = membre.find(noms[i]);
        if (trouve == membre.end())
            return std::nullopt;
        const std::optional<double> nombre = nombreStrict(*trouve);
        if (!nombre || !std::isfinite(*nombre) || *nombre <= 0)
            return std::nullopt;
        valeurs[i] = *nombre;
    }
    // Three finite values can still overflow when summed, which makes the scale 0, and tiny ones
    // can make it infinite; both are refused below.
    const double echelle = kSommeLargeurs / (valeurs[0] + valeurs[1] + valeurs[2]);
    if (!std::isfinite(echelle) || !(echelle > 0))
        return std::nullopt;
    return Largeurs{valeurs[0] * echelle, valeurs[1] * echelle, valeurs[2] * echelle};
}

// The keys must match those lireColonnes looks up, as it refuses an object that lacks one.
Json ecrireColonnes(const Largeurs& largeurs) {
    Json membre = Json::object();
    membre["validation"] = largeurs.validation;
    membre["table"] = largeurs.table;
    membre["frise"] = largeurs.frise;
    return membre;
}

} // namespace ravelune::ui
