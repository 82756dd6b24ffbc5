#pragma once

#include "rules/Vigil.h"
#include "ui/timeline/FriseCanvas.h"
#include "ui/timeline/FriseTotalFigures.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace ravelune::store {
class ConfigStore;
struct WorkspaceRecord;
} // namespace ravelune::store

// What the analysis sheet of a case says, section by section, before anything is drawn: the
// same timeline inputs, totals, form values and warnings as the case's panel, read once.
namespace ravelune::ui::fiche {

inline constexpr char16_t kTitre[] = u"Fiche d'analyse des antécédents";

// A timeline strip of the sheet, with the plate it follows (empty: no plate title).
struct Bande {
    FriseInputs inputs;
    QString plaque;
};

// One timeline block: its title, strips, window ends and totals texts.
struct FriseBlock {
    QString titre;
    std::vector<Bande> bandes;
    QString debut;
    QString fin;
    frise::TotalFigures figures;
    QString couverture;   // "Couverture : …"
    QString interruption; // "Interruption : …"
    QStringList trous;    // one text per gap
};

struct Valeur {
    QString label;
    QString valeur;
    std::optional<rules::VigilLevel> niveau; // the field carries a warning
};

struct LigneSinistre {
    QString type;
    QString date;
    QString resp;
    bool retire = false;
};

// A group of filled form values, then the claims of its history (when it has a list).
struct Groupe {
    QString titre;
    std::vector<Valeur> valeurs;
    bool avecSinistres = false;
    std::vector<LigneSinistre> sinistres;
};

struct Avertissement {
    rules::VigilLevel niveau = rules::VigilLevel::Amber;
    QString champ;       // the form field it belongs to
    QString niveauTexte; // "incohérent", "à vérifier"
    QString texte;       // in full, paragraphs separated by an empty line
};

struct Content {
    QString reference; // "—" without one
    QString compagnie; // empty when the reference names no product
    QString dateEffet;
    bool moto = false;
    QStringList reglages; // the windows and thresholds counted with
    QString edition;      // printing date and time
    QString programme;    // name and version
    std::vector<FriseBlock> blocs;
    std::vector<Groupe> groupes;
    std::vector<Avertissement> avertissements;
    QString commentaire;
};

// The sheet needs the timeline's window: nothing without an effect date.
bool fichePossible(const store::WorkspaceRecord* ws);

// The sheet of the case at `maintenant`; nothing without an effect date.
std::optional<Content> buildFiche(const store::WorkspaceRecord& ws,
                                  const store::ConfigStore& config, const QDateTime& maintenant);

// "fiche-{reference}-{AAAA-MM-JJ}.pdf", "sans-reference" without one; characters a file name
// cannot hold become "_".
QString nomFichierFiche(const QString& reference, const QDate& jour);

QString texteNiveau(rules::VigilLevel niveau);

} // namespace ravelune::ui::fiche
