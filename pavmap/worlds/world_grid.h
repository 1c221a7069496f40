// Many worlds side by side, as one overview: in the order of their names, in a
// grid as close to square as their count allows (as many columns as the
// square root of the count, rounded up, and the rows that then need), every
// place as wide as the widest world and as tall as the tallest.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace pavmap {

struct GridPlace {
    std::uint32_t x = 0, y = 0;  // the top left corner, in pixels
};

struct WorldGrid {
    std::uint32_t columns = 0, rows = 0;
    std::uint32_t placeW = 0, placeH = 0;  // the size of every place
    std::vector<std::size_t> order;        // the worlds' indices, in name order
    std::vector<GridPlace> places;         // of each world, by its index

    std::uint64_t width() const { return std::uint64_t(columns) * placeW; }
    std::uint64_t height() const { return std::uint64_t(rows) * placeH; }
};

// The grid of worlds named `paths` (by their last names, then by the whole
// path), world k being sizes[k].first x sizes[k].second pixels.
WorldGrid worldGrid(const std::vector<std::string>& paths,
                    const std::vector<std::pair<std::uint32_t, std::uint32_t>>& sizes);

}  // namespace pavmap
