// The built-in palette, its loading through the DAC ports, and the colours the
// headless backend shows for it in a screenshot.
#include <cstring>
#include <string>

#include "graphics/text.h"
#include "support/screen.h"
#include "support/png_reader.h"
#include "support/scratch_dir.h"

namespace {

using namespace test_support;

// One expected palette entry, with its components on the DAC's scale of 0 to 63.
struct Entry {
    unsigned index;
    std::uint8_t r, g, b;
};

// The palette is a flat array of three bytes per entry in the order red, green, blue, so entry 4
// occupies bytes 12 to 14.
TEST(BuiltinPalette, EntriesMatchTheTable) {
    const Entry spots[] = {
        {0, 0, 0, 0},       {1, 0, 0, 42},      {4, 42, 0, 0},      {6, 42, 21, 0},
        {7, 42, 42, 42},    {8, 21, 21, 21},    {14, 63, 63, 21},   {15, 63, 63, 63},
        {16, 59, 59, 59},   {31, 8, 8, 8},      {39, 41, 0, 0},     {56, 63, 42, 23},
        {68, 63, 62, 23},   {100, 1, 50, 0},    {115, 31, 63, 62},  {135, 0, 23, 39},
        {137, 46, 47, 63},  {142, 8, 9, 63},    {160, 60, 54, 63},  {188, 33, 0, 33},
        {195, 63, 53, 47},  {223, 10, 8, 3},    {231, 0, 0, 0},     {232, 49, 10, 10},
        {240, 10, 49, 12},  {247, 11, 10, 49},  {254, 49, 10, 10},  {255, 63, 63, 63},
    };
    for (const auto& e : spots) {
        SCOPED_TRACE(e.index);
        EXPECT_EQ(builtinPalette[3 * e.index], e.r);
        EXPECT_EQ(builtinPalette[3 * e.index + 1], e.g);
        EXPECT_EQ(builtinPalette[3 * e.index + 2], e.b);
    }
}

TEST(BuiltinPalette, RampsHaveTheirShape) {
    // A DAC component has six bits, so 63 is the highest value it can hold.
    for (unsigned i = 0; i < 768; ++i) EXPECT_LE(builtinPalette[i], 63) << i;
    for (unsigned i = 16; i < 32; ++i) {  // greys, light to dark
        EXPECT_EQ(builtinPalette[3 * i], builtinPalette[3 * i + 1]);
        EXPECT_EQ(builtinPalette[3 * i], builtinPalette[3 * i + 2]);
        // The ramp must fall strictly, so two equal neighbours fail. Its first entry has no
        // predecessor within the ramp.
        if (i > 16) {
            EXPECT_LT(builtinPalette[3 * i], builtinPalette[3 * (i - 1)]);
        }
    }
    for (unsigned i = 32; i < 48; ++i) {  // reds, light to dark
        // Neither byte can be negative, so a sum of 0 means that green and blue are both 0.
        EXPECT_EQ(builtinPalette[3 * i + 1] + builtinPalette[3 * i + 2], 0);
        // Entry 32 must not be compared with entry 31, the darkest grey at 8: the reds start
        // brighter than that, and the check would fail.
        if (i > 32) {
            EXPECT_LT(builtinPalette[3 * i], builtinPalette[3 * (i - 1)]);
        }
    }
    // This loop counts bytes rather than entries: 672 to 695 are the components of entries 224 to
    // 231.
    for (unsigned i = 224 * 3; i < 232 * 3; ++i) EXPECT_EQ(builtinPalette[i], 0);  // blacks
}

using Palette = ScreenTest;

TEST_F(Palette, SetPaletteLoadsEveryEntryFromZero) {
    // A DAC left mid-entry at index 100: loading must start over at entry 0.
    platform::outPort(platform::dacWriteIndex, 100);
    platform::outPort(platform::dacData, 5);
    setPalette(builtinPalette);
    // The 768 bytes are 256 entries of three components, compared in the DAC's own six-bit values.
    EXPECT_EQ(std::memcmp(platform::dacTable(), builtinPalette, 768), 0);
}

TEST_F(Palette, AScreenshotShowsEveryEntryWidenedToEightBits) {
    setPalette(builtinPalette);
    for (unsigned i = 0; i < 256; ++i) {
        drawColour = static_cast<std::uint8_t>(i);
        // The entries form a grid of 64 columns and 4 rows of 5 x 10 cells, which fills the
        // 320-pixel width. Entry 255 lands at x = 315, y = 30.
        fillRect(static_cast<std::uint16_t>(i % 64 * 5), static_cast<std::uint16_t>(i / 64 * 10), 5, 10);
    }
    const test_support::ScratchDir folder;
    const std::string path = folder / "palette.png";
    ASSERT_TRUE(platform::headless::writePng(path));
    const auto shot = test_support::readPng(path);
    ASSERT_TRUE(shot);
    ASSERT_EQ(shot->width, 320u);
    ASSERT_EQ(shot->height, 200u);

    using Colour = test_support::Image::Colour;
    // Samples a pixel inside the entry's cell, away from its edges: entry 255 is read at (317,
    // 34).
    auto shown = [&](unsigned i) { return shot->at(i % 64 * 5 + 2, i / 64 * 10 + 4); };
    EXPECT_EQ(shown(4), (Colour{170, 0, 0}));        // red 42, 0, 0
    EXPECT_EQ(shown(255), (Colour{255, 255, 255})); // white 63, 63, 63
    EXPECT_EQ(shown(8), (Colour{85, 85, 85}));       // dark grey 21, 21, 21
    // Scales 0 to 63 onto 0 to 255, and adding 31 before the division rounds to the nearest value:
    // 11 gives 2836 / 63 = 45, where plain truncation would give 44. Both 0 and 63 map exactly to
    // the ends of the range.
    auto widened = [](std::uint8_t c) { return static_cast<std::uint8_t>((c * 255 + 31) / 63); };
    for (unsigned i = 0; i < 256; ++i) {
        const std::uint8_t* e = builtinPalette + 3 * i;
        EXPECT_EQ(shown(i), (Colour{widened(e[0]), widened(e[1]), widened(e[2])})) << i;
    }
}

}  // namespace
