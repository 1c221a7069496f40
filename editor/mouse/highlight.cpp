// The world cell highlight: an XOR outline of the tile cell under the pointer,
// drawn in the cursor hook's draw phase and removed in its erase phase, with the
// cell recorded in the world view's cursorX and cursorY for painting.
//
// Both steps do nothing while mainWorldView or mainTileSet is null. The
// application's shutdown clears both pointers right after deleting the control
// list that owns the objects, and nothing between their destruction and the
// clearing reaches an idle point, so the hook, which runs only from idle or from
// the cursor calls, never reads a destroyed view or tile set.
#include "mouse/highlight.h"

#include "app/main_screen.h"
#include "graphics/graphics.h"
#include "mouse/mouse_driver.h"
#include "tiles/tile_set.h"
#include "world/world_view.h"

namespace {

constexpr std::uint16_t highlightXor = 15;

void xorCell(const WorldView& view, const TileSet& tiles) {
    xorFrame(static_cast<std::uint16_t>(view.cursorX), static_cast<std::uint16_t>(view.cursorY),
             tiles.tileW, tiles.tileH, highlightXor);
}

}  // namespace

std::uint8_t highlightShown = 0;

void highlightDrawStep() {
    WorldView* view = mainWorldView;
    TileSet* tiles = mainTileSet;
    if (!view || !tiles) return;
    const std::uint16_t px = mouseX >> 1;
    const std::uint16_t py = mouseY;
    if (px < view->w && py < view->h) {
        const auto cx = static_cast<std::uint16_t>(px - px % tiles->tileW);
        const auto cy = static_cast<std::uint16_t>(py - py % tiles->tileH);
        if (highlightShown && static_cast<std::uint16_t>(view->cursorX) == cx &&
            static_cast<std::uint16_t>(view->cursorY) == cy)
            return;
        if (highlightShown)
            xorCell(*view, *tiles);
        else
            highlightShown = 1;
        view->cursorY = static_cast<std::int16_t>(cy);
        view->cursorX = static_cast<std::int16_t>(cx);
        xorCell(*view, *tiles);
    } else if (highlightShown) {
        highlightShown = 0;
        xorCell(*view, *tiles);
        view->cursorY = -1;
        view->cursorX = -1;
    }
}

void highlightEraseStep() {
    WorldView* view = mainWorldView;
    TileSet* tiles = mainTileSet;
    if (!view || !tiles) return;
    // While the cursor stays visible (the first half of a move) the outline stays;
    // the draw that follows moves it only if the cell changed.
    if (cursorVisible == 0 && highlightShown) {
        highlightShown = 0;
        xorCell(*view, *tiles);
    }
}
