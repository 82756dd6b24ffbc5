#pragma once

#include <QKeySequence>
#include <QString>
#include <optional>

namespace ravelune::ui {

// The shortcuts of the cases, where the shell binds them and where tooltips name them.
namespace workspaceShortcuts {

inline constexpr QKeyCombination kNewWorkspace = Qt::CTRL | Qt::Key_T;
inline constexpr QKeyCombination kCloseWorkspace = Qt::CTRL | Qt::Key_W;
inline constexpr QKeyCombination kNextWorkspace = Qt::CTRL | Qt::Key_Tab;
inline constexpr QKeyCombination kPreviousWorkspace = Qt::CTRL | Qt::SHIFT | Qt::Key_Tab;
inline constexpr QKeyCombination kReference = Qt::CTRL | Qt::Key_L;
inline constexpr QKeyCombination kReferenceAlt = Qt::Key_F6;

// The digit of Ctrl+1 … Ctrl+9 for the case at `position` (0-based) among `count`: 1 to 8 for
// the first eight, 9 for the last one, as in a browser; none for the others.
std::optional<int> digitFor(int position, int count);
// The position of the case Ctrl+`digit` reaches among `count` cases, or none.
std::optional<int> positionFor(int digit, int count);

// A tooltip followed by its shortcut: "Nouvel espace de travail (Ctrl+T)".
QString withShortcut(const QString& tooltip, const QKeySequence& shortcut);

} // namespace workspaceShortcuts

} // namespace ravelune::ui
