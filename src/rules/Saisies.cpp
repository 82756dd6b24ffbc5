#include "rules/Saisies.h"

#include "rules/FormatsFR.h"

namespace ravelune::rules {

namespace {

const std::string* texteMembre(const Json& objet, const char* cle) {
    const auto it = objet.find(cle);
    if (it == objet.end() || !it->is_string())
        return nullptr;
    return &it->get_ref<const std::string&>();
}

QString lireTexte(const Json& objet, const char* cle) {
    const std::string* texte = texteMembre(objet, cle);
    return texte ? QString::fromStdString(*texte) : QString();
}

DateOpt lireDate(const Json& objet, const char* cle) {
    const std::string* texte = texteMembre(objet, cle);
    return texte ? FormatsFR::parseDateFR(std::string_view(*texte)) : std::nullopt;
}

} // namespace

Periode lirePeriode(const Json& ligne) {
    if (!ligne.is_object())
        return {};
    return Periode{lireTexte(ligne, "type"), lireDate(ligne, "debut"), lireDate(ligne, "fin"),
                   lireTexte(ligne, "echeance")};
}

std::optional<std::vector<Periode>> lirePeriodes(const Json& lignes) {
    if (!lignes.is_array())
        return std::nullopt;
    std::vector<Periode> periodes;
    periodes.reserve(lignes.size());
    for (const Json& ligne : lignes)
        periodes.push_back(lirePeriode(ligne));
    return periodes;
}

std::optional<std::vector<Sinistre>> lireSinistres(const Json& entrees) {
    if (!entrees.is_array())
        return std::nullopt;
    std::vector<Sinistre> sinistres;
    sinistres.reserve(entrees.size());
    for (const Json& entree : entrees) {
        if (!entree.is_object())
            continue;
        const auto retire = entree.find("retire");
        sinistres.push_back(
            Sinistre{lireTexte(entree, "type"), lireDate(entree, "date"), lireTexte(entree, "resp"),
                     retire != entree.end() && retire->is_boolean() && retire->get<bool>()});
    }
    return sinistres;
}

} // namespace ravelune::rules
