#pragma once

#include "rules/PeriodesSaisie.h"

#include <QRect>
#include <QSize>
#include <array>

namespace ravelune::ui {

// Where each part of a period row lies, left to right: number, type, start, end, month count,
// due date, plate, label (the rest of the width) and the delete button over the label's right
// end. Fields are as high as the row less a margin, the type smaller still, each centred.
struct PeriodeRowLayout {
    QRect numero;
    QRect type;
    QRect mois;
    QRect clear;
    std::array<QRect, 5> fields; // by Champ; the plate's is empty while it is hidden

    const QRect& field(rules::periodes::Champ champ) const {
        return fields[static_cast<std::size_t>(champ)];
    }
};

// The parts of a row of `size`; a hidden plate cell takes no room.
PeriodeRowLayout periodeRowLayout(QSize size, bool plateHidden);

} // namespace ravelune::ui
