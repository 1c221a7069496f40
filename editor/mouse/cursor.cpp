// The editor's cursor hook: a red 8 x 8 arrow drawn over a saved copy of the
// background, with the world cell highlight stepped in each phase.
#include "mouse/cursor.h"

#include "graphics/frame_window.h"
#include "graphics/graphics.h"
#include "mouse/highlight.h"
#include "mouse/mouse_driver.h"
#include "platform/platform.h"

namespace {

constexpr std::uint16_t arrowSize = 8;
constexpr std::uint8_t arrowColour = 4;

// The background under the arrow: an ImageBlock header and 8 x 8 pixels.
struct CursorSaveBlock {
    ImageBlock block;
    std::uint8_t pixels[arrowSize * arrowSize];
};
static_assert(sizeof(CursorSaveBlock) == imageBlockSize(arrowSize, arrowSize));
CursorSaveBlock cursorSave;

}  // namespace

std::uint8_t cursorToggle = 1;

const std::uint8_t cursorArrow[8] = {0xF0, 0xE0, 0xF0, 0xB8, 0x1C, 0x0E, 0x04, 0x00};

void cursorHook() {
    const std::uint16_t px = mouseX >> 1;
    const std::uint16_t py = mouseY;
    if (cursorToggle) {
        highlightDrawStep();
        getBlock(px, py, arrowSize, arrowSize, &cursorSave.block);
        drawCursorArrow(px, py);
        cursorToggle = 0;
    } else {
        putBlock(px, py, &cursorSave.block);
        highlightEraseStep();
        cursorToggle = 1;
    }
}

namespace {

// How many of the arrow's 8 rows or columns from pos lie on a screen edge of
// `screen` pixels: none at all from the edge on (a pointer placed there through
// mouseSetPosition), so the bitmap is never read past its last row.
std::uint16_t arrowExtent(std::uint16_t pos, std::uint16_t screen) {
    if (pos >= screen) return 0;
    return pos > screen - arrowSize ? static_cast<std::uint16_t>(screen - pos) : arrowSize;
}

}  // namespace

void drawCursorArrow(std::uint16_t x, std::uint16_t y) {
    const std::uint16_t rows = arrowExtent(y, platform::screenHeight);
    const std::uint16_t columns = arrowExtent(x, platform::screenWidth);
    std::uint8_t* window = platform::frameBuffer();
    for (std::uint16_t r = 0; r < rows; ++r) {
        const std::uint8_t bits = cursorArrow[r];
        for (std::uint16_t c = 0; c < columns; ++c) {
            if (bits & (0x80 >> c))
                window[frame_window::pixelOffset(std::uint16_t(x + c), std::uint16_t(y + r))] = arrowColour;
        }
    }
}
