/*
 * Sorts indices and not the paths themselves, so that order gives the world at each position while
 * places can still be looked up by the caller's own index.
 */
#include "pavmap/worlds/world_grid.h"

#include <algorithm>
#include <numeric>

#include "formats/file_system.h"

namespace pavmap {

WorldGrid worldGrid(const std::vector<std::string>& paths,
                    const std::vector<std::pair<std::uint32_t, std::uint32_t>>& sizes) {
    WorldGrid grid;
    const std::size_t count = paths.size();
    grid.order.resize(count);
    std::iota(grid.order.begin(), grid.order.end(), std::size_t(0));
    std::sort(grid.order.begin(), grid.order.end(), [&](std::size_t a, std::size_t b) {
        const std::string nameA = paths[a].substr(nameStart(paths[a]));
        const std::string nameB = paths[b].substr(nameStart(paths[b]));
        return nameA != nameB ? nameA < nameB : paths[a] < paths[b];
    });
    // Leaves every size at 0 for an empty list.
    if (count == 0) return grid;
    grid.columns = 1;
    while (std::uint64_t(grid.columns) * grid.columns < count) ++grid.columns;
    // Rounds up: 5 worlds take 3 columns, as 2 x 2 is too few, and (5 + 2) / 3 = 2 rows.
    grid.rows = std::uint32_t((count + grid.columns - 1) / grid.columns);
    for (const auto& [w, h] : sizes) {
        grid.placeW = std::max(grid.placeW, w);
        grid.placeH = std::max(grid.placeH, h);
    }
    grid.places.resize(count);
    for (std::size_t k = 0; k < count; ++k) {
        // k is the position in the grid: with 3 columns, k = 4 lands in column 1, row 1.
        const std::size_t world = grid.order[k];
        grid.places[world] = {std::uint32_t(k % grid.columns) * grid.placeW,
                              std::uint32_t(k / grid.columns) * grid.placeH};
    }
    return grid;
}

}  // namespace pavmap
