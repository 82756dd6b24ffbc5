/*
 * Turns a Releve into two JSON objects: releveJson gives the values as text, sourcesJson tells
 * where each was printed and how sure the reader was. Both rely on Value::present, so a value
 * under the bar is an empty string in the first and has no entry in the second. The paths made by
 * valuePaths repeat the key names and nesting of releveJson, so a key renamed in one has to be
 * renamed in the other.
 */
#include "releve/ReleveJson.h"

namespace ravelune::releve {

namespace {

std::string utf8(const QString& s) {
    return s.toStdString();
}

// An absent value keeps its key, with an empty string.
std::string textOf(const Value& v) {
    return v.present() ? utf8(v.text) : std::string();
}

} // namespace

// The pointers lead into releve, which must outlive the result and not have its vectors resized
// meanwhile. Indexes start at 0, as in "periodes.0.debut". A period's type has no path because it
// is a plain string without a source.
std::vector<std::pair<std::string, const Value*>> valuePaths(const Releve& releve) {
    std::vector<std::pair<std::string, const Value*>> out;
    for (std::size_t i = 0; i < releve.periodes.size(); ++i) {
        const PeriodeLue& p = releve.periodes[i];
        const std::string base = "periodes." + std::to_string(i) + ".";
        out.emplace_back(base + "debut", &p.debut);
        out.emplace_back(base + "fin", &p.fin);
        out.emplace_back(base + "echeance", &p.echeance);
        out.emplace_back(base + "immat", &p.immat);
        out.emplace_back(base + "indicatif", &p.indicatif);
    }
    // Keys and values are paired by position, so kCorrectionKeys must keep the order of the
    // Correction enum.
    for (std::size_t i = 0; i < kCorrectionKeys.size(); ++i)
        out.emplace_back(std::string("corrections.") + kCorrectionKeys[i], &releve.corrections[i]);
    for (std::size_t i = 0; i < releve.sinistres.size(); ++i) {
        const SinistreLu& s = releve.sinistres[i];
        const std::string base = "sinistres_saisis." + std::to_string(i) + ".";
        out.emplace_back(base + "type", &s.type);
        out.emplace_back(base + "date", &s.date);
        out.emplace_back(base + "resp", &s.resp);
    }
    return out;
}

OrderedJson releveJson(const QString& file, const Releve& releve) {
    OrderedJson line;
    line["file"] = utf8(file);
    line["ok"] = releve.ok;
    // A rejected document carries only its file name, the flag and the error; readers of the JSON
    // must test "ok" before asking for the rest.
    if (!releve.ok) {
        line["error"] = utf8(releve.error);
        return line;
    }
    OrderedJson periodes = OrderedJson::array();
    for (const PeriodeLue& p : releve.periodes) {
        OrderedJson row;
        row["type"] = utf8(p.type);
        row["debut"] = textOf(p.debut);
        row["fin"] = textOf(p.fin);
        row["echeance"] = textOf(p.echeance);
        row["immat"] = textOf(p.immat);
        row["indicatif"] = textOf(p.indicatif);
        periodes.push_back(row);
    }
    line["periodes"] = periodes;
    OrderedJson corrections = OrderedJson::object();
    for (std::size_t i = 0; i < kCorrectionKeys.size(); ++i)
        corrections[kCorrectionKeys[i]] = textOf(releve.corrections[i]);
    line["corrections"] = corrections;
    OrderedJson sinistres = OrderedJson::array();
    for (const SinistreLu& s : releve.sinistres) {
        OrderedJson row;
        row["type"] = textOf(s.type);
        row["date"] = textOf(s.date);
        row["resp"] = textOf(s.resp);
        sinistres.push_back(row);
    }
    line["sinistres_saisis"] = sinistres;
    return line;
}

OrderedJson sourcesJson(const Releve& releve) {
    OrderedJson out = OrderedJson::object();
    for (const auto& [path, value] : valuePaths(releve)) {
        if (!value->present())
            continue;
        const QRectF& b = value->source.box;
        auto round1 = [](double x) { return std::round(x * 10) / 10; };
        // Box sides keep one decimal. Scaling the confidence by ten around round1 keeps two:
        // 0.7225 becomes 7.225, then 7.2, then 0.72.
        out[path] = OrderedJson{
            {"page", value->source.page},
            {"box", {round1(b.x()), round1(b.y()), round1(b.width()), round1(b.height())}},
            {"text", utf8(value->source.text)},
            {"confidence", round1(value->confidence * 10) / 10}};
    }
    return out;
}

} // namespace ravelune::releve
