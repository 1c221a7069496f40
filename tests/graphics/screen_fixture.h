// A fresh headless machine in the graphics mode, its whole 65 536-byte window
// filled with a pattern, and checks of the window against an expected copy.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "graphics/graphics.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"

class ScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::headless::boot();
        setVideoMode(platform::modeGraphics);
        window = platform::frameBuffer();
        for (std::size_t i = 0; i < platform::windowSize; ++i)
            window[i] = static_cast<std::uint8_t>(i * 7 + (i >> 8));
        before.assign(window, window + platform::windowSize);
    }

    // The window offset of pixel (x, y), x and y counted past the edges too.
    static std::uint16_t at(unsigned x, unsigned y) {
        return static_cast<std::uint16_t>(x + 320 * y);
    }

    // Compares all 65 536 bytes, naming the first offsets that differ.
    ::testing::AssertionResult windowIs(const std::vector<std::uint8_t>& expected) const {
        std::size_t differ = 0;
        std::string where;
        for (std::size_t i = 0; i < platform::windowSize; ++i) {
            if (window[i] == expected[i]) continue;
            if (++differ <= 8)
                where += " [" + std::to_string(i) + "] is " + std::to_string(window[i]) +
                         " not " + std::to_string(expected[i]) + ";";
        }
        if (differ == 0) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << differ << " bytes differ:" << where;
    }

    std::uint8_t* window = nullptr;
    std::vector<std::uint8_t> before;
};
