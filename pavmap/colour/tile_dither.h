// Floyd–Steinberg dithering to the editor's palette, in CIELab, one tile at a
// time: each pixel takes the entry nearest by ΔE76 (see nearest_entry.h), the
// quick measure that a choice for every pixel needs; the difference between
// what it asked for and the entry it got goes on to the pixels right of it and
// below it (7, 3, 5 and 1 sixteenths), and stops at the tile's edges, so that
// every tile comes out the same wherever it stands and whatever its neighbours
// are.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "pavmap/colour/cielab.h"
#include "pavmap/colour/palette_match.h"

namespace pavmap {

class TileDither {
public:
    // For a row of `columns` tiles, each `tileW` pixels wide.
    TileDither(PaletteMatch& match, std::uint32_t tileW, std::uint32_t columns);

    // Maps `line` (0 at the tile's top) of the first `count` tiles of the row:
    // tile k's tileW RGBA pixels start at rgba + 4 * k * step, and its entries
    // go to out + k * step. The lines of a tile come in order, from 0.
    void mapLine(std::uint32_t count, std::uint32_t line, const std::uint8_t* rgba, std::uint8_t* out,
                 std::size_t step);

private:
    // The line of `Tiles` tiles at once, a pixel of each in turn: each pixel
    // waits on the one left of it, so a tile alone leaves the processor idle
    // between them, and the tiles beside it fill that time.
    template <int Tiles>
    void mapTiles(std::uint32_t column, std::uint32_t line, const std::uint8_t* rgba,
                  std::uint8_t* out, std::size_t step, MatchStats& done);

    PaletteMatch& match_;
    NearestEntry& nearest_;
    std::uint32_t tileW_;
    // For each column, two lines of differences, tileW + 2 each (a place on
    // either side spares the edge tests): the line being mapped and the next.
    std::vector<Lab> errors_;
    // The CIELab of recent colours, by colour, in a table of a fixed size where
    // a colour may push out another; rgb is the colour + 1, 0 for none.
    struct RecentLab {
        std::uint32_t rgb;
        Lab lab;
    };
    static constexpr unsigned recentBits = 12;
    std::vector<RecentLab> recent_;
};

}  // namespace pavmap
