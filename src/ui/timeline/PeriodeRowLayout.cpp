/*
 * Computes the rectangles of a period row from its size alone, walking from left to right. It
 * keeps no state, so painting, hit testing and field placement agree as long as they pass the same
 * size and plate flag.
 */
#include "ui/timeline/PeriodeRowLayout.h"

#include "ui/timeline/PeriodesStyle.h"

#include <algorithm>
#include <utility>

namespace ravelune::ui {

namespace st = periodesStyle;
using rules::periodes::Champ;

PeriodeRowLayout periodeRowLayout(QSize size, bool plateHidden) {
    const int height = size.height();
    const auto centred = [height](int x, int width, int partHeight) {
        return QRect(x, (height - partHeight) / 2, width, partHeight);
    };
    PeriodeRowLayout parts;
    int x = 0;
    // Returns the current x and moves it on: at x = 40, a width of 50 returns 40 and leaves 90.
    const auto take = [&x](int width) { return std::exchange(x, x + width); };

    parts.numero = QRect(take(st::kNumeroWidth), 0, st::kNumeroWidth, height);
    parts.type = centred(take(st::kTypeWidth), st::kTypeWidth, st::kTypeHeight);
    const auto field = [&parts](Champ champ) -> QRect& {
        return parts.fields[static_cast<std::size_t>(champ)];
    };
    field(Champ::Debut) = centred(take(st::kDateWidth), st::kDateWidth, st::kFieldHeight);
    field(Champ::Fin) = centred(take(st::kDateWidth), st::kDateWidth, st::kFieldHeight);
    parts.mois = QRect(take(st::kMoisWidth), 0, st::kMoisWidth, height);
    field(Champ::Echeance) =
        centred(take(st::kEcheanceWidth), st::kEcheanceWidth, st::kFieldHeight);
    // When skipped, the plate's rectangle stays empty and x does not move, so the label starts
    // there.
    if (!plateHidden)
        field(Champ::Immat) = centred(take(st::kImmatWidth), st::kImmatWidth, st::kFieldHeight);
    // In a narrow row the minimum wins and the label runs past the right edge.
    const int labelWidth = std::max(st::kIndicatifMinWidth, size.width() - x);
    field(Champ::Indicatif) = centred(x, labelWidth, st::kFieldHeight);
    parts.clear = QRect(size.width() - st::kClearSide - st::kClearInset,
                        (height - st::kClearSide) / 2, st::kClearSide, st::kClearSide);
    return parts;
}

} // namespace ravelune::ui
