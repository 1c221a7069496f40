// The picture as a window backend last showed it: when the whole picture goes
// out, with the DAC mapped anew, and when only what changed does.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/host/shown_frame.h"

namespace {

using platform::FrameRect;
using platform::ShownFrame;

// A host colour that keeps the three components apart, to check the widening.
std::uint32_t packed(std::uint8_t r, std::uint8_t g, std::uint8_t b) { return r << 16 | g << 8 | b; }

struct Step {
    const char* name;
    int paintPixel;  // an index of the frame given a new colour, or -1
    bool newDac;     // the DAC's entry 5 set to another colour before the step
    bool paletteChanged, whole, forget;
    bool expectWhole;
    int expectCount;
};

const Step steps[] = {
    {"the first frame goes out whole", -1, false, false, false, false, true, 1},
    {"then an unchanged frame sends nothing", -1, false, false, false, false, false, 0},
    {"a changed pixel sends its rectangle", 321, false, false, false, false, false, 1},
    {"a DAC written but not reported keeps the old colours", -1, true, false, false, false, false, 0},
    {"a palette change sends it whole", -1, false, true, false, false, true, 1},
    {"a host that lost its picture asks for it whole", -1, true, false, true, false, true, 1},
    {"forgotten, the next frame is a first frame", -1, false, false, false, true, true, 1},
};

TEST(ShownFrame, SendsTheWholePictureOrWhatChanged) {
    std::vector<std::uint8_t> frame(platform::visibleSize, 5), dac(3 * 256, 0);
    std::uint8_t shade = 10;
    dac[15] = dac[16] = dac[17] = shade;
    std::uint32_t mapped = 0;  // what colour 5 should be in host pixels
    ShownFrame shown;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        if (s.paintPixel >= 0) frame[s.paintPixel] = 7;
        if (s.newDac) dac[15] = ++shade;
        if (s.forget) shown.forget();
        const ShownFrame::Changes changes = shown.take(frame.data(), dac.data(), s.paletteChanged, s.whole, packed);
        EXPECT_EQ(changes.whole, s.expectWhole);
        ASSERT_EQ(changes.count, s.expectCount);
        if (changes.whole) {
            EXPECT_EQ(changes.rects[0], (FrameRect{0, 0, platform::screenWidth, platform::screenHeight}));
            const std::uint8_t r = platform::machine::widenComponent(dac[15]);
            const std::uint8_t gb = platform::machine::widenComponent(dac[16]);
            mapped = packed(r, gb, gb);
        } else if (s.paintPixel >= 0) {
            EXPECT_EQ(changes.rects[0], (FrameRect{s.paintPixel % platform::screenWidth,
                                                   s.paintPixel / platform::screenWidth, 1, 1}));
        }
        EXPECT_EQ(std::memcmp(shown.pixels(), frame.data(), frame.size()), 0);
        EXPECT_EQ(shown.colours()[5], mapped);
    }
}

}  // namespace
