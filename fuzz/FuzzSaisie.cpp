// Arbitrary bytes into everything that reads typed text: date texts, field normalisers and
// numbers. Besides the sanitizers, the properties below must hold for every input.
#include "FuzzProperty.h"
#include "rules/FormatsFR.h"
#include "rules/LireNombre.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

using namespace ravelune::rules;

void checkDate(const DateOpt& date) {
    if (!date)
        return;
    FUZZ_REQUIRE(date->annee >= 1900 && date->annee <= 2100);
    FUZZ_REQUIRE(dateExiste(date->annee, date->mois, date->jour));
    FUZZ_REQUIRE(FormatsFR::parseDateFR(FormatsFR::formatDateFR(date)) == date);
}

// A canonical text stays canonical, and a text given back unchanged is given back again.
template <typename Normaliseur> void checkStable(Normaliseur normalise, const QString& texte) {
    const QString une = normalise(texte);
    FUZZ_REQUIRE(normalise(une) == une);
}

void checkTexte(const QString& texte) {
    checkDate(FormatsFR::parseDateFR(texte));
    checkStable(FormatsFR::normalizeCRM, texte);
    checkStable(FormatsFR::normalizePlaque, texte);
    checkStable(FormatsFR::normalizeEcheance, texte);
    checkStable(FormatsFR::parseBonusMalus, texte);
    checkStable(FormatsFR::cleanLine, texte);
    if (const std::optional<double> nombre = lireNombre(texte)) {
        FUZZ_REQUIRE(std::isfinite(*nombre));
        FUZZ_REQUIRE(!FormatsFR::deuxDecimales(*nombre).isEmpty());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* donnees, std::size_t taille) {
    const std::string_view octets(reinterpret_cast<const char*>(donnees), taille);
    checkDate(FormatsFR::parseDateFR(octets));
    (void)lireNombre(octets);

    checkTexte(QString::fromUtf8(octets.data(), static_cast<qsizetype>(taille)));

    // The same bytes as UTF-16 code units reach every BMP character and lone surrogates.
    QString utf16(static_cast<qsizetype>(taille / 2), Qt::Uninitialized);
    if (!utf16.isEmpty())
        std::memcpy(utf16.data(), donnees, static_cast<std::size_t>(utf16.size()) * 2);
    checkTexte(utf16);
    return 0;
}
