#pragma once

#include "rules/Vigil.h"

#include <QColor>
#include <QString>
#include <optional>

class QWidget;

namespace ravelune::ui {

class TokenSet;

// Sizes and look shared by the history forms' rows, so that labels and controls line up.
namespace historyStyle {

inline constexpr int kLabelWidth = 96;
inline constexpr int kControlHeight = 24;
// Room around each control for the halo of a field: the row is that much taller than the
// control, and every control keeps the same room so that all of them line up.
inline constexpr int kHalo = 2;
inline constexpr int kRowHeight = kControlHeight + 2 * kHalo;
inline constexpr int kBadgeSide = 14;
inline constexpr qreal kLabelPx = 11;
inline constexpr qreal kControlPx = 12;
inline constexpr qreal kSinistresPx = 11.5;
inline constexpr int kTabHeight = 26;
inline constexpr int kSinistresGap = 4;
inline constexpr int kCardMargin = 14;
inline constexpr int kGroupGap = 14;

// The colour of a warning: red for level red, amber otherwise.
QColor vigilColour(const TokenSet& tokens, const std::optional<rules::Vigil>& vigil);

// A warning's title as tooltip markup: each paragraph its own, the text escaped.
QString tipMarkup(const QString& title);

// Colours and frames of the forms' own widgets, set on the form so that they win over the
// window's sheet. Sizes of text are set in code.
QString styleSheet(const TokenSet& tokens);

} // namespace historyStyle

} // namespace ravelune::ui
