#pragma once

#include "releve/Releve.h"

#include <QString>
#include <nlohmann/json.hpp>

// The line the command prints for one file, in the form the case's import reads.
namespace ravelune::releve {

using OrderedJson = nlohmann::ordered_json;

// {"file", "ok", "periodes", "corrections", "sinistres_saisis"} or {"file", "ok": false, "error"}.
OrderedJson releveJson(const QString& file, const Releve& releve);

// Each value's path ("corrections.crm_declare", "periodes.0.debut") and where it was read.
OrderedJson sourcesJson(const Releve& releve);

// Every value's path with its source, in the order of the output.
std::vector<std::pair<std::string, const Value*>> valuePaths(const Releve& releve);

} // namespace ravelune::releve
