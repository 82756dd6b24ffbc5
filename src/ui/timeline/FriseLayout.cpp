/*
 * Turns the rows and claims of a strip into coordinates, with no painting. layOut fixes the date
 * window and its scale, then runs a chain of passes that each append to one shared Drawing. The
 * filtered, clipped periods come first because the date, anniversary and label passes walk that
 * list. Horizontal places are settled before vertical ones: the label and claim passes report how
 * many rows they used, and placeVertically needs those counts to set heights and baselines. Each
 * pass keeps its own lanes of occupied extents, so texts compete for room only within one pass,
 * and earlier items win.
 */
#include "ui/timeline/FriseLayout.h"

#include "rules/AbrevSinistre.h"
#include "rules/DateCalcul.h"
#include "rules/Echeances.h"
#include "rules/FormatsFR.h"
#include "rules/PeriodesLignes.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace ravelune::ui::frise {

namespace periodes = rules::periodes;
using rules::DateCivile;

namespace {

// Label kinds that keep their extents apart.
struct Etendue {
    double a;
    double b;
};
using Rangee = std::vector<Etendue>;

// Tests rows premier to premier + n - 1. A row the lane has not grown to yet counts as free. The
// comparisons are strict, so a gap of exactly kEcartMin is enough: beside an extent 10 to 50, a
// text starting at 54 fits and one starting at 53 does not.
bool libre(const std::vector<Rangee>& voie, int premier, int n, double a, double b) {
    for (int r = premier; r < premier + n; ++r) {
        if (r >= static_cast<int>(voie.size()))
            continue;
        for (const Etendue& prise : voie[static_cast<std::size_t>(r)]) {
            if (a < prise.b + kEcartMin && b > prise.a - kEcartMin)
                return false;
        }
    }
    return true;
}

// Grows the lane as needed and records the extent on n consecutive rows. It does not look for
// overlaps, so libre must have accepted the same rows and extent first.
void take(std::vector<Rangee>& voie, int premier, int n, double a, double b) {
    if (static_cast<int>(voie.size()) < premier + n)
        voie.resize(static_cast<std::size_t>(premier + n));
    for (int r = premier; r < premier + n; ++r)
        voie[static_cast<std::size_t>(r)].push_back({a, b});
}

// Rows used in a lane: the highest row holding an extent, plus one.
int rangsUtilises(const std::vector<Rangee>& voie) {
    for (int r = static_cast<int>(voie.size()); r > 0; --r) {
        if (!voie[static_cast<std::size_t>(r - 1)].empty())
            return r;
    }
    return 0;
}

// Maps dates to x over the track. duree is a divisor and must be positive; layOut builds the scale
// only once the window is known not to be empty.
struct Echelle {
    std::int64_t debut;
    std::int64_t duree;
    double L;

    double x(DateCivile date) const {
        const double f =
            static_cast<double>(rules::numeroJour(date) - debut) / static_cast<double>(duree);
        // Dates outside the window land on the nearest end of the track. In a window of 100 days
        // on a track of 400, day 25 gives 8 + 0.25 * 400 = 108.
        return kMarge + std::clamp(f, 0.0, 1.0) * L;
    }

    // A text of half-extent `h` wanted at `c`, kept over the track.
    double centre(double c, double h) const {
        // A text wider than the track starts at the left margin and overflows on the right. It
        // cannot go through the clamp below, whose lower bound would exceed its upper one, which
        // std::clamp does not allow.
        if (2 * h > L)
            return kMarge + h;
        return std::clamp(c, kMarge + h, kMarge + L - h);
    }
};

// A row without both dates, or whose end is not after its start, is refused before the filters are
// looked at. Callers rely on this to dereference debut and fin.
bool retenue(const FriseRow& ligne, const LayoutInputs& entrees) {
    if (!ligne.debut || !ligne.fin || !(*ligne.fin > *ligne.debut))
        return false;
    if (!entrees.filterType.isEmpty() && ligne.type != entrees.filterType)
        return false;
    // The special value is tested before the plate comparison, which would otherwise take it for
    // an ordinary plate.
    if (entrees.immatFilter == QLatin1String(kImmatDefaut))
        return ligne.immat.isEmpty();
    // readRows stores plates in upper case, so the filter is raised to match.
    if (!entrees.immatFilter.isEmpty())
        return ligne.immat == entrees.immatFilter.toUpper();
    return true;
}

// The claim must have a date, which selectSinistres guarantees. A blank responsibility adds
// neither text nor a trailing space.
QString legendeSinistre(const rules::Sinistre& sinistre) {
    QString texte = rules::FormatsFR::formatDateShort(*sinistre.date) + u' ' +
                    rules::CrmControles::abrevSinistre(sinistre.type);
    const QString resp = sinistre.resp.texte().trimmed();
    if (!resp.isEmpty())
        texte += u' ' + resp;
    return texte;
}

} // namespace

