// The frame every box shares: pull-back onto the screen, save-under, the white
// frame with its red title and blue body, and the restore when the box goes.
#include "dialogs/dialog.h"

#include <cstring>

#include "dialogs/screen_fit.h"
#include "mouse/mouse_driver.h"
#include "platform/platform.h"

namespace {
constexpr std::uint16_t titleBarRows = 10;
constexpr std::uint16_t glyphSize = 8;
}  // namespace

Dialog::Dialog(std::uint16_t x, std::uint16_t y, std::uint16_t w, std::uint16_t h,
               const char* title)
    : x(x), y(y), w(w), h(h), title(title) {}

// Only the part of a box that lies on the screen is saved, painted and restored,
// so a box too large for the screen never touches memory outside the picture.
void Dialog::show() {
    showCursor(0);
    x = placeOnScreen(x, w, platform::screenWidth);
    y = placeOnScreen(y, h, platform::screenHeight);
    const std::uint16_t shownW = visiblePart(x, w, platform::screenWidth);
    const std::uint16_t shownH = visiblePart(y, h, platform::screenHeight);
    // Without memory for the save-under the box stays unpainted; the cursor stays
    // hidden all the same, so that what the box draws is not spoilt by it.
    saved = static_cast<ImageBlock*>(platform::farAlloc(imageBlockSize(shownW, shownH)));
    if (!saved) return;
    getBlock(x, y, shownW, shownH, saved);
    drawColour = 15;
    fillRect(x, y, shownW, shownH);
    drawColour = 1;
    const std::uint16_t bodyH = visiblePart(y + titleBarRows, h - titleBarRows - 1, platform::screenHeight);
    if (bodyH > 0) fillRect(x + 1, y + titleBarRows, visiblePart(x + 1, w - 2, platform::screenWidth), bodyH);
    drawColour = 4;
    const std::uint16_t titleRoom = shownW > 1 ? (shownW - 1) / glyphSize : 0;
    const auto titleLength = static_cast<std::uint16_t>(std::strlen(title));
    drawTextCut(x + 1, y + 1, title, titleLength < titleRoom ? titleLength : titleRoom);
}

Dialog::~Dialog() {
    // A box that was never shown did not hide the cursor.
    showCursor(0);
    if (saved) {
        putBlock(x, y, saved);
        platform::farFree(saved);
        saved = nullptr;
    } else {
        const std::uint16_t shownW = visiblePart(x, w, platform::screenWidth);
        const std::uint16_t shownH = visiblePart(y, h, platform::screenHeight);
        drawColour = 0;
        if (shownH > 0) fillRect(x, y, shownW, shownH);
    }
    // The press that answered the box must not reach the control beneath it.
    waitForButtonsUp();
    showCursor(1);
}
