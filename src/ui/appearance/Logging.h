#pragma once

#include <QLoggingCategory>

namespace ravelune::ui {

// Console lines of the appearance: tokens, fonts, style sheets ("ravelune.ui.appearance").
Q_DECLARE_LOGGING_CATEGORY(lcAppearance)

} // namespace ravelune::ui
