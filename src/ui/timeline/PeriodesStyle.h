#pragma once

#include <QFont>
#include <QString>

namespace ravelune::ui {

class TokenSet;

// Sizes and look shared by the header and the rows of the period table, so that header cells
// and row cells line up.
namespace periodesStyle {

inline constexpr int kNumeroWidth = 28;
inline constexpr int kTypeWidth = 58;
inline constexpr int kDateWidth = 98;
inline constexpr int kMoisWidth = 50;
inline constexpr int kEcheanceWidth = 74;
inline constexpr int kImmatWidth = 84;
// The label takes the rest, but never less than this.
inline constexpr int kIndicatifMinWidth = 96;
inline constexpr int kRowHeight = 32;
inline constexpr int kFieldHeight = kRowHeight - 6;
inline constexpr int kTypeHeight = 22;
inline constexpr int kClearSide = 22;
// Between the delete button and the row's right end.
inline constexpr int kClearInset = 4;
// Room kept at the right end of the label for the delete button.
inline constexpr int kClearMargin = kClearSide + 6;

inline constexpr int kFieldTextPx = 12;
// A field's text stands this far inside its cell (the sheet's padding).
inline constexpr int kFieldPadding = 4;

inline constexpr int kMaxDate = 10;
inline constexpr int kMaxEcheance = 10;
inline constexpr int kMaxImmat = 9;
inline constexpr int kMaxIndicatif = 20;

// Widest row: every fixed cell plus the smallest label.
inline constexpr int kMinWidth = kNumeroWidth + kTypeWidth + 2 * kDateWidth + kMoisWidth +
                                 kEcheanceWidth + kImmatWidth + kIndicatifMinWidth;

// `base` at a pixel size and weight, optionally drawn in capitals (the text itself is kept).
QFont police(const QFont& base, int pixels, QFont::Weight weight, bool capitals = false);

// Colours of the table's fields without frame and of its scroll areas, set on the table so that
// it wins over the window's style sheet. Fonts are set in code; the other cells paint themselves.
QString styleSheet(const TokenSet& tokens);

} // namespace periodesStyle

} // namespace ravelune::ui
