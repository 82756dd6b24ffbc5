/*
 * Turns one line of JSON from the reader into a ReleveLu. readReleveLine parses the line and
 * settles `ok`; on success four passes fill the periods, form values, claims and sources, each
 * writing its own members, so their order does not matter. They fetch values through textOf,
 * numberOf and member, which answer empty for a member that is absent or of the wrong type: a bad
 * member costs itself and not the line.
 */
#include "session/ReleveLu.h"

#include "rules/Json.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace ravelune::store {

namespace {

// A value read is at most a line of a statement; a longer one is not a value.
constexpr qsizetype kMaxValueLength = 200;

// Trims first and cuts after, so leading blanks do not use up the length. A number is refused
// unless the caller allows it, as readCorrections does: 0.5 then becomes "0.50", while the string
// "0.5" stays as written.
QString textOf(const Json& object, const char* member, bool numberAllowed = false) {
    const auto it = object.find(member);
    if (it == object.end())
        return {};
    if (it->is_string())
        return QString::fromStdString(it->get<std::string>()).trimmed().left(kMaxValueLength);
    // A coefficient given as a number is still a coefficient.
    if (numberAllowed && it->is_number()) {
        const double value = it->get<double>();
        if (std::isfinite(value))
            return QString::number(value, 'f', 2);
    }
    return {};
}

std::optional<double> numberOf(const Json& object, const char* member) {
    const auto it = object.find(member);
    if (it == object.end() || !it->is_number())
        return std::nullopt;
    const double value = it->get<double>();
    return std::isfinite(value) ? std::optional(value) : std::nullopt;
}

// `is` is the type test to pass, so one lookup settles presence and type. The pointer leads into
// `object` and holds only while that lives unchanged.
const Json* member(const Json& object, const char* name, bool (Json::*is)() const noexcept) {
    const auto it = object.find(name);
    return it != object.end() && ((*it).*is)() ? &*it : nullptr;
}

void readPeriodes(const Json& line, ReleveLu& lu) {
    const Json* list = member(line, "periodes", &Json::is_array);
    if (!list)
        return;
    for (const Json& entry : *list) {
        if (!entry.is_object())
            continue;
        // The braces fill RelevePeriode by position: reordering its fields, all QString, would
        // compile and swap values silently.
        lu.periodes.push_back({textOf(entry, "type"), textOf(entry, "debut"), textOf(entry, "fin"),
                               textOf(entry, "echeance"), textOf(entry, "immat"),
                               textOf(entry, "indicatif")});
    }
}

void readSinistres(const Json& line, ReleveLu& lu) {
    const Json* list = member(line, "sinistres_saisis", &Json::is_array);
    if (!list)
        return;
    for (const Json& entry : *list) {
        if (entry.is_object())
            lu.sinistres.push_back(
                {textOf(entry, "type"), textOf(entry, "date"), textOf(entry, "resp")});
    }
}

void readCorrections(const Json& line, ReleveLu& lu) {
    const Json* corrections = member(line, "corrections", &Json::is_object);
    if (!corrections)
        return;
    for (auto it = corrections->begin(); it != corrections->end(); ++it) {
        const QString value = textOf(*corrections, it.key().c_str(), true);
        // Empty values are not stored: correction() answers the same for them as for an absent
        // key.
        if (!value.isEmpty())
            lu.corrections[QString::fromStdString(it.key())] = value;
    }
}

void readSources(const Json& line, ReleveLu& lu) {
    if (const Json* sources = member(line, "sources", &Json::is_object)) {
        for (auto it = sources->begin(); it != sources->end(); ++it) {
            if (!it->is_object())
                continue;
            ReleveSource source;
            source.page = static_cast<int>(numberOf(*it, "page").value_or(0));
            // All four must be numbers, as get<double>() throws on a string; otherwise the box
            // stays null and the rest of the source is kept. QRectF takes left, top, width,
            // height: [10, 20, 30, 5] spans 10 to 40 across.
            if (const Json* box = member(*it, "box", &Json::is_array);
                box && box->size() == 4 &&
                std::all_of(box->begin(), box->end(), [](const Json& v) { return v.is_number(); }))
                source.box = QRectF((*box)[0].get<double>(), (*box)[1].get<double>(),
                                    (*box)[2].get<double>(), (*box)[3].get<double>());
            source.text = textOf(*it, "text");
            source.confidence = numberOf(*it, "confidence");
            lu.sources[QString::fromStdString(it.key())] = source;
        }
    }
    if (const Json* crops = member(line, "crops", &Json::is_object)) {
        for (auto it = crops->begin(); it != crops->end(); ++it) {
            if (!it->is_string())
                continue;
            // Without the abort option Qt skips illegal characters and decodes the rest into
            // damaged bytes; with it the result is empty and the picture is left out.
            const QByteArray png =
                QByteArray::fromBase64(QByteArray::fromStdString(it->get<std::string>()),
                                       QByteArray::AbortOnBase64DecodingErrors);
            if (!png.isEmpty())
                lu.crops[QString::fromStdString(it.key())] = png;
        }
    }
}

} // namespace

QString ReleveLu::correction(const QString& key) const {
    const auto it = corrections.find(key);
    return it != corrections.end() ? it->second : QString();
}

// The pointer is into `sources` and must not outlive this object.
const ReleveSource* ReleveLu::source(const QString& path) const {
    const auto it = sources.find(path);
    return it != sources.end() ? &it->second : nullptr;
}

std::optional<ReleveLu> readReleveLine(const QByteArray& line) {
    const std::optional<Json> parsed =
        parseJson(std::string_view(line.constData(), static_cast<std::size_t>(line.size())));
    if (!parsed || !parsed->is_object())
        return std::nullopt;
    // A missing `ok`, or one given as 1 or "true", yields nothing, and ReleveReadJob::ended goes
    // on to the next line.
    const Json* ok = member(*parsed, "ok", &Json::is_boolean);
    if (!ok)
        return std::nullopt;
    ReleveLu lu;
    lu.file = textOf(*parsed, "file");
    lu.ok = ok->get<bool>();
    // Returns before the passes, so a refused file carries no values; the fallback text keeps
    // `error` from being empty.
    if (!lu.ok) {
        lu.error = textOf(*parsed, "error");
        if (lu.error.isEmpty())
            lu.error = QStringLiteral("ce fichier n'a pas pu être lu");
        return lu;
    }
    readPeriodes(*parsed, lu);
    readCorrections(*parsed, lu);
    readSinistres(*parsed, lu);
    readSources(*parsed, lu);
    return lu;
}

} // namespace ravelune::store
