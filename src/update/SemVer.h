#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace ravelune::host {

// A version in semantic-versioning form: MAJOR.MINOR.PATCH, an optional pre-release after "-"
// and optional build metadata after "+", which takes no part in the ordering.
struct SemVer {
    quint64 major = 0;
    quint64 minor = 0;
    quint64 patch = 0;
    QStringList preRelease;
};

// The version written in `text`, or nothing when it is not a strict semantic version (no "v"
// prefix, no leading zeros, no empty identifiers).
std::optional<SemVer> parseSemVer(QStringView text);

// Precedence of `a` against `b`: negative, zero or positive. A version with a pre-release comes
// before the same version without; numeric identifiers compare as numbers and come before
// alphanumeric ones; a longer list of identifiers comes after its own prefix.
int compareSemVer(const SemVer& a, const SemVer& b);

} // namespace ravelune::host
