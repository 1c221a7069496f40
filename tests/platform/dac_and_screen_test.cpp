// The DAC's ports, the mode switch and the screen as the headless machine shows
// and writes it.
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "support/file_bytes.h"
#include "support/png_reader.h"
#include "support/scratch_dir.h"

namespace {

// Selecting the entry restarts the component count at red, so the three data writes must follow in
// the order red, green, blue. Levels run from 0 to 63.
void setDacEntry(std::uint8_t index, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    platform::outPort(platform::dacWriteIndex, index);
    for (std::uint8_t c : {r, g, b}) platform::outPort(platform::dacData, c);
}

TEST(Dac, IndexAdvancesAfterEveryThirdComponentAndWraps) {
    platform::headless::boot();
    platform::outPort(platform::dacWriteIndex, 255);
    // Entry 255 takes 1, 2, 3 at table bytes 765 to 767. The index then wraps to 0, where 0xFF
    // keeps its low six bits, 63.
    for (std::uint8_t c : {1, 2, 3, 4, 5, 0xFF}) platform::outPort(platform::dacData, c);
    const std::uint8_t* dac = platform::dacTable();
    EXPECT_EQ(std::vector<int>(dac + 765, dac + 768), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(std::vector<int>(dac, dac + 3), (std::vector<int>{4, 5, 63}));  // 6 bits kept
    // A new write index starts again at red.
    platform::outPort(platform::dacData, 9);
    // The 9 has filled only the red of entry 1, byte 3. Selecting entry 7 drops that partial
    // triple, so 10 lands at 3 * 7 = 21, not at byte 4.
    platform::outPort(platform::dacWriteIndex, 7);
    platform::outPort(platform::dacData, 10);
    EXPECT_EQ(dac[3], 9);
    EXPECT_EQ(dac[21], 10);
}

TEST(Video, GraphicsModeClearsTheWholeWindow) {
    platform::headless::boot();
    EXPECT_EQ(platform::headless::mode(), platform::modeText);
    std::uint8_t* window = platform::frameBuffer();
    window[0] = 1;
    // The last byte lies past the visible picture, so clearing only the visible part would fail
    // here.
    window[platform::windowSize - 1] = 2;
    platform::setMode(platform::modeGraphics);
    EXPECT_EQ(platform::headless::mode(), platform::modeGraphics);
    EXPECT_EQ(window[0], 0);
    EXPECT_EQ(window[platform::windowSize - 1], 0);
}

TEST(Screen, ShotShowsThePaletteWidenedAndDumpTheVisibleBytes) {
    const test_support::ScratchDir folder;
    const std::string png = folder / "shot.png", dump = folder / "dump.bin";
    platform::headless::boot("shot " + png + "\ndump " + dump);
    platform::setMode(platform::modeGraphics);
    setDacEntry(4, 42, 0, 0);
    setDacEntry(9, 21, 21, 63);
    std::uint8_t* frame = platform::frameBuffer();
    frame[0] = 4;
    // Column 319 of row 199 is offset 63999, the last visible byte.
    frame[319 + 320 * 199] = 9;
    frame[64000] = 4;  // unshown memory
    // Each idle turn runs one script line, the shot and then the dump, so palette and pixels must
    // be set before.
    platform::idle();
    platform::idle();

    auto image = test_support::readPng(png);
    ASSERT_TRUE(image);
    ASSERT_EQ(image->width, 320u);
    ASSERT_EQ(image->height, 200u);
    // Six-bit levels stretch to eight bits: 42 * 255 / 63 = 170, and 21 gives 85.
    EXPECT_EQ(image->at(0, 0), (test_support::Image::Colour{170, 0, 0}));
    EXPECT_EQ(image->at(319, 199), (test_support::Image::Colour{85, 85, 255}));
    EXPECT_EQ(image->at(1, 0), (test_support::Image::Colour{0, 0, 0}));
    EXPECT_EQ(platform::headless::colourAt(0, 0), (platform::headless::Rgb{170, 0, 0}));

    const test_support::Bytes bytes = test_support::readBytes(dump);
    // The dump holds raw colour indices and stops before byte 64000.
    ASSERT_EQ(bytes.size(), platform::visibleSize);
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), frame));
}

TEST(Screen, UnwritableShotEndsTheProgramWithAMessage) {
    platform::headless::boot("shot /nonexistent-dir/x.png");
    // The exit happens in a child process, whose standard error is matched against the message.
    EXPECT_EXIT(platform::idle(), ::testing::ExitedWithCode(platform::headless::scriptErrorStatus),
                "cannot write the screenshot /nonexistent-dir/x.png");
}

}  // namespace
