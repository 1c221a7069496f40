#include "tiles/tile_set.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "dialogs/dialog.h"
#include "dialogs/errors.h"
#include "formats/til_format.h"
#include "formats/file_system.h"
#include "graphics/graphics.h"
#include "graphics/text.h"
#include "mouse/mouse_driver.h"
#include "platform/platform.h"
#include "tiles/til_reader.h"

namespace {

// The panel always clears this square, so that a smaller new frame does not
// leave the old one standing.
constexpr std::uint16_t panelArea = 36;
constexpr std::uint16_t numberBoxW = 100;
constexpr std::uint16_t numberBoxH = 24;

// A file too short for the header, or with a tile width or height of 0, holds no
// tile set; it is refused the way an unreadable file is, naming it.
void showNotATileSet(const char* name) {
    char text[80];
    std::snprintf(text, sizeof text, "Not a valid TIL file \r%.34s\r", name);
    runMessageBox(10, 10, mbCentre, text);
}

}  // namespace

TileSet::TileSet(std::uint16_t x, std::uint16_t y) : Control(x, y, 20, 20) {}

TileSet::~TileSet() {
    for (std::uint16_t i = 0; i < count; ++i) platform::farFree(tiles[i]);
    platform::nearFree(tiles);
    platform::nearFree(fileName);
}

std::int16_t TileSet::load(char* name) {
    const int file = openRegular(name);
    if (file < 0) {
        showError(errOpenFile, name);
        return -1;
    }
    const til::Layout layout = readTilLayout(file);
    if (layout.fault != til::Fault::none) {
        ::close(file);
        showNotATileSet(name);
        return -1;
    }
    // The new pointer array is had before the old set goes, so that a shortage
    // of it leaves the set in use untouched. At least one entry: an empty set
    // has an array too.
    const std::size_t entries = layout.count ? layout.count : 1;
    auto** array = static_cast<std::uint8_t**>(platform::nearAlloc(entries * sizeof *tiles));
    if (array == nullptr) {
        ::close(file);
        showError(errMemory, nullptr);
        return -1;
    }
    std::memset(array, 0, entries * sizeof *tiles);

    // The cursor hook sizes the cell highlight by the tile size: the cursor goes
    // before the size can change, so that an outline drawn with the old size is
    // removed with it. The draw at the end, or the box of a failure, shows it
    // again.
    showCursor(0);
    // The new tiles are read while the set in use stays, so that a file that
    // ends early (it shrank after its length was taken) or cannot be read
    // changes nothing. Only when far memory runs out does the old set go before
    // the load is done, since its blocks are what the new tiles need: from then
    // on the new set is the one in use, and a shortage keeps the tiles read so far.
    const std::uint32_t size = til::tileBytes(layout.width, layout.height);
    TileReader reader(file, size);
    std::uint16_t read = 0;
    bool replaced = false;
    bool whole = true;
    while (read < layout.count) {
        auto* block = static_cast<std::uint8_t*>(platform::farAlloc(size));
        if (block == nullptr && !replaced) {
            replace(array, read, layout);
            replaced = true;
            block = static_cast<std::uint8_t*>(platform::farAlloc(size));
        }
        if (block == nullptr) {
            showError(errMemory, nullptr);
            break;
        }
        if (!reader.next(block)) {
            platform::farFree(block);
            whole = false;
            break;
        }
        array[read++] = block;
        if (replaced) count = read;
    }
    ::close(file);

    if (!whole && !replaced) {
        for (std::uint16_t i = 0; i < read; ++i) platform::farFree(array[i]);
        platform::nearFree(array);
        showError(errOpenFile, name);
        return -1;
    }
    if (!replaced) replace(array, read, layout);
    // The old set is gone already: the tiles read in whole before the file
    // ended stay, as after a shortage of memory.
    if (!whole) showError(errOpenFile, name);

    platform::nearFree(fileName);
    fileName = name;
    w = std::uint16_t(tileW + 4);
    h = std::uint16_t(tileH + 4);
    draw();
    return 0;
}

