#pragma once

// What the files of a period row share: the traits of its cells and its painted sizes.
#include "rules/PeriodesLignes.h"
#include "ui/timeline/PeriodesStyle.h"

#include <QKeyEvent>
#include <QtGlobal>
#include <array>

namespace ravelune::ui::periodeRow {

using rules::periodes::Champ;
namespace st = periodesStyle;

inline constexpr qreal kHoverTint = 0.04;
inline constexpr int kNumeroTextPx = 11;
inline constexpr int kMoisTextPx = 13;

// What tells one cell of a row from another.
struct CellTraits {
    const char* name;
    const char* placeholder;
    int maxCharacters;
};

inline CellTraits traitsOf(Champ champ) {
    switch (champ) {
    case Champ::Debut:
        return {"debut", "JJ/MM/AAAA", st::kMaxDate};
    case Champ::Fin:
        return {"fin", "JJ/MM/AAAA", st::kMaxDate};
    case Champ::Echeance:
        return {"echeance", "JJ/MM", st::kMaxEcheance};
    case Champ::Immat:
        return {"immat", "AA-123-BB", st::kMaxImmat};
    case Champ::Indicatif:
        break;
    }
    return {"indicatif", "—", st::kMaxIndicatif};
}

inline bool isDate(Champ champ) {
    return champ == Champ::Debut || champ == Champ::Fin;
}

inline constexpr std::array<Champ, 5> kTabOrder{Champ::Debut, Champ::Fin, Champ::Echeance,
                                                Champ::Immat, Champ::Indicatif};

// The line edit's own margin inside its contents, on each side.
inline constexpr int kLineMargin = 2;

inline bool isKey(const QKeyEvent& event, QKeyCombination combination) {
    return event.keyCombination() == combination;
}

} // namespace ravelune::ui::periodeRow
