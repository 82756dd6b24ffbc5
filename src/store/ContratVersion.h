#pragma once

#include "rules/Json.h"

#include <QtGlobal>
#include <optional>
#include <string>

namespace ravelune::store {

// The `version` of a stored contract record, when it is one a save can go on from: a whole
// number from 0 up to half the largest int (the saves counted on from it stay ints). A version
// that is missing, written as text, negative, fractional, too large or not finite is damaged and
// yields none; the reader then takes its default, as for any damaged stored value.
std::optional<int> contratVersion(const Json& record);

// What a save needs to know of the record it replaces, kept beside the record as its stamp so
// that it is read without reading the record: its version (none when damaged) and when it was
// saved (none when unknown).
struct ContratStamp {
    std::optional<int> version;
    std::optional<qint64> savedAtMs;
};

std::string contratStampText(int version, qint64 savedAtMs);
// None when the text is no stamp this program wrote.
std::optional<ContratStamp> readContratStamp(const std::string& text);

} // namespace ravelune::store