void TileSet::replace(std::uint8_t** array, std::uint16_t tilesRead, const til::Layout& layout) {
    for (std::uint16_t i = 0; i < count; ++i) platform::farFree(tiles[i]);
    platform::nearFree(tiles);
    tiles = array;
    count = tilesRead;
    current = 0;
    tileW = layout.width;
    tileH = layout.height;
}

template <std::uint32_t size>
void TileSet::drawSquareCells(std::uint16_t x, std::uint16_t y, const std::uint8_t* cells,
                              std::uint32_t n, std::uint8_t empty) {
    std::uint8_t* to = platform::frameBuffer() + frame_window::pixelOffset(x, y);
    std::uint8_t* const* const set = tiles;
    const std::uint16_t setCount = count;
    for (std::uint32_t i = 0; i < n; ++i, to += size) {
        const std::uint8_t value = cells[i];
        if (value != empty && value < setCount) {
            frame_window::copySquare<size>(to, set[value]);
        } else {
            drawNoTile(std::uint16_t(x + i * size), y);
        }
    }
}

void TileSet::drawCells(std::uint16_t x, std::uint16_t y, const std::uint8_t* cells, std::uint32_t n,
                        std::uint8_t empty) {
    const std::uint16_t offset = frame_window::pixelOffset(x, y);
    if (n > 0 && tileW == tileH &&
        frame_window::fitsBeforeEnd(offset + (n - 1) * tileW, tileW)) {
        switch (tileW) {
        case 8: return drawSquareCells<8>(x, y, cells, n, empty);
        case 16: return drawSquareCells<16>(x, y, cells, n, empty);
        case 32: return drawSquareCells<32>(x, y, cells, n, empty);
        }
    }
    for (std::uint32_t i = 0; i < n; ++i, x = std::uint16_t(x + tileW)) {
        if (cells[i] == empty) {
            drawNoTile(x, y);
        } else {
            drawTile(x, y, cells[i]);
        }
    }
}

std::int16_t TileSet::drawNoTile(std::uint16_t x, std::uint16_t y) {
    if (fileName == nullptr) {
        runMessageBox(10, 10, 0, "\rTile set not loaded!\r");
        return -1;
    }
    drawColour = 7;
    fillRect(x, y, tileW, tileH);
    return 0;
}

void TileSet::draw() {
    showCursor(0);
    drawColour = 0;
    fillRect(x, y, panelArea, panelArea);
    drawColour = 7;
    frameRect(x, y, w, h);
    if (count > 0) drawTile(std::uint16_t(x + 2), std::uint16_t(y + 2), current);
    showCursor(1);
}

void TileSet::click() {
    const std::uint16_t bx = std::uint16_t(x - numberBoxW);
    const std::uint16_t by = y;
    auto* block = static_cast<ImageBlock*>(platform::farAlloc(imageBlockSize(numberBoxW, numberBoxH)));
    if (block == nullptr) return;
    showCursor(0);
    getBlock(bx, by, numberBoxW, numberBoxH, block);

    char text[24];
    std::snprintf(text, sizeof text, "%3d of %3d", count ? current + 1 : 0, int(count));
    drawColour = 11;
    fillRect(bx, by, numberBoxW, numberBoxH);
    drawColour = 3;
    frameRect(bx, by, numberBoxW, numberBoxH);
    drawText(std::uint16_t(bx + 4), std::uint16_t(by + 4), "Tile:");
    drawText(std::uint16_t(bx + 4), std::uint16_t(by + 12), text);

    waitForButtonsUp();

    putBlock(bx, by, block);
    platform::farFree(block);
    showCursor(1);
}

std::int16_t TileSet::command(std::int16_t code) {
    if (count == 0) return 0;
    switch (code) {
    case cmdNextTile:
        current = std::uint16_t((current + 1) % count);
        break;
    case cmdPreviousTile:
        current = std::uint16_t(current == 0 ? count - 1 : current - 1);
        break;
    default:
        return -1;
    }
    draw();
    return 0;
}
