#pragma once

#include "releve/Layout.h"

#include <QString>
#include <array>
#include <vector>

// What the reader found in a statement, every value with where it was printed and how sure the
// reader is of it. A value the reader is not sure of is left empty.
namespace ravelune::releve {

// Below this, a value is not given: a wrong value the broker does not notice costs more than a
// missing one.
inline constexpr double kConfidenceBar = 0.6;

struct Value {
    QString text;
    Piece source;
    double confidence = 0;
    bool present() const { return !text.isEmpty() && confidence >= kConfidenceBar; }
};

struct PeriodeLue {
    QString type = QStringLiteral("auto");
    Value debut;
    Value fin;
    Value echeance;
    Value immat;
    Value indicatif;
};

struct SinistreLu {
    Value type;
    Value date;
    Value resp;
};

// The members of `corrections`, in the order they are written.
inline constexpr std::array<const char*, 9> kCorrectionKeys = {
    "nom_souscripteur", "date_naissance", "date_permis", "immatriculation", "date_immatriculation",
    "crm_declare",      "crm_date",       "date_releve", "resiliation"};

enum class Correction {
    NomSouscripteur,
    DateNaissance,
    DatePermis,
    Immatriculation,
    DateImmatriculation,
    CrmDeclare,
    CrmDate,
    DateReleve,
    Resiliation
};

struct Releve {
    bool ok = false;
    QString error; // French, when not ok
    std::vector<PeriodeLue> periodes;
    std::array<Value, kCorrectionKeys.size()> corrections;
    std::vector<SinistreLu> sinistres;

    Value& correction(Correction c) { return corrections[static_cast<std::size_t>(c)]; }
    const Value& correction(Correction c) const { return corrections[static_cast<std::size_t>(c)]; }
};

// The reader's verdict for a document that is not a statement.
inline QString notAStatement() {
    return QStringLiteral("ce document n'est pas un relevé d'information");
}

// Reads the fields of a statement from its pages' words.
Releve recognize(const Document& document);

} // namespace ravelune::releve
