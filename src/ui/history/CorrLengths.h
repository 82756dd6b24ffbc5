#pragma once

#include "session/CorrectionsEditor.h"

namespace ravelune::ui {

// The longest value a one-line field of the history forms takes, in characters: its longest
// sensible value with some room. A field that takes anything would take a pasted megabyte, and
// every key after it would check, save and keep the megabyte.
int corrMaxCharacters(const char* key, store::CorrKind kind);

// A claim's date, as typed in the claims entry row ("JJ/MM/AAAA").
inline constexpr int kSinistreDateMaxCharacters = 10;

} // namespace ravelune::ui
