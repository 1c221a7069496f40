// Where the 320 x 200 picture stands in a window, and which picture pixel a
// pointer in the window points at: the same for every backend that shows the
// picture in a window of the user's size.
//
// The picture is shown at a logical size of 320 x 240 (4:3, each picture row
// 1.2 logical rows high), scaled by the largest factor that fits the window
// and centred in it; what is left over either side (or above and below) is a
// black bar. The arithmetic is done in single precision and truncated exactly
// as the window's first presentation did it, so that its pixel boundaries and
// its pointer mapping stay what they have always been.
#pragma once

#include "platform/platform.h"

namespace platform {

inline constexpr int logicalWidth = 320;
inline constexpr int logicalHeight = 240;

// The picture's rectangle in window pixels, and window pixels per logical pixel.
struct Letterbox {
    int x, y, width, height;
    float scale;
};
Letterbox letterbox(int windowWidth, int windowHeight);

struct LogicalPoint {
    int x, y;
};
// The logical position of a pointer at (x, y) in window points, where one point
// is pixelsPerPoint window pixels (1 but on high-density displays). Positions
// on the bars lie outside 0..319 x 0..239.
LogicalPoint logicalPoint(const Letterbox& box, int x, int y, float pixelsPerPoint);

// A logical position mapped to the mouse driver's units, clamped to the
// picture: x even from 0 to 638, y from 0 to 199.
struct DriverPoint {
    int x, y;
    bool operator==(const DriverPoint&) const = default;
};
constexpr DriverPoint driverPoint(LogicalPoint p) {
    auto clamp = [](int v, int hi) { return v < 0 ? 0 : v > hi ? hi : v; };
    int column = clamp(p.x, screenWidth - 1);
    int row = clamp(p.y * screenHeight / logicalHeight, screenHeight - 1);
    return {2 * column, row};
}

}  // namespace platform
