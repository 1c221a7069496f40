#include "platform/host/frame_changes.h"

#include <algorithm>
#include <cstring>

namespace platform {
namespace {

// The first and the last column where the two rows differ; the rows differ.
void changedColumns(const std::uint8_t* a, const std::uint8_t* b, int& first, int& last) {
    first = 0;
    while (a[first] == b[first]) ++first;
    last = screenWidth - 1;
    while (a[last] == b[last]) --last;
}

int area(const FrameRect& r) { return r.width * r.height; }

FrameRect joined(const FrameRect& a, const FrameRect& b) {
    int left = std::min(a.x, b.x), right = std::max(a.x + a.width, b.x + b.width);
    int top = std::min(a.y, b.y), bottom = std::max(a.y + a.height, b.y + b.height);
    return {left, top, right - left, bottom - top};
}

}  // namespace

int takeFrameChanges(const std::uint8_t* frame, std::uint8_t* shown, FrameRect* changes) {
    int count = 0;
    for (int band = 0; band < screenHeight; band += changeBandRows) {
        int left = screenWidth, right = -1, top = -1, bottom = -1;
        for (int y = band; y < band + changeBandRows; ++y) {
            const std::uint8_t* now = frame + y * screenWidth;
            std::uint8_t* was = shown + y * screenWidth;
            if (std::memcmp(now, was, screenWidth) == 0) continue;
            int first, last;
            changedColumns(now, was, first, last);
            std::memcpy(was + first, now + first, last - first + 1);
            left = std::min(left, first);
            right = std::max(right, last);
            if (top < 0) top = y;
            bottom = y;
        }
        if (top < 0) continue;
        FrameRect rect{left, top, right - left + 1, bottom - top + 1};
        // Joined with the band above when they touch and the union wastes
        // little: one rectangle costs less to send than two of nearly its size.
        if (count > 0) {
            FrameRect& above = changes[count - 1];
            FrameRect both = joined(above, rect);
            if (above.y + above.height == rect.y && 4 * area(both) <= 5 * (area(above) + area(rect))) {
                above = both;
                continue;
            }
        }
        changes[count++] = rect;
    }
    return count;
}

}  // namespace platform
