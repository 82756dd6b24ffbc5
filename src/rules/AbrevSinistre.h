#pragma once

#include <QString>
#include <array>
#include <string_view>

namespace ravelune::rules::CrmControles {

struct AbreviationSinistre {
    std::u16string_view type;
    std::u16string_view abrev;
};

// Short claim labels of the warning texts and the timeline captions.
inline constexpr std::array<AbreviationSinistre, 7> ABREV_SINISTRE{{
    {u"Matériel", u"Mat"},
    {u"Corporel", u"Corp"},
    {u"Incendie", u"Inc"},
    {u"Bris de glace", u"Bdg"},
    {u"Vol", u"Vol"},
    {u"Tentative de vol", u"TentVol"},
    {u"Autres", u"Autres"},
}};

// The short label of a claim type; a type outside the table is shown as it is.
QString abrevSinistre(const QString& type);

} // namespace ravelune::rules::CrmControles
