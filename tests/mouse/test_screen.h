// A fresh headless machine in graphics mode with a patterned screen, and the
// helpers the mouse, control and dialog tests share to drive it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>
#include <vector>

#include "graphics/graphics.h"
#include "graphics/text.h"
#include "mouse/mouse_driver.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"

namespace test_screen {

// Every pixel of the window gets a value from its offset, so that a rectangle
// put back in the wrong place, or not at all, shows.
inline void fillPattern() {
    std::uint8_t* window = platform::frameBuffer();
    for (std::size_t i = 0; i < platform::windowSize; ++i)
        window[i] = static_cast<std::uint8_t>((i * 7 + i / 320 * 13) % 240 + 16);
}

inline void noCursor() {}

// Boots the machine with `script` (settings such as farmem), enters 13h,
// selects the editor's font and paints the pattern. The mouse is reset, with a
// hook that draws nothing (also when tests share a process), and its event
// routine installed.
inline void start(std::string_view script = {}) {
    platform::headless::boot(script);
    setVideoMode(0x13);
    fontPointer = builtinFont;
    mouseReset();
    setCursorHook(noCursor);
    fillPattern();
    mouseInstallHandler();
}

// The whole 65 536-byte window, unshown memory included.
inline std::vector<std::uint8_t> window() {
    const std::uint8_t* w = platform::frameBuffer();
    return {w, w + platform::windowSize};
}

// Equal windows, or where the first difference lies and how many bytes differ.
inline ::testing::AssertionResult samePicture(const std::vector<std::uint8_t>& actual,
                                              const std::vector<std::uint8_t>& expected) {
    if (actual.size() != expected.size())
        return ::testing::AssertionFailure()
               << "sizes differ: " << actual.size() << " vs " << expected.size();
    std::size_t count = 0, first = 0;
    for (std::size_t i = actual.size(); i-- > 0;)
        if (actual[i] != expected[i]) {
            ++count;
            first = i;
        }
    if (count == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << count << " bytes differ, the first at (" << first % 320 << ", " << first / 320
           << "): " << int(actual[first]) << " instead of " << int(expected[first]);
}

// Paints a w x h rectangle of `p` in `colour`.
inline void fill(std::vector<std::uint8_t>& p, unsigned x, unsigned y, unsigned w, unsigned h,
                 std::uint8_t colour) {
    for (unsigned r = 0; r < h; ++r)
        for (unsigned c = 0; c < w; ++c) p[x + c + 320 * (y + r)] = colour;
}

// Sets the pixels of glyph `ch` of the editor's font at (x, y) of `p` to `colour`.
inline void glyph(std::vector<std::uint8_t>& p, unsigned x, unsigned y, std::uint8_t ch,
                  std::uint8_t colour) {
    for (unsigned r = 0; r < 8; ++r)
        for (unsigned c = 0; c < 8; ++c)
            if (builtinFont[8 * ch + r] & (0x80 >> c)) p[x + c + 320 * (y + r)] = colour;
}

inline std::uint8_t& at(unsigned x, unsigned y) { return platform::frameBuffer()[x + 320 * y]; }

// Queues script lines and turns through idle until all are delivered.
inline void deliver(std::string_view lines) {
    platform::headless::queue(lines);
    while (platform::headless::pending() > 0) platform::idle();
}

}  // namespace test_screen
