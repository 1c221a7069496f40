#include "world/world_view.h"

#include <cstdint>
#include <cstring>

#include "graphics/graphics.h"
#include "mouse/mouse_driver.h"
#include "platform/platform.h"
#include "tiles/tile_set.h"

namespace {

constexpr std::uint16_t areaW = 240;
constexpr std::uint16_t areaH = 200;
// The index that no tile has: a set holds at most 65 535 tiles, numbered from 0,
// so an empty cell is always drawn grey.
constexpr std::uint16_t noTile = 65535;

// Set at program start; the first draw of any world view does the layout.
bool layoutPending = true;

// Draws a cell holding `value` at (px, py) through the tile set: 0 when drawn,
// -1 when no tile set is loaded.
std::int16_t drawCell(TileSet* tileSet, std::uint16_t px, std::uint16_t py, std::uint8_t value) {
    return tileSet->drawTile(px, py, value == emptyCell ? noTile : value);
}

}  // namespace

WorldView::WorldView(TileSet* tileSet, std::uint16_t cols, std::uint16_t rows)
    : Control(0, 0, areaW, areaH), cols(cols), rows(rows), tileSet(tileSet) {
    const std::size_t size = std::size_t(cols) * rows;
    cells = static_cast<std::uint8_t*>(platform::farAlloc(size));
    if (cells != nullptr) {
        std::memset(cells, emptyCell, size);
    } else {
        // Without cells the world has no size: the layout shows nothing and no
        // press reaches the view.
        this->cols = 0;
        this->rows = 0;
        w = 0;
        h = 0;
    }
}

WorldView::~WorldView() {
    if (!saveOffered) save(1);
    platform::farFree(cells);
}

void WorldView::draw() {
    if (layoutPending) {
        layoutPending = false;
        layout();
        return;
    }
    showCursor(0);
    if (tileSet->fileName == nullptr) {
        drawColour = 7;
        fillRect(x, y, w, h);
        showCursor(1);
        return;
    }
    // What the loop reads of the view is taken once: the tiles are drawn with
    // byte stores, which the compiler cannot tell apart from these fields.
    TileSet* const set = tileSet;
    const std::uint16_t tileW = set->tileW;
    const std::uint16_t tileH = set->tileH;
    const std::uint32_t width = w;
    const std::uint32_t height = h;
    const std::uint8_t* row = cells + origin;  // the cells of the top row shown
    for (std::uint32_t py = 0; py < height; py += tileH, row += cols)
        set->drawCells(0, std::uint16_t(py), row, width / tileW, emptyCell);
    showCursor(1);
}

void WorldView::layout() {
    showCursor(0);
    drawColour = 0;
    fillRect(0, 0, areaW, areaH);
    const std::uint32_t tileW = tileSet->tileW;
    const std::uint32_t tileH = tileSet->tileH;
    std::uint32_t width = areaW - areaW % tileW;
    std::uint32_t height = areaH - areaH % tileH;
    if (cols * tileW < width) width = cols * tileW;
    if (rows * tileH < height) height = rows * tileH;
    w = std::uint16_t(width);
    h = std::uint16_t(height);
    draw();
}

void WorldView::click() {
    const std::uint8_t buttons = std::uint8_t(mouseButtons);
    showCursor(0);
    if (cursorX == -1 || cursorY == -1) {
        showCursor(1);
        return;
    }
    const std::uint16_t cx = std::uint16_t(cursorX);
    const std::uint16_t cy = std::uint16_t(cursorY);
    const std::uint32_t index =
        origin + std::uint32_t(cy / tileSet->tileH) * cols + cx / tileSet->tileW;
    // The left button alone paints; any other button, or several, erase.
    const std::uint8_t value = buttons == 1 ? std::uint8_t(tileSet->current) : emptyCell;
    if (drawCell(tileSet, cx, cy, value) == 0) {
        cells[index] = value;
        modified = 1;
    }
    showCursor(1);
}

void WorldView::scroll(std::int16_t code) {
    // A view that shows no cell (tiles larger than the area, or a world without
    // cells) has nothing to move over: stepping right would run on into the next
    // rows and leave the world.
    if (w != 0 && h != 0) {
        const std::uint32_t column = origin % cols;
        const std::uint32_t row = origin / cols;
        const std::uint32_t shownCols = w / tileSet->tileW;
        const std::uint32_t shownRows = h / tileSet->tileH;
        switch (code) {
        case cmdScrollRight:
            if (column + shownCols < cols) origin = std::uint16_t(origin + 1);
            break;
        case cmdScrollLeft:
            if (column != 0) origin = std::uint16_t(origin - 1);
            break;
        case cmdScrollUp:
            if (origin >= cols) origin = std::uint16_t(origin - cols);
            break;
        case cmdScrollDown:
            if (row + shownRows < rows) origin = std::uint16_t(origin + cols);
            break;
        default:
            break;
        }
    }
    draw();
}

std::int16_t WorldView::command(std::int16_t code) {
    switch (code) {
    case cmdScrollRight:
    case cmdScrollLeft:
    case cmdScrollUp:
    case cmdScrollDown:
        scroll(code);
        break;
    case cmdLoadWorld:
        if (loadWorld() == 0) layout();
        break;
    case cmdLoadTileSet:
        if (loadTileSet() == 0) layout();
        break;
    case cmdSaveWorld:
        save(0);
        break;
    case cmdResize:
        resize(0, 0);
        break;
    case cmdInfo:
        info();
        break;
    default:
        return -1;
    }
    return 0;
}
