#include "releve/Abbreviations.h"
#include "releve/LabelSearch.h"
#include "releve/Releve.h"
#include "releve/TextValues.h"

namespace ravelune::releve {

namespace {

// A statement names itself, and prints at least a coefficient and a contract.
bool namesItself(const QString& all) {
    static const QRegularExpression title(QStringLiteral(
        "relev(e|es) d'information|releve de situation|releve d'antecedents|releve de "
        "sinistralite|releve d'assurance|releve de carriere|releve d'info"));
    return title.match(all).hasMatch();
}

bool isOtherDocument(const QString& head) {
    static const QRegularExpression other(QStringLiteral(
        "\\bfacture\\b|attestation d'assurance|carte verte|avis d'echeance|appel de cotisation|"
        "devis\\b|proposition d'assurance|conditions (generales|particulieres)|constat amiable|"
        "certificat d'immatriculation|mise en demeure"));
    return other.match(head).hasMatch();
}

void dropUnsure(Value& v) {
    if (!v.present())
        v = Value{};
}

} // namespace

Releve recognize(const Document& document) {
    Releve out;
    const Scan scan(expandAbbreviations(document, legendOf(document)));
    if (!namesItself(scan.all) || isOtherDocument(scan.all.left(400))) {
        out.error = notAStatement();
        return out;
    }
    readStatementDate(scan, out);
    if (!readExport(scan, out)) {
        readClaims(scan, out);
        readContracts(scan, out);
        readPerson(scan, out);
        readCoefficient(scan, out);
        readProse(scan, out);
    }
    if (!out.correction(Correction::CrmDeclare).present() && out.periodes.empty()) {
        out = Releve{};
        out.error = notAStatement();
        return out;
    }
    if (isMotorcycle(scan))
        for (PeriodeLue& p : out.periodes)
            p.type = QStringLiteral("moto");
    // A cause cut before it says whose initiative it was cannot be told apart: left empty.
    static const QRegularExpression cutInitiative(
        QStringLiteral("initiative( (du|de la|de l'|des|d'))?( ?[a-z]{0,12})?$"));
    static const QRegularExpression party(QStringLiteral(
        "(assure|souscripteur|assureur|compagnie|client|societe|mutuelle|adherent|societaire|"
        "preneur|titulaire)e?s?\\)?\\.?$"));
    Value& cause = out.correction(Correction::Resiliation);
    const QString folded = values::fold(cause.text);
    if (cutInitiative.match(folded).hasMatch() && !party.match(folded).hasMatch())
        cause = Value{};
    for (Value& v : out.corrections)
        dropUnsure(v);
    for (PeriodeLue& p : out.periodes)
        for (Value* v : {&p.debut, &p.fin, &p.echeance, &p.immat, &p.indicatif})
            dropUnsure(*v);
    for (SinistreLu& s : out.sinistres)
        for (Value* v : {&s.type, &s.date, &s.resp})
            dropUnsure(*v);
    // A claim without its date or its type, or a period without its start, is no row at all:
    // its other values would be paired with the wrong one.
    std::erase_if(out.sinistres,
                  [](const SinistreLu& s) { return !s.date.present() || !s.type.present(); });
    std::erase_if(out.periodes, [](const PeriodeLue& p) { return !p.debut.present(); });
    out.ok = true;
    return out;
}

} // namespace ravelune::releve
