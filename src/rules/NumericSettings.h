#pragma once

#include <cstddef>
#include <iterator>

namespace ravelune::rules {

// The whole-number settings of the rule configuration.
enum class Setting {
    RiMoisAuto,
    RiMoisMoto,
    FriseInterruptionMois,
    FriseReliquatJours,
    HamonJours,
};

// Where the configuration module keeps a setting, and the value used when the stored one is
// missing or out of range.
struct NumericSetting {
    Setting id;
    const char* section;
    const char* key;
    int defaultValue;
    int min;
    int max;

    constexpr int orDefault(int value) const {
        return value >= min && value <= max ? value : defaultValue;
    }
};

inline constexpr NumericSetting kNumericSettings[] = {
    {Setting::RiMoisAuto, "ri_mois", "auto", 36, 1, 120},
    {Setting::RiMoisMoto, "ri_mois", "moto", 24, 1, 120},
    {Setting::FriseInterruptionMois, "frise", "interruption_mois", 24, 1, 120},
    {Setting::FriseReliquatJours, "frise", "reliquat_jours", 15, 1, 30},
    {Setting::HamonJours, "hamon", "jours", 33, 1, 180},
};

constexpr const NumericSetting& numericSetting(Setting id) {
    return kNumericSettings[static_cast<std::size_t>(id)];
}

namespace detail {
constexpr bool settingsInIdOrder() {
    for (std::size_t i = 0; i < std::size(kNumericSettings); ++i)
        if (static_cast<std::size_t>(kNumericSettings[i].id) != i)
            return false;
    return true;
}
} // namespace detail
static_assert(detail::settingsInIdOrder(), "settings must be listed in the order of their ids");

} // namespace ravelune::rules
