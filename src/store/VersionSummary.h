#pragma once

#include "rules/Json.h"

#include <QString>

// What a kept version of a case holds and what changed from one version to the next, in the
// words of the versions list. Records are contract records as stored ({ data: { dateEffet,
// motoMode, periodes, corrections, commentaire... }, version, updated_at... }); anything
// missing or of another type reads as empty.
namespace ravelune::store::versionSummary {

struct VersionContent {
    QString client;    // the driver's name ("Nom"), trimmed; empty when none
    int periodes = 0;  // period rows with content
    int sinistres = 0; // claims of both lists
    QString crm;       // declared coefficient as stored ("0.85"); empty when none
    QString crmMoto;   // declared motorcycle coefficient, for a case in motorcycle mode
};

VersionContent versionContent(const Json& record);

// "Dupont Jean · 2 périodes · 1 sinistre · CRM 0,85"; "Sans nom · aucune période · aucun
// sinistre" for an empty case.
QString contentText(const VersionContent& content);

// The parts that differ from `older` to `newer`, by their labels in the case, in the order of
// the case (effect date, mode, history fields, claims, periods, comment): "Nom, 2 périodes,
// CRM". Rows and claims are counted ("1 période", "2 sinistres"); fields the broker does not
// type (the table's expansion, reserved flags) do not count. Empty when nothing differs.
QString changesText(const Json& older, const Json& newer);

} // namespace ravelune::store::versionSummary
