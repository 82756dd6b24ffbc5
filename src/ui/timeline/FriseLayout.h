#pragma once

#include "rules/DateCivile.h"
#include "rules/Json.h"
#include "rules/Responsabilite.h"
#include "rules/Saisies.h"
#include "rules/TexteEcheance.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <span>
#include <vector>

// Where everything of one timeline strip goes, computed without painting: the strip widget only
// draws what this gives. Text widths come from a measuring function, the real font metrics on
// screen and fixed widths in tests.
namespace ravelune::ui::frise {

// Geometry of a strip, in layout pixels.
inline constexpr double kMarge = 8;         // left and right margins of the track
inline constexpr double kPas = 10;          // pitch of every label row
inline constexpr double kHauteurPiste = 20; // track height
inline constexpr double kHaut = 3;          // margin above the highest label row
inline constexpr int kRangs = 3;            // ranks per side, and claim rows
inline constexpr double kLargeurLigne = 78; // widest line of a period label
inline constexpr int kLignesMax = 3;
inline constexpr int kHauteurMin = 96;
inline constexpr double kRayonPoint = 3.5;
inline constexpr double kEcartMin = 4; // between two labels of one row
inline constexpr double kBrancheCroix = 4.5;

// Shown for the last line of a period label that had to be cut.
inline constexpr char16_t kEllipse = u'\u2026';

// The plate filter that keeps only the rows without a plate.
inline constexpr char kImmatDefaut[] = "_DEFAULT_";

// The fonts of the strip's texts.
enum class FontRole {
    Annee,     // year labels
    Date,      // period start and end dates, anniversary dates
    Indicatif, // period labels, bold
    Sinistre,  // claim captions, bold
};

// Width of a text in a font, in layout pixels.
using Measure = std::function<double(FontRole, const QString&)>;

// A period row as the strip reads it.
struct FriseRow {
    QString type;
    rules::DateOpt debut;
    rules::DateOpt fin;
    QString indicatif;
    rules::CrmControles::TexteEcheance echeance;
    QString immat; // trimmed, upper-cased
};

// The rows of `periodes`; a value that is not a list reads as no rows, an entry that is not an
// object as an empty row.
std::vector<FriseRow> readRows(const Json& periodes);

struct LayoutInputs {
    rules::DateCivile dateEffet;
    int totalMonths = 36;
    QString filterType;  // "auto", "moto"; empty: every row
    QString immatFilter; // a plate, kImmatDefaut; empty: every row
    std::span<const FriseRow> periodes;
    std::span<const rules::Sinistre> sinistres;
};

struct Graduation {
    double x = 0;
    bool janvier = false;
    int annee = 0; // January ticks only
};

struct Barre {
    double x1 = 0; // clipped start
    double x2 = 0; // clipped end
};

struct DatePeriode {
    double x = 0;
    double centre = 0;
    QString texte;
};

struct MarqueEcheance {
    double x = 0;
    std::optional<double> centre; // none: no room for the label
    QString texte;
};

struct LabelPeriode {
    double point = 0; // x of the dot, at the clipped end
    double centre = 0;
    QStringList lignes;
    bool dessus = false;
    int rang = 0;
    std::vector<double> bases; // baseline of each line
    double connecteurDe = 0;   // from the track's middle line...
    double connecteurA = 0;    // ...to the label
};

struct MarqueSinistre {
    double x = 0;
    rules::CrmControles::NiveauResp niveau = rules::CrmControles::NiveauResp::Nulle;
    std::optional<double> centre; // none: the cross only
    QString texte;
    int rang = 0;
    double base = 0;
    double connecteurA = 0;
};

struct Drawing {
    bool vide = true; // no effect date or an empty window: nothing is drawn
    double largeur = 0;
    double L = 0; // track length
    rules::DateCivile debutFenetre;

    // Vertical values; texts are placed by their baselines.
    double U0 = 0;
    double baseAnnees = 0;
    double baseDates = 0;
    double T = 0;
    double M = 0;
    double baseEcheances = 0;
    double D0 = 0;
    double B0 = 0;
    double K0 = 0;
    int H = kHauteurMin;

    std::vector<Graduation> graduations;
    std::vector<Barre> barres;
    std::vector<DatePeriode> dates; // kept labels only
    std::vector<MarqueEcheance> echeances;
    std::vector<LabelPeriode> labels; // placed labels only
    std::vector<MarqueSinistre> sinistres;
};

// Everything to draw for these inputs at a width (layout pixels, whole).
Drawing layOut(const LayoutInputs& entrees, const Measure& measure, int largeur);

// A period label cut into at most kLignesMax lines of at most kLargeurLigne pixels.
QStringList cutLines(const QString& texte, const std::function<double(const QString&)>& measure);

// A bar at progress `p` of the growing animation: it grows from its centre. Nothing when it is
// too narrow to draw.
struct Segment {
    double gauche = 0;
    double droite = 0;
};
std::optional<Segment> barreVisible(const Barre& barre, double p, double L);

// The growing animation's progress after `t` (0 to 1) of its length: cubic ease-out.
double progression(double t);

} // namespace ravelune::ui::frise
