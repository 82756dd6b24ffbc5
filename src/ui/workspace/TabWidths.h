#pragma once

#include <vector>

// The widths of the case tabs in a bar too narrow for all of them, free of widgets so that the
// sharing can be checked with fixed numbers.
namespace ravelune::ui {

// What one tab asks for: its width with its whole text and close cross, its width without the
// cross, and the least width that still shows the start of its text.
struct TabNeed {
    int full = 0;
    int bare = 0;
    int least = 0;
};

struct TabPlace {
    int width = 0;
    bool cross = true; // the close cross keeps its room (else it shows over the text on hover)
};

// Every tab at its full width when they all fit in `availablePx` (with `spacing` between
// them). Otherwise the tabs other than `active` give up the room of their cross, and when that
// is not enough the widest are narrowed alike, never under their least width: the active tab
// keeps its cross. A bar too narrow even for the least widths (narrower than the window
// allows) shrinks them alike rather than lay them over each other.
std::vector<TabPlace> tabPlaces(const std::vector<TabNeed>& tabs, int active, int availablePx,
                                int spacing);

} // namespace ravelune::ui
