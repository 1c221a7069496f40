// The screen tests' machine: a fresh headless machine in the graphics mode with
// a patterned window, and the pictures and checks that the graphics, mouse,
// control, dialog and editor tests share. A picture is a copy of the whole
// 65 536-byte window, unshown memory included.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/graphics.h"
#include "graphics/text.h"
#include "mouse/mouse_driver.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"

namespace test_support {

using Picture = std::vector<std::uint8_t>;

// The window offset of pixel (x, y), x and y counted past the edges too: the
// 16-bit arithmetic of the drawing code.
inline std::uint16_t offset(unsigned x, unsigned y) { return std::uint16_t(x + 320 * y); }
// Pixel (x, y) of the live window.
inline std::uint8_t& at(unsigned x, unsigned y) { return platform::frameBuffer()[offset(x, y)]; }

// Every byte of the window gets a value from its offset, never one of the
// sixteen colours the editor draws with, so that a rectangle put back in the
// wrong place, or not at all, shows.
inline void fillPattern() {
    std::uint8_t* window = platform::frameBuffer();
    for (std::size_t i = 0; i < platform::windowSize; ++i)
        window[i] = static_cast<std::uint8_t>((i * 7 + i / 320 * 13) % 240 + 16);
}

inline Picture window() {
    const std::uint8_t* w = platform::frameBuffer();
    return {w, w + platform::windowSize};
}

// Equal pictures, or where the first difference lies and how many bytes differ.
inline ::testing::AssertionResult samePicture(const Picture& actual, const Picture& expected) {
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
           << count << " bytes differ, the first at [" << first << "] (" << first % 320 << ", "
           << first / 320 << "): " << int(actual[first]) << " instead of "
           << int(expected[first]);
}

// Paints a w x h rectangle of `p` in `colour`.
inline void fill(Picture& p, unsigned x, unsigned y, unsigned w, unsigned h, std::uint8_t colour) {
    for (unsigned r = 0; r < h; ++r)
        for (unsigned c = 0; c < w; ++c) p[offset(x + c, y + r)] = colour;
}

// Whether pixel (c, r) of glyph `ch` is set in `font`.
inline bool glyphBit(std::uint8_t ch, unsigned r, unsigned c,
                     const std::uint8_t* font = builtinFont) {
    return font[8 * ch + r] & (0x80 >> c);
}

// Sets the pixels of glyph `ch` at (x, y) of `p` to `colour`, as drawChar does.
inline void glyph(Picture& p, unsigned x, unsigned y, std::uint8_t ch, std::uint8_t colour,
                  const std::uint8_t* font = builtinFont) {
    for (unsigned r = 0; r < 8; ++r)
        for (unsigned c = 0; c < 8; ++c)
            if (glyphBit(ch, r, c, font)) p[offset(x + c, y + r)] = colour;
}

// The screen shows `text` at (x, y) in the editor's font: set bits in `ink`,
// the others in `paper`.
inline ::testing::AssertionResult showsText(unsigned x, unsigned y, std::string_view text,
                                            std::uint8_t ink, std::uint8_t paper) {
    for (std::size_t i = 0; i < text.size(); ++i)
        for (unsigned r = 0; r < 8; ++r)
            for (unsigned c = 0; c < 8; ++c) {
                const unsigned px = x + 8 * unsigned(i) + c;
                const bool set = glyphBit(std::uint8_t(text[i]), r, c);
                if (platform::headless::pixel(px, y + r) != (set ? ink : paper))
                    return ::testing::AssertionFailure()
                           << "\"" << text << "\": character " << i << " wrong at (" << px
                           << ", " << y + r << ")";
            }
    return ::testing::AssertionSuccess();
}

// Every pixel of the rectangle on the screen has the colour.
inline ::testing::AssertionResult filled(unsigned x, unsigned y, unsigned w, unsigned h,
                                         std::uint8_t colour) {
    for (unsigned r = y; r < y + h; ++r)
        for (unsigned c = x; c < x + w; ++c)
            if (platform::headless::pixel(c, r) != colour)
                return ::testing::AssertionFailure() << "pixel (" << c << ", " << r << ") is "
                                                     << int(platform::headless::pixel(c, r))
                                                     << " instead of " << int(colour);
    return ::testing::AssertionSuccess();
}

inline void noCursor() {}

// Boots the machine with `script` (settings such as farmem), enters 13h,
// selects the editor's font and paints the pattern. The mouse is reset, with a
// hook that draws nothing, and its event routine installed.
inline void startScreen(std::string_view script = {}) {
    platform::headless::boot(script);
    setVideoMode(platform::modeGraphics);
    fontPointer = builtinFont;
    mouseReset();
    setCursorHook(noCursor);
    fillPattern();
    mouseInstallHandler();
}

// Queues script lines and turns through idle until all are delivered.
inline void deliver(std::string_view lines) {
    platform::headless::queue(lines);
    while (platform::headless::pending() > 0) platform::idle();
}

// A fixture over startScreen(), with the picture as it stood after it.
class ScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        startScreen();
        before = window();
    }
    // The live window is `expected`.
    static ::testing::AssertionResult windowIs(const Picture& expected) {
        return samePicture(window(), expected);
    }

    std::uint8_t* const frame = platform::frameBuffer();
    Picture before;
};

}  // namespace test_support
