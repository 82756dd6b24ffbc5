#include "ui/workspace/TabWidths.h"

#include <algorithm>
#include <numeric>

namespace ravelune::ui {

std::vector<TabPlace> tabPlaces(const std::vector<TabNeed>& tabs, int active, int availablePx,
                                int spacing) {
    const int count = static_cast<int>(tabs.size());
    std::vector<TabPlace> places(tabs.size());
    if (count == 0)
        return places;
    const int room = availablePx - spacing * (count - 1);
    const int fullSum = std::accumulate(tabs.begin(), tabs.end(), 0,
                                        [](int sum, const TabNeed& tab) { return sum + tab.full; });
    if (fullSum <= room) {
        for (int i = 0; i < count; ++i)
            places[static_cast<std::size_t>(i)] = {tabs[static_cast<std::size_t>(i)].full, true};
        return places;
    }
    std::vector<int> wanted(tabs.size());
    for (int i = 0; i < count; ++i) {
        const TabNeed& tab = tabs[static_cast<std::size_t>(i)];
        const bool cross = i == active;
        wanted[static_cast<std::size_t>(i)] = cross ? tab.full : tab.bare;
        places[static_cast<std::size_t>(i)].cross = cross;
    }
    // The largest cap under which the capped widths fit; each tab is then the smaller of its
    // wanted width and the cap, and never under its least width.
    const auto widthAt = [&](int cap) {
        int sum = 0;
        for (int i = 0; i < count; ++i) {
            const TabNeed& tab = tabs[static_cast<std::size_t>(i)];
            sum += std::max(tab.least, std::min(wanted[static_cast<std::size_t>(i)], cap));
        }
        return sum;
    };
    int low = 0;
    int high = *std::max_element(wanted.begin(), wanted.end());
    while (low < high) {
        const int cap = (low + high + 1) / 2;
        if (widthAt(cap) <= room)
            low = cap;
        else
            high = cap - 1;
    }
    const int leastSum = widthAt(0);
    for (int i = 0; i < count; ++i) {
        const TabNeed& tab = tabs[static_cast<std::size_t>(i)];
        // Narrower than any window lets the bar be: rather shrunk alike than over each other.
        places[static_cast<std::size_t>(i)].width =
            leastSum > room
                ? std::max(0, tab.least * std::max(0, room) / leastSum)
                : std::max(tab.least, std::min(wanted[static_cast<std::size_t>(i)], low));
    }
    return places;
}

} // namespace ravelune::ui
