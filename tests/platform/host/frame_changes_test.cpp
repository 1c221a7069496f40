// The rectangles that cover what changed in a frame since it was shown.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/host/frame_changes.h"

namespace {

using platform::FrameRect;
using platform::screenHeight;
using platform::screenWidth;

struct Case {
    const char* name;
    std::vector<FrameRect> painted;  // areas of the frame given a new colour
    std::vector<FrameRect> changes;
};

const Case cases[] = {
    {"nothing changed", {}, {}},
    {"one pixel", {{17, 33, 1, 1}}, {{17, 33, 1, 1}}},
    {"one band covers its changes' columns and rows", {{10, 1, 1, 1}, {300, 5, 2, 1}}, {{10, 1, 292, 5}}},
    {"a small shape across a band boundary is one", {{100, 6, 4, 4}}, {{100, 6, 4, 4}}},
    {"bands apart stay apart", {{0, 0, 5, 1}, {0, 100, 5, 1}}, {{0, 0, 5, 1}, {0, 100, 5, 1}}},
    {"touching bands whose union wastes much stay apart",
     {{0, 7, 10, 1}, {300, 8, 10, 1}},
     {{0, 7, 10, 1}, {300, 8, 10, 1}}},
    {"the whole frame is one", {{0, 0, screenWidth, screenHeight}}, {{0, 0, screenWidth, screenHeight}}},
    {"the last row and column", {{319, 199, 1, 1}}, {{319, 199, 1, 1}}},
};

std::string show(const std::vector<FrameRect>& rects) {
    std::string s;
    for (const FrameRect& r : rects)
        s += "{" + std::to_string(r.x) + "," + std::to_string(r.y) + "," + std::to_string(r.width) + "," +
             std::to_string(r.height) + "} ";
    return s;
}

TEST(FrameChanges, CoverEveryChangedPixelAndCopyItIntoTheShownPicture) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> shown(platform::visibleSize, 3), frame = shown;
        for (const FrameRect& r : c.painted)
            for (int y = r.y; y < r.y + r.height; ++y)
                std::memset(&frame[y * screenWidth + r.x], 9, r.width);
        FrameRect out[platform::maxFrameChanges];
        const int count = platform::takeFrameChanges(frame.data(), shown.data(), out);
        EXPECT_EQ(show({out, out + count}), show(c.changes));
        EXPECT_EQ(shown, frame);
        EXPECT_EQ(platform::takeFrameChanges(frame.data(), shown.data(), out), 0) << "taken twice";
    }
}

TEST(FrameChanges, AChangeInEveryBandGivesAtMostOneRectangleABand) {
    // A pixel far to the left and far to the right, in turn, in each band:
    // no two neighbours join, and the count is the number of bands.
    std::vector<std::uint8_t> shown(platform::visibleSize, 0), frame = shown;
    for (int band = 0; band < platform::maxFrameChanges; ++band)
        frame[band * platform::changeBandRows * screenWidth + (band % 2 ? screenWidth - 1 : 0)] = 1;
    FrameRect out[platform::maxFrameChanges];
    EXPECT_EQ(platform::takeFrameChanges(frame.data(), shown.data(), out), platform::maxFrameChanges);
    EXPECT_EQ(shown, frame);
}

}  // namespace
