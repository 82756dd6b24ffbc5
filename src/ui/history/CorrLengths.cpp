#include "ui/history/CorrLengths.h"

#include "rules/CorrectionsCles.h"

#include <cstring>

namespace ravelune::ui {

namespace {

namespace k = rules::correctionKeys;

struct Length {
    const char* key;
    int maxCharacters;
};

// Free texts, by what they hold.
constexpr Length kTexts[] = {
    {k::nomCg, 100},            // a person's or a company's name on the registration
    {k::nomSouscripteur, 100},  // the driver's full name
    {k::puissanceFiscale, 10},  // "7 CV"
    {k::cylindree, 10},         // "1200 cm3"
    {k::categorieVehicule, 40}, // "Roadster", "Scooter 3 roues"
    {k::typePermis, 40},        // "B + A2"
    {k::typePermisMoto, 40},    // "A2 / A par passerelle"
    {k::usage2roues, 60},       // "Privé / trajet travail"
    {k::resiliation, 200},      // a reason, a date and an insurer
};

// Any other free text.
constexpr int kTextDefault = 100;
// "JJ/MM/AAAA", as the period table and the effect date take it.
constexpr int kDate = 10;
// "AA-123-BB" and the older "1234 ABC 75", foreign plates with their spaces.
constexpr int kPlaque = 16;
// "0.85", "1,25", "085": a coefficient as typed.
constexpr int kCrm = 6;

} // namespace

int corrMaxCharacters(const char* key, store::CorrKind kind) {
    switch (kind) {
    case store::CorrKind::Date:
        return kDate;
    case store::CorrKind::Plaque:
        return kPlaque;
    case store::CorrKind::Crm:
        return kCrm;
    case store::CorrKind::Text:
        break;
    }
    for (const Length& length : kTexts) {
        if (key && std::strcmp(key, length.key) == 0)
            return length.maxCharacters;
    }
    return kTextDefault;
}

} // namespace ravelune::ui
