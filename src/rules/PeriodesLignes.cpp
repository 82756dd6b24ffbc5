/*
 * Reads, repairs and writes the period rows directly in the case JSON; no copy of the rows is kept
 * here. reparerPeriodes gives the list its shape, and the other functions work on one row or on
 * the whole list. Reading goes through texteMembre, which turns a malformed row or a member that
 * is not a text into a null pointer, so readers accept unrepaired rows as well. Month counts and
 * plate groups are computed again on each call.
 */
#include "rules/PeriodesLignes.h"

#include "rules/DureesFrise.h"
#include "rules/FormatsFR.h"
#include "rules/LectureTexte.h"

#include <algorithm>

namespace ravelune::rules::periodes {

namespace {

// The pointer refers to the text inside the row: it is valid only while that member is neither
// changed nor removed.
const std::string* texteMembre(const Json& ligne, const char* cle) {
    if (!ligne.is_object())
        return nullptr;
    const auto it = ligne.find(cle);
    if (it == ligne.end() || !it->is_string())
        return nullptr;
    return &it->get_ref<const std::string&>();
}

// Empty-or-not without converting the text.
bool rempli(const Json& ligne, const char* cle) {
    const std::string* texte = texteMembre(ligne, cle);
    return texte && !texte->empty();
}

} // namespace

Json ligneParDefaut() {
    return Json{{TYPE, TYPE_AUTO}, {DEBUT, ""},    {FIN, ""},
                {INDICATIF, ""},   {ECHEANCE, ""}, {IMMAT, ""}};
}

Json& reparerPeriodes(Json& data) {
    if (!data.is_object())
        data = Json::object();
    // Access by key inserts a null when the member is absent, and the next test turns that null
    // into an empty list.
    Json& lignes = data[PERIODES];
    if (!lignes.is_array())
        lignes = Json::array();
    // The nulls added here are placeholders; the loop below turns them into default rows.
    while (lignes.size() < kNbLignes)
        lignes.push_back(Json());
    for (Json& ligne : lignes) {
        if (!ligne.is_object()) {
            ligne = ligneParDefaut();
            continue;
        }
        // Only these two members are filled in; the other fields of an existing row may stay
        // absent, and champ then reads them as "".
        if (!ligne.contains(ECHEANCE))
            ligne[ECHEANCE] = "";
        if (!ligne.contains(IMMAT))
            ligne[IMMAT] = "";
    }
    return lignes;
}

QString champ(const Json& ligne, const char* cle) {
    const std::string* texte = texteMembre(ligne, cle);
    return texte ? lecture::depuisUtf8(*texte) : QString();
}

void writeChamp(Json& ligne, const char* cle, const QString& valeur) {
    if (!ligne.is_object())
        ligne = ligneParDefaut();
    ligne[cle] = valeur.toStdString();
}

bool estVidePourTri(const Json& ligne) {
    return !rempli(ligne, DEBUT) && !rempli(ligne, FIN) && !rempli(ligne, INDICATIF);
}

bool aDuContenu(const Json& ligne) {
    return !estVidePourTri(ligne) || rempli(ligne, ECHEANCE) || rempli(ligne, IMMAT);
}

bool estMoto(const Json& ligne) {
    const std::string* type = texteMembre(ligne, TYPE);
    return type && *type == TYPE_MOTO;
}

QString typeBascule(const Json& ligne) {
    return QString::fromLatin1(estMoto(ligne) ? TYPE_AUTO : TYPE_MOTO);
}

std::optional<MoisLigne> moisLigne(const Json& ligne, int reliquatJours) {
    const std::string* debutTexte = texteMembre(ligne, DEBUT);
    const std::string* finTexte = texteMembre(ligne, FIN);
    if (!debutTexte || !finTexte || debutTexte->empty() || finTexte->empty())
        return std::nullopt;
    const DateOpt debut = FormatsFR::parseDateFR(std::string_view(*debutTexte));
    const DateOpt fin = FormatsFR::parseDateFR(std::string_view(*finTexte));
    // Equal dates are refused too, so a row that starts and ends on the same day shows no count.
    if (!debut || !fin || !(*fin > *debut))
        return std::nullopt;
    return MoisLigne{calcMoisPleins(debut, fin, reliquatJours), durationYMD(debut, fin)};
}

int moisAffiches(const Json& ligne, int reliquatJours) {
    const std::optional<MoisLigne> mois = moisLigne(ligne, reliquatJours);
    return mois ? mois->mois : 0;
}

QString getImmatColor(int index) {
    const int n = static_cast<int>(IMMAT_COLORS.size());
    // The remainder of a negative number is negative or zero in C++, hence the added n: with 8
    // colours, -1 gives -1, then 7, the last colour.
    return QString::fromLatin1(IMMAT_COLORS[static_cast<std::size_t>((index % n + n) % n)]);
}

std::vector<ImmatGroup> getImmatGroups(const Json& periodes) {
    std::vector<ImmatGroup> groupes;
    if (!periodes.is_array())
        return groupes;
    for (const Json& ligne : periodes) {
        if (!rempli(ligne, DEBUT) || !rempli(ligne, FIN))
            continue;
        const QString immat = champ(ligne, IMMAT).trimmed().toUpper();
        if (immat.isEmpty())
            continue;
        // Compared after trimming and upper-casing, so "ab-123-cd " and "AB-123-CD" share one
        // group.
        const bool vu = std::any_of(groupes.begin(), groupes.end(),
                                    [&](const ImmatGroup& g) { return g.immat == immat; });
        if (!vu)
            groupes.push_back({immat, getImmatColor(static_cast<int>(groupes.size()))});
    }
    return groupes;
}

} // namespace ravelune::rules::periodes
