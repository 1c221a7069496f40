// What changed in the 320 x 200 picture since it was last shown: a few
// rectangles, found by comparing the frame with a copy of what was shown, in
// bands of rows. A backend that sends only these to the display spends its
// time on what the user sees change, not on the whole window.
#pragma once

#include <cstdint>

#include "platform/platform.h"

namespace platform {

// A rectangle of picture pixels.
struct FrameRect {
    int x, y, width, height;
    bool operator==(const FrameRect&) const = default;
};

// Rows are compared in bands of this many: each band with a change gives at
// most one rectangle, so a frame gives at most maxFrameChanges.
inline constexpr int changeBandRows = 8;
inline constexpr int maxFrameChanges = screenHeight / changeBandRows;

// Compares the first visibleSize bytes of frame with shown, copies what
// differs into shown, and writes the rectangles that cover every changed
// pixel into changes (room for maxFrameChanges). Returns their number, 0 when
// nothing changed. Bands next to each other whose rectangles nearly line up
// are joined, so that a small shape moving across a band boundary is one.
int takeFrameChanges(const std::uint8_t* frame, std::uint8_t* shown, FrameRect* changes);

}  // namespace platform
