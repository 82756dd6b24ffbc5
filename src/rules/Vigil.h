#pragma once

#include <QString>
#include <initializer_list>
#include <optional>

namespace ravelune::rules {

enum class VigilLevel {
    Red,   // the declared coefficient cannot be right
    Amber, // to be verified
};

// A warning shown beside a coefficient field: one paragraph per finding, separated by an
// empty line.
struct Vigil {
    VigilLevel level = VigilLevel::Amber;
    QString title;

    friend bool operator==(const Vigil&, const Vigil&) = default;
};

// The stored spelling of a level: "red" or "amber".
QString vigilLevelText(VigilLevel level);

} // namespace ravelune::rules

namespace ravelune::rules::CrmControles {

// Merges the warnings of one field, in argument order: absent ones are dropped, a single one
// comes back as it is, several become one warning that is red when any of them is red.
std::optional<Vigil> fusionnerVigils(std::initializer_list<std::optional<Vigil>> vigils);

} // namespace ravelune::rules::CrmControles
