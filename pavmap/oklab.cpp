#include "pavmap/oklab.h"

#include <array>
#include <cmath>

namespace pavmap {

namespace {

// sRGB's transfer function undone: the linear light of each 8-bit level.
const std::array<double, 256>& linearLevels() {
    static const std::array<double, 256> levels = [] {
        std::array<double, 256> t{};
        for (int i = 0; i < 256; ++i) {
            const double c = i / 255.0;
            t[std::size_t(i)] = c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        }
        return t;
    }();
    return levels;
}

}  // namespace

Lab oklab(std::uint8_t r8, std::uint8_t g8, std::uint8_t b8) {
    const auto& linear = linearLevels();
    const double r = linear[r8], g = linear[g8], b = linear[b8];
    // Linear sRGB to the cone responses, their cube roots, then to L, a, b.
    const double l = std::cbrt(0.4122214708 * r + 0.5363325363 * g + 0.0514459929 * b);
    const double m = std::cbrt(0.2119034982 * r + 0.6806995451 * g + 0.1073969566 * b);
    const double s = std::cbrt(0.0883024619 * r + 0.2817188376 * g + 0.6299787005 * b);
    return {float(0.2104542553 * l + 0.7936177850 * m - 0.0040720420 * s),
            float(1.9779984951 * l - 2.4285922050 * m + 0.4505937099 * s),
            float(0.0259040371 * l + 0.7827717662 * m - 0.8086757660 * s)};
}

}  // namespace pavmap
