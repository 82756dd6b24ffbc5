/*
 * Parses strict semantic versions and orders them. `parseSemVer` peels the text from the right,
 * first the build metadata, then the pre-release, and reads the three numbers from what is left.
 * `compareSemVer` relies on the form this guarantees, above all on numeric identifiers without
 * leading zeros.
 */
#include "update/SemVer.h"

#include <algorithm>

namespace ravelune::host {

namespace {

// ASCII digits only, where QChar's own digit test would accept those of other scripts. An empty
// part is refused.
bool isDigits(QStringView part) {
    return !part.isEmpty() &&
           std::all_of(part.begin(), part.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

bool isIdentifier(QStringView part) {
    return !part.isEmpty() && std::all_of(part.begin(), part.end(), [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') ||
               u == u'-';
    });
}

// A numeric part without a leading zero ("0" itself is fine).
bool isNumber(QStringView part) {
    return isDigits(part) && (part.size() == 1 || part.front() != QLatin1Char('0'));
}

std::optional<quint64> readNumber(QStringView part) {
    if (!isNumber(part))
        return std::nullopt;
    bool ok = false;
    // The conversion fails above 18446744073709551615, so a larger number makes the version
    // unreadable instead of wrapping.
    const quint64 value = part.toULongLong(&ok);
    return ok ? std::optional<quint64>(value) : std::nullopt;
}

int compareIdentifiers(const QString& a, const QString& b) {
    const bool numericA = isDigits(a);
    const bool numericB = isDigits(b);
    // "9" against "10": one character against two, so 9 comes first, where a plain text comparison
    // would put "10" first.
    if (numericA && numericB) {
        // Without leading zeros the longer number is the larger: no overflow on long ones.
        if (a.size() != b.size())
            return a.size() < b.size() ? -1 : 1;
        return a.compare(b);
    }
    if (numericA != numericB)
        return numericA ? -1 : 1;
    // Compares by character code, so capitals come before small letters: "RC" before "alpha".
    return a.compare(b);
}

} // namespace

std::optional<SemVer> parseSemVer(QStringView text) {
    // The build part goes first because it may contain hyphens: in "1.0.0+a-b" the hyphen must not
    // start a pre-release.
    const qsizetype plus = text.indexOf(QLatin1Char('+'));
    if (plus >= 0) {
        const auto build = text.mid(plus + 1).split(QLatin1Char('.'));
        if (!std::all_of(build.begin(), build.end(), isIdentifier))
            return std::nullopt;
        text = text.left(plus);
    }
    SemVer version;
    // Only the first hyphen separates: "1.0.0-a-b" has the single identifier "a-b".
    const qsizetype minus = text.indexOf(QLatin1Char('-'));
    if (minus >= 0) {
        for (QStringView part : text.mid(minus + 1).split(QLatin1Char('.'))) {
            // "01" is refused for its leading zero, while "01a" passes because it is not a number.
            if (!isIdentifier(part) || (isDigits(part) && !isNumber(part)))
                return std::nullopt;
            version.preRelease << part.toString();
        }
        text = text.left(minus);
    }
    const auto core = text.split(QLatin1Char('.'));
    if (core.size() != 3)
        return std::nullopt;
    const auto major = readNumber(core[0]);
    const auto minor = readNumber(core[1]);
    const auto patch = readNumber(core[2]);
    if (!major || !minor || !patch)
        return std::nullopt;
    version.major = *major;
    version.minor = *minor;
    version.patch = *patch;
    return version;
}

int compareSemVer(const SemVer& a, const SemVer& b) {
    for (auto [x, y] : {std::pair{a.major, b.major}, {a.minor, b.minor}, {a.patch, b.patch}}) {
        if (x != y)
            return x < y ? -1 : 1;
    }
    // With one list empty, 1 - 0 puts the version without a pre-release after the other; with both
    // empty the result is 0.
    if (a.preRelease.isEmpty() || b.preRelease.isEmpty())
        return int(a.preRelease.isEmpty()) - int(b.preRelease.isEmpty());
    const qsizetype common = std::min(a.preRelease.size(), b.preRelease.size());
    for (qsizetype i = 0; i < common; ++i) {
        if (const int order = compareIdentifiers(a.preRelease[i], b.preRelease[i]))
            return order < 0 ? -1 : 1;
    }
    if (a.preRelease.size() == b.preRelease.size())
        return 0;
    // "alpha" against "alpha.1": the shared part is equal and one identifier is less than two, so
    // "alpha" comes first.
    return a.preRelease.size() < b.preRelease.size() ? -1 : 1;
}

} // namespace ravelune::host
