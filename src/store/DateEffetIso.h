#pragma once

#include "rules/DateCivile.h"
#include "rules/Json.h"

#include <QString>
#include <QTimeZone>

namespace ravelune::store {

// The effect date is a day of the local calendar; it is stored as the ISO-8601 UTC timestamp
// (milliseconds, "Z") of that day's local midnight, the layout that existing lists and contract
// records already hold.

// "2026-03-14T23:00:00.000Z" for 15/03/2026 in Paris. A midnight that the zone skips (a change
// of offset at 00:00) gives the first instant of that day.
QString dateEffetToIso(rules::DateCivile date, const QTimeZone& zone);

// The calendar day of a stored timestamp. The day whose local midnight is exactly the instant
// when there is one (the writer was in this zone); otherwise the day of the instant seen 12 hours
// later in UTC, which gives the writer's day for any offset from -11:59 to +12:00, so a list
// written in Paris reads back to the same day in Papeete or Nouméa. A text without offset is
// taken as local; a bare date "2026-03-15" as that day. Anything unreadable is no date.
rules::DateOpt dateEffetFromIso(const QString& text, const QTimeZone& zone);

// The same against the machine's zone, for the JSON layouts: a text or null.
Json dateEffetToJson(const rules::DateOpt& date);
rules::DateOpt dateEffetFromJson(const Json& value);

} // namespace ravelune::store
