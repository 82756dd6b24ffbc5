#pragma once

#include <QString>
#include <cstddef>

namespace ravelune::ui {

// The toast after a written backup: how many records of a damaged store could not be copied.
QString exportedText(std::size_t unreadable);

} // namespace ravelune::ui
