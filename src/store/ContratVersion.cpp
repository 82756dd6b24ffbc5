#include "store/ContratVersion.h"

#include <QtGlobal>
#include <cmath>
#include <cstdint>
#include <limits>

namespace ravelune::store {

std::optional<int> contratVersion(const Json& record) {
    if (!record.is_object())
        return std::nullopt;
    const auto version = record.find("version");
    if (version == record.end())
        return std::nullopt;
    // Far beyond the saves of any record, and far enough below the largest int that the saves
    // counted on from it in one run never leave the int.
    constexpr int kLargest = std::numeric_limits<int>::max() / 2;
    // Each kind read as itself: converting an out-of-range double to int is undefined.
    if (version->is_number_unsigned()) {
        const auto value = version->get<std::uint64_t>();
        return value <= std::uint64_t(kLargest) ? std::optional(int(value)) : std::nullopt;
    }
    if (version->is_number_integer()) {
        const auto value = version->get<std::int64_t>();
        return value >= 0 && value <= kLargest ? std::optional(int(value)) : std::nullopt;
    }
    if (version->is_number_float()) {
        const double value = version->get<double>();
        if (std::isfinite(value) && value >= 0 && value <= kLargest && std::floor(value) == value)
            return int(value);
    }
    return std::nullopt;
}

std::string contratStampText(int version, qint64 savedAtMs) {
    return "{\"version\":" + std::to_string(version) +
           ",\"saved_at_ms\":" + std::to_string(savedAtMs) + '}';
}

std::optional<ContratStamp> readContratStamp(const std::string& text) {
    const std::optional<Json> stamp = parseJson(text);
    if (!stamp || !stamp->is_object())
        return std::nullopt;
    ContratStamp read{contratVersion(*stamp), std::nullopt};
    if (const auto at = stamp->find("saved_at_ms"); at != stamp->end() && at->is_number_integer())
        read.savedAtMs = at->get<qint64>();
    return read;
}

} // namespace ravelune::store
