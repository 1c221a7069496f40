// The picture as a window backend last showed it, and what the next
// presentation must send: the whole picture, or only the rectangles that
// changed since.
//
// The whole picture goes out for the first frame, after a palette change and
// when the host lost its picture (a window exposed or resized); each time,
// the DAC is mapped anew into the host's pixels. Otherwise only what differs
// from the copy of what was shown goes out, and nothing when nothing does.
#pragma once

#include <cstdint>

#include "platform/host/frame_changes.h"
#include "platform/machine.h"

namespace platform {

class ShownFrame {
public:
    struct Changes {
        bool whole = false;  // then one rectangle, the whole picture
        int count = 0;       // 0: nothing to send
        FrameRect rects[maxFrameChanges];
    };

    // Takes the frame as now shown. mapColour(r, g, b), with 8-bit components,
    // gives a colour in the host's pixel format.
    template <class MapColour>
    Changes take(const std::uint8_t* frame, const std::uint8_t* dac, bool paletteChanged, bool whole,
                 MapColour mapColour) {
        Changes changes = compare(frame, paletteChanged || whole);
        if (changes.whole)
            for (int i = 0; i < 256; ++i)
                colours_[i] = mapColour(machine::widenComponent(dac[3 * i]),
                                        machine::widenComponent(dac[3 * i + 1]),
                                        machine::widenComponent(dac[3 * i + 2]));
        return changes;
    }
    // The next frame is a first frame again.
    void forget() { anythingShown_ = false; }

    // The picture as shown, one DAC index a pixel, and the DAC in host pixels.
    const std::uint8_t* pixels() const { return shown_; }
    const std::uint32_t* colours() const { return colours_; }

private:
    Changes compare(const std::uint8_t* frame, bool whole);

    std::uint8_t shown_[visibleSize] = {};
    bool anythingShown_ = false;
    std::uint32_t colours_[256] = {};
};

}  // namespace platform