std::vector<FriseRow> readRows(const Json& lignes) {
    std::vector<FriseRow> lues;
    if (!lignes.is_array())
        return lues;
    lues.reserve(lignes.size());
    for (const Json& ligne : lignes) {
        const rules::Periode periode = rules::readPeriode(ligne);
        // The values are given by position and must follow the field order of FriseRow. Rows with
        // missing dates are kept here and dropped later by retenue.
        lues.push_back({periode.type, periode.debut, periode.fin,
                        periodes::champ(ligne, periodes::INDICATIF), periode.echeance,
                        periodes::champ(ligne, periodes::IMMAT).trimmed().toUpper()});
    }
    return lues;
}

namespace {

// A period inside the window, with its ends clipped to it.
struct Dessinee {
    // Points into the caller's rows, which must outlive the layout. The real dates stay reachable
    // through it, while debut and fin below are the clipped ones.
    const FriseRow* ligne;
    DateCivile debut;
    DateCivile fin;
};

// The periods kept by the filters that meet the window, each with its bar.
std::vector<Dessinee> clipPeriodes(const LayoutInputs& entrees, const Echelle& echelle,
                                   DateCivile debut, DateCivile fin, Drawing& d) {
    std::vector<Dessinee> dessinees;
    for (const FriseRow& ligne : entrees.periodes) {
        // retenue runs first because the next two tests dereference the dates. A period that ends
        // on the window's first day, or starts on the effect date, only touches the window and is
        // left out.
        if (!retenue(ligne, entrees) || !(*ligne.fin > debut) || !(*ligne.debut < fin))
            continue;
        dessinees.push_back({&ligne, std::max(*ligne.debut, debut), std::min(*ligne.fin, fin)});
        d.barres.push_back({echelle.x(dessinees.back().debut), echelle.x(dessinees.back().fin)});
    }
    return dessinees;
}

// Claims inside the window, both ends included, earliest first. A declared claim to
// withdraw is only listed in the form.
std::vector<const rules::Sinistre*> selectSinistres(const LayoutInputs& entrees, DateCivile debut,
                                                    DateCivile fin) {
    std::vector<const rules::Sinistre*> sinistres;
    for (const rules::Sinistre& sinistre : entrees.sinistres) {
        if (!sinistre.retire && sinistre.date && debut <= *sinistre.date && *sinistre.date <= fin)
            sinistres.push_back(&sinistre);
    }
    // Captions are placed in this order, so earlier claims get the lower row numbers. The stable
    // sort keeps claims of the same day in their input order.
    std::stable_sort(
        sinistres.begin(), sinistres.end(),
        [](const rules::Sinistre* a, const rules::Sinistre* b) { return *a->date < *b->date; });
    return sinistres;
}

// Period start and end dates, first come first served on one row.
void placeDates(const std::vector<Dessinee>& dessinees, const Measure& measure,
                const Echelle& echelle, DateCivile debut, DateCivile fin, Drawing& d) {
    std::vector<Rangee> voieDates;
    const auto placeDate = [&](DateCivile date) {
        const QString texte = rules::FormatsFR::formatDateShort(date);
        const double h = measure(FontRole::Date, texte) / 2 + 2;
        const double x = echelle.x(date);
        const double c = echelle.centre(x, h);
        // When one period ends on the day the next begins, both ask for the same extent, so the
        // second request is dropped and the date shows once.
        if (!libre(voieDates, 0, 1, c - h, c + h))
            return;
        take(voieDates, 0, 1, c - h, c + h);
        d.dates.push_back({x, c, texte});
    };
    for (const Dessinee& periode : dessinees) {
        // The unclipped dates are used here: a period that began before the window gets no start
        // label, rather than a misleading date at the track's edge.
        const DateCivile de = *periode.ligne->debut;
        const DateCivile a = *periode.ligne->fin;
        if (debut <= de && de < fin)
            placeDate(de);
        if (debut < a && a <= fin)
            placeDate(a);
    }
}

// Anniversaries: the mark always, its label when there is room.
void placeEcheances(const std::vector<Dessinee>& dessinees, const Measure& measure,
                    const Echelle& echelle, Drawing& d) {
    std::vector<Rangee> voieEcheances;
    for (const Dessinee& periode : dessinees) {
        // Asks only about the clipped part of the period, so an anniversary outside the window
        // gets no mark.
        for (const DateCivile date : rules::CrmControles::echeancesDansPeriode(
                 periode.debut, periode.fin, periode.ligne->echeance.jourMois())) {
            MarqueEcheance marque{echelle.x(date), std::nullopt,
                                  rules::FormatsFR::formatDateShort(date)};
            const double h = measure(FontRole::Date, marque.texte) / 2 + 2;
            const double c = echelle.centre(marque.x, h);
            if (libre(voieEcheances, 0, 1, c - h, c + h)) {
                take(voieEcheances, 0, 1, c - h, c + h);
                marque.centre = c;
            }
            d.echeances.push_back(std::move(marque));
        }
    }
}

// Period labels: below then above, rank after rank. Returns the rows used above and below.
std::pair<int, int> placeLabels(const std::vector<Dessinee>& dessinees, const Measure& measure,
                                const Echelle& echelle, Drawing& d) {
    std::vector<Rangee> voieDessus;
    std::vector<Rangee> voieDessous;
    const auto mesureIndicatif = [&measure](const QString& texte) {
        return measure(FontRole::Indicatif, texte);
    };
    for (const Dessinee& periode : dessinees) {
        const QString indicatif = periode.ligne->indicatif.trimmed();
        if (indicatif.isEmpty())
            continue;
        LabelPeriode label;
        label.point = echelle.x(periode.fin);
        label.lignes = cutLines(indicatif, mesureIndicatif);
        double plusLarge = 0;
        for (const QString& ligne : label.lignes)
            plusLarge = std::max(plusLarge, mesureIndicatif(ligne));
        const double h = plusLarge / 2 + 3;
        label.centre = echelle.centre(label.point, h);
        const int n = static_cast<int>(label.lignes.size());
        bool place = false;
        // Six attempts alternate sides: rank 0 below, rank 0 above, rank 1 below, and so on to
        // rank 2 above. A label of n lines needs n free rows from its rank, so three lines at rank
        // 2 reach a fifth row. If all attempts fail, the label is left out.
        for (int essai = 0; essai < 2 * kRangs && !place; ++essai) {
            const int rang = essai / 2;
            const bool dessus = essai % 2 == 1;
            std::vector<Rangee>& voie = dessus ? voieDessus : voieDessous;
            if (!libre(voie, rang, n, label.centre - h, label.centre + h))
                continue;
            take(voie, rang, n, label.centre - h, label.centre + h);
            label.dessus = dessus;
            label.rang = rang;
            place = true;
        }
        if (place)
            d.labels.push_back(std::move(label));
    }
    return {rangsUtilises(voieDessus), rangsUtilises(voieDessous)};
}

// Claim captions on the first free row; the cross is drawn in any case. Returns the rows used.
int placeSinistres(const std::vector<const rules::Sinistre*>& sinistres, const Measure& measure,
                   const Echelle& echelle, Drawing& d) {
    std::vector<Rangee> voieSinistres;
    for (const rules::Sinistre* sinistre : sinistres) {
        MarqueSinistre marque;
        marque.x = echelle.x(*sinistre->date);
        marque.niveau = rules::CrmControles::niveauDuPourcentage(sinistre->resp.pourcentage());
        marque.texte = legendeSinistre(*sinistre);
        const double h = measure(FontRole::Sinistre, marque.texte) / 2 + 3;
        const double c = echelle.centre(marque.x, h);
        // When no row is free, centre stays empty and rang stays 0, and the mark is still added
        // for its cross.
        for (int rang = 0; rang < kRangs; ++rang) {
            if (!libre(voieSinistres, rang, 1, c - h, c + h))
                continue;
            take(voieSinistres, rang, 1, c - h, c + h);
            marque.centre = c;
            marque.rang = rang;
            break;
        }
        d.sinistres.push_back(std::move(marque));
    }
    return rangsUtilises(voieSinistres);
}

// Vertical layout: the label rows above push the track down, those below make it taller; then
// the baselines and connectors of the placed labels and captions.
void placeVertically(int A, int B, int K, Drawing& d) {
    d.U0 = kHaut + kPas * A;
    d.baseAnnees = d.U0 + 9;
    d.baseDates = d.U0 + 21;
    d.T = d.U0 + 29;
    d.M = d.T + kHauteurPiste / 2;
    d.baseEcheances = d.T + 36;
    d.D0 = d.T + 50;
    d.B0 = d.T + 42 + kPas * B;
    d.K0 = d.B0 + 11;
    // With one row above, two below and one of claims: U0 = 13, T = 42, B0 = 104, K0 = 115, so bas
    // = 117 and H = 123. Without claims, bas stops at B0.
    const double bas = K > 0 ? d.K0 - 8 + kPas * K : d.B0;
    d.H = static_cast<int>(std::lround(std::max<double>(kHauteurMin, bas + 6)));

    for (LabelPeriode& label : d.labels) {
        const int n = static_cast<int>(label.lignes.size());
        for (int i = 0; i < n; ++i) {
            // Rows above the track count upwards, so the first line takes the highest one. With U0
            // = 33, rank 0 and three lines, the baselines are 11, 21 and 31. Below, rows count
            // downwards and follow the line order.
            label.bases.push_back(label.dessus ? d.U0 - kPas * (label.rang + n - 1 - i) - 2
                                               : d.D0 + kPas * (label.rang + i));
        }
        // The connector starts at the edge of the dot rather than at its centre, and stops at the
        // label's side nearest the track.
        label.connecteurDe = label.dessus ? d.M - kRayonPoint : d.M + kRayonPoint;
        label.connecteurA = label.dessus ? d.U0 - kPas * label.rang : d.D0 + kPas * label.rang - 8;
    }
    for (MarqueSinistre& marque : d.sinistres) {
        marque.base = d.K0 + kPas * marque.rang;
        marque.connecteurA = marque.base - 7;
    }
}

// Month ticks from the first of the month after the window's first month, up to the effect
// date excluded.
void addGraduations(const Echelle& echelle, DateCivile debut, DateCivile fin, Drawing& d) {
    // The month passed may be 13 after December; dateRoulee carries it into January of the next
    // year.
    for (DateCivile jour = rules::dateRoulee(debut.annee, debut.mois + 1, 1); jour < fin;
         jour = rules::dateRoulee(jour.annee, jour.mois + 1, 1)) {
        const bool janvier = jour.mois == 1;
        d.graduations.push_back({echelle.x(jour), janvier, janvier ? jour.annee : 0});
    }
}

} // namespace

