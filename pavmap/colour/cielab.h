// The perceptual colour space that --nearest and --dither match in: CIELab
// under the D65 white, computed from 8-bit sRGB colours as the editor's window
// shows them. Its lightness L runs from 0 (black) to 100 (white), a from green
// to red and b from blue to yellow. How different two colours look is their
// CIEDE2000 difference, on the scale where 1 is about the least one sees; the
// plain straight-line distance (ΔE76) is the cheaper measure dithering uses.
#pragma once

#include <cmath>
#include <cstdint>

namespace pavmap {

struct Lab {
    float L = 0, a = 0, b = 0;
};

// Linear light: sRGB's red, green and blue with its transfer function undone,
// 0 to 1, in which the light of pixels too small to see apart adds up.
struct Linear {
    float r = 0, g = 0, b = 0;
};

Linear linearLight(std::uint8_t r, std::uint8_t g, std::uint8_t b);

// The CIELab (D65) of an 8-bit sRGB colour, and of a colour in linear light.
Lab cielab(std::uint8_t r, std::uint8_t g, std::uint8_t b);
Lab cielab(const Linear& light);

inline float squaredDistance(const Lab& x, const Lab& y) {
    const float dL = x.L - y.L, da = x.a - y.a, db = x.b - y.b;
    return dL * dL + da * da + db * db;
}

// ΔE76: the straight-line distance between two colours in CIELab.
inline float deltaE76(const Lab& x, const Lab& y) { return std::sqrt(squaredDistance(x, y)); }

// ΔE00: the CIEDE2000 difference between two colours, with the weights of
// lightness, chroma and hue all 1.
double ciede2000(const Lab& x, const Lab& y);

// How far a person would think `entry` from `colour` when choosing an entry
// for it: CIEDE2000, plus a cost for a change of hue (see cielab.cpp).
double choiceDifference(const Lab& colour, const Lab& entry);

}  // namespace pavmap
