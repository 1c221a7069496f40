// The perceptual colour space that --nearest matches in: OKLab, computed from
// sRGB colours. Its lightness L runs from 0 (black) to 1 (white), a from green
// to red and b from blue to yellow; a straight-line distance in it follows how
// different two colours look. Differences are reported as ΔE = 100 times that
// distance, on the scale where 1 is about the smallest difference one sees.
#pragma once

#include <cmath>
#include <cstdint>

namespace pavmap {

struct Lab {
    float L = 0, a = 0, b = 0;
};

// The OKLab of an 8-bit sRGB colour.
Lab oklab(std::uint8_t r, std::uint8_t g, std::uint8_t b);

inline float squaredDistance(const Lab& x, const Lab& y) {
    const float dL = x.L - y.L, da = x.a - y.a, db = x.b - y.b;
    return dL * dL + da * da + db * db;
}

// ΔE between two colours: 100 times their distance in OKLab.
inline float deltaE(const Lab& x, const Lab& y) { return 100.0f * std::sqrt(squaredDistance(x, y)); }

}  // namespace pavmap