Drawing layOut(const LayoutInputs& entrees, const Measure& measure, int largeur) {
    Drawing d;
    d.largeur = largeur;
    d.L = largeur - 2 * kMarge;
    const DateCivile fin = entrees.dateEffet;
    const DateCivile debut = rules::reculerMois(fin, entrees.totalMonths);
    d.debutFenetre = debut;
    // An empty or reversed window returns here with vide still true and H at its minimum, before
    // the scale would divide by its length.
    if (!(fin > debut))
        return d;
    d.vide = false;
    const Echelle echelle{rules::numeroJour(debut),
                          rules::numeroJour(fin) - rules::numeroJour(debut), d.L};

    const std::vector<Dessinee> dessinees = clipPeriodes(entrees, echelle, debut, fin, d);
    const std::vector<const rules::Sinistre*> sinistres = selectSinistres(entrees, debut, fin);
    placeDates(dessinees, measure, echelle, debut, fin, d);
    placeEcheances(dessinees, measure, echelle, d);
    const auto [rangsDessus, rangsDessous] = placeLabels(dessinees, measure, echelle, d);
    const int rangsSinistres = placeSinistres(sinistres, measure, echelle, d);
    placeVertically(rangsDessus, rangsDessous, rangsSinistres, d);
    addGraduations(echelle, debut, fin, d);
    return d;
}

// The width test ignores p, so a bar under one pixel when full never appears. A bar from 100 to
// 200 at p = 0.5 covers 125 to 175; near p = 0 the segment is under half a pixel and nothing is
// returned.
std::optional<Segment> barreVisible(const Barre& barre, double p, double L) {
    if (barre.x2 - barre.x1 < 1)
        return std::nullopt;
    const double c = (barre.x1 + barre.x2) / 2;
    const double moitie = (barre.x2 - barre.x1) / 2 * p;
    const Segment segment{std::max(kMarge, c - moitie), std::min(kMarge + L, c + moitie)};
    if (segment.droite - segment.gauche < 0.5)
        return std::nullopt;
    return segment;
}

// Half the time gives 1 - 0.5 * 0.5 * 0.5 = 0.875. A t past the end is clamped, so a late frame
// yields exactly 1.
double progression(double t) {
    const double u = 1 - std::clamp(t, 0.0, 1.0);
    return 1 - u * u * u;
}

} // namespace ravelune::ui::frise
