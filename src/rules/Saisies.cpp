/*
 * Converts stored JSON rows and claims into the typed values the rules use. readPeriodes and
 * readSinistres walk a list and build each element from the small member readers, which give an
 * empty text or no date for a member that is absent or not a text. The anniversary and
 * responsibility texts are parsed while the element is built, through the implicit constructors of
 * their types. The results own their data and do not refer to the JSON.
 */
#include "rules/Saisies.h"

#include "rules/FormatsFR.h"
#include "rules/LectureTexte.h"

#include <algorithm>
#include <array>

namespace ravelune::rules {

namespace {

const std::string* texteMembre(const Json& objet, const char* cle) {
    const auto it = objet.find(cle);
    if (it == objet.end() || !it->is_string())
        return nullptr;
    return &it->get_ref<const std::string&>();
}

QString readTexte(const Json& objet, const char* cle) {
    const std::string* texte = texteMembre(objet, cle);
    return texte ? lecture::depuisUtf8(*texte) : QString();
}

// The row types are nearly always one of two words: share their static text.
QString readType(const Json& objet) {
    const std::string* texte = texteMembre(objet, "type");
    if (!texte)
        return QString();
    if (*texte == "auto")
        return QStringLiteral("auto");
    if (*texte == "moto")
        return QStringLiteral("moto");
    return lecture::depuisUtf8(*texte);
}

DateOpt readDate(const Json& objet, const char* cle) {
    const std::string* texte = texteMembre(objet, cle);
    if (!texte)
        return std::nullopt;
    // Stored dates are short ASCII texts: widen them on the stack instead of building a QString
    // for every row and claim of every recomputation.
    constexpr std::size_t kCourt = 32;
    // A byte with its high bit set belongs to a multi-byte UTF-8 character and cannot be widened
    // alone; such a text takes the general path below. A text of exactly 32 bytes still fits.
    if (texte->size() <= kCourt &&
        std::all_of(texte->begin(), texte->end(), [](char c) { return (c & 0x80) == 0; })) {
        std::array<char16_t, kCourt> large{};
        std::copy(texte->begin(), texte->end(), large.begin());
        // The view stops at the text's own length, so the zeros filling the rest of the array are
        // not parsed: "01/02/2024" gives 10 units.
        return FormatsFR::parseDateFR(
            QStringView(large.data(), static_cast<qsizetype>(texte->size())));
    }
    return FormatsFR::parseDateFR(std::string_view(*texte));
}

} // namespace

Periode readPeriode(const Json& ligne) {
    if (!ligne.is_object())
        return {};
    return Periode{readType(ligne), readDate(ligne, "debut"), readDate(ligne, "fin"),
                   readTexte(ligne, "echeance")};
}

std::optional<std::vector<Periode>> readPeriodes(const Json& lignes) {
    if (!lignes.is_array())
        return std::nullopt;
    std::vector<Periode> periodes;
    periodes.reserve(lignes.size());
    // A malformed row still adds an empty Periode, so positions match those of the JSON list.
    for (const Json& ligne : lignes)
        periodes.push_back(readPeriode(ligne));
    return periodes;
}

std::optional<std::vector<Sinistre>> readSinistres(const Json& entrees) {
    if (!entrees.is_array())
        return std::nullopt;
    std::vector<Sinistre> sinistres;
    sinistres.reserve(entrees.size());
    for (const Json& entree : entrees) {
        // Dropping an entry shifts the following ones, so an index in the result may differ from
        // the index in the JSON list.
        if (!entree.is_object())
            continue;
        // Only a boolean true withdraws a claim; the text "true" or the number 1 leaves it in.
        const auto retire = entree.find("retire");
        sinistres.push_back(
            Sinistre{readTexte(entree, "type"), readDate(entree, "date"), readTexte(entree, "resp"),
                     retire != entree.end() && retire->is_boolean() && retire->get<bool>()});
    }
    return sinistres;
}

} // namespace ravelune::rules
