#pragma once

#include <QLoggingCategory>

namespace ravelune::host {

// Console lines of the executable's own work: start-up, Qt's texts, interface restarts
// ("ravelune.host").
Q_DECLARE_LOGGING_CATEGORY(lcHost)

// Every console line begins with its category in brackets, so that it says which part of the
// program spoke ("[antecedents] save error — case: ws_3 | …"); Qt's own lines keep theirs
// ("[qt.qpa.xcb] …"). QT_MESSAGE_PATTERN, when set, still wins.
inline constexpr char kMessagePattern[] = "%{if-category}[%{category}] %{endif}%{message}";

void installMessagePattern();

} // namespace ravelune::host
