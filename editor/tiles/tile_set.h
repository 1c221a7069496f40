// The tile set: the store of the loaded TIL file's tiles, and the panel near the
// top right of the main screen that shows the current tile.
#pragma once

#include <cstdint>

#include "controls/control.h"
#include "graphics/frame_window.h"

namespace til {
struct Layout;
}

// The commands a tile set panel takes.
inline constexpr std::int16_t cmdNextTile = 1;
inline constexpr std::int16_t cmdPreviousTile = 2;

class TileSet : public Control, public CommandTarget {
public:
    TileSet(std::uint16_t x, std::uint16_t y);
    ~TileSet() override;
    void draw() override;
    // The tile-number box, shown while the mouse button is held.
    void click() override;
    // cmdNextTile, cmdPreviousTile (both wrap round).
    std::int16_t command(std::int16_t code) override;

    // Loads a TIL file; on 0 the set owns `name` (a near-heap text).
    std::int16_t load(char* name);
    // Draws tile `index` at (x, y), grey when there is no such tile; -1 when no
    // set is loaded. Callers hide the cursor.
    std::int16_t drawTile(std::uint16_t x, std::uint16_t y, std::uint16_t index) {
        if (fileName == nullptr || index >= count) return drawNoTile(x, y);
        frame_window::writeRows(frame_window::pixelOffset(x, y), tiles[index], tileW, tileH);
        return 0;
    }

    // Draws the n cells from `cells` side by side from (x, y), the same as
    // drawTile for each in turn, a cell holding `empty` grey; the set is loaded.
    // The world view's redraw comes here once for each row of cells it shows.
    void drawCells(std::uint16_t x, std::uint16_t y, const std::uint8_t* cells, std::uint32_t n,
                   std::uint8_t empty);

    char* fileName = nullptr;        // owned; null while no set is loaded
    std::uint8_t tileW = 16;
    std::uint8_t tileH = 16;
    std::uint8_t** tiles = nullptr;  // owned array of `count` far blocks
    std::uint16_t count = 0;
    std::uint16_t current = 0;

private:
    // drawTile without a tile to copy: the box that says no set is loaded (-1),
    // or a grey rectangle of tile size.
    std::int16_t drawNoTile(std::uint16_t x, std::uint16_t y);
    // drawCells for square tiles of a size known when compiling, in a row that
    // ends before the frame-buffer window does: a block copy for each cell, the
    // tile found with no more than a bounds check.
    template <std::uint32_t size>
    void drawSquareCells(std::uint16_t x, std::uint16_t y, const std::uint8_t* cells, std::uint32_t n,
                         std::uint8_t empty);
    // Releases the set in use and takes `array`, holding `tilesRead` tiles of
    // the layout's size, in its place, with tile 0 as the current one.
    void replace(std::uint8_t** array, std::uint16_t tilesRead, const til::Layout& layout);
};
