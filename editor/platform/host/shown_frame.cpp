/*
 * Chooses between copying the whole frame, for a first or forced presentation, and comparing it
 * with the copy kept from the last one.
 */
#include "platform/host/shown_frame.h"

#include <cstring>

namespace platform {

ShownFrame::Changes ShownFrame::compare(const std::uint8_t* frame, bool whole) {
    Changes changes;
    if (whole || !anythingShown_) {
        std::memcpy(shown_, frame, visibleSize);
        anythingShown_ = true;
        changes.whole = true;
        changes.rects[0] = {0, 0, screenWidth, screenHeight};
        changes.count = 1;
    } else {
        changes.count = takeFrameChanges(frame, shown_, changes.rects);
    }
    return changes;
}

}  // namespace platform
