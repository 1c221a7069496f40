/*
 * Fits the logical picture into a window and maps pointer positions back through the resulting
 * box, undoing first its offset and then its scale.
 */
#include "platform/host/letterbox.h"

#include <cmath>

namespace platform {

Letterbox letterbox(int windowWidth, int windowHeight) {
    const float wanted = static_cast<float>(logicalWidth) / logicalHeight;
    const float real = static_cast<float>(windowWidth) / windowHeight;
    float scale;
    int x = 0, y = 0;
    if (std::fabs(wanted - real) < 0.0001f) {
        scale = static_cast<float>(windowWidth) / logicalWidth;
    } else if (wanted > real) {  // taller than 4:3: bars above and below
        scale = static_cast<float>(windowWidth) / logicalWidth;
        // A 640 x 600 window gives scale 2 and a picture 480 high, so y = (600 - 480) / 2 = 60.
        y = (windowHeight - static_cast<int>(std::floor(logicalHeight * scale))) / 2;
    } else {  // wider: bars either side
        scale = static_cast<float>(windowHeight) / logicalHeight;
        x = (windowWidth - static_cast<int>(std::floor(logicalWidth * scale))) / 2;
    }
    const float width = logicalWidth * scale, height = logicalHeight * scale;
    return {x, y, static_cast<int>(width), static_cast<int>(height), scale};
}

LogicalPoint logicalPoint(const Letterbox& box, int x, int y, float pixelsPerPoint) {
    // The box is in window pixels but the pointer in points, so scale and offsets are both
    // converted: at 2 pixels per point, scale 4 becomes 2 and an offset of 60 becomes 30.
    const float perPoint = box.scale / pixelsPerPoint;
    x -= static_cast<int>(box.x / pixelsPerPoint);
    y -= static_cast<int>(box.y / pixelsPerPoint);
    return {static_cast<int>(x / perPoint), static_cast<int>(y / perPoint)};
}

}  // namespace platform
