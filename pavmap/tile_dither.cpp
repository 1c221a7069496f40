#include "pavmap/tile_dither.h"

#include <algorithm>
#include <cstring>

namespace pavmap {

TileDither::TileDither(PaletteMatch& match, std::uint32_t tileW, std::uint32_t columns)
    : match_(match),
      nearest_(match.nearestEntry()),
      tileW_(tileW),
      errors_(std::size_t(columns) * 2 * (tileW + 2)) {}

void TileDither::mapLine(std::uint32_t column, std::uint32_t line, const std::uint8_t* rgba,
                         std::uint8_t* out) {
    const std::size_t width = tileW_ + 2;
    Lab* lines = errors_.data() + std::size_t(column) * 2 * width;
    if (line == 0) std::fill(lines, lines + 2 * width, Lab{});
    Lab* here = lines + (line % 2) * width + 1;
    Lab* below = lines + ((line + 1) % 2) * width + 1;
    std::fill(below - 1, below - 1 + width, Lab{});

    std::uint32_t lastPixel = 0;
    Lab lastLab{};
    bool haveLast = false;
    for (std::uint32_t x = 0; x < tileW_; ++x) {
        const std::uint8_t* p = rgba + 4 * std::size_t(x);
        const std::uint32_t rgb = std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2];
        if (match_.transparent(rgb, p[3])) {
            out[x] = match_.transparentIndex();  // takes and gives no difference
            continue;
        }
        std::uint32_t pixel;
        std::memcpy(&pixel, p, 4);
        if (!haveLast || pixel != lastPixel) {
            lastLab = match_.labOf(rgb);
            lastPixel = pixel;
            haveLast = true;
        }
        const Lab& carried = here[x];
        const Lab wanted = nearest_.clamped(
            {lastLab.L + carried.L, lastLab.a + carried.a, lastLab.b + carried.b});
        const std::uint8_t entry = nearest_.nearest(wanted);
        out[x] = entry;
        match_.count(rgb, p[3], entry, lastLab);

        const Lab& got = match_.entryLab(entry);
        const Lab d{wanted.L - got.L, wanted.a - got.a, wanted.b - got.b};
        const auto spread = [&d](Lab& to, float share) {
            to.L += d.L * share;
            to.a += d.a * share;
            to.b += d.b * share;
        };
        // The places just outside the tile take their share and are never read.
        spread(here[x + 1], 7.0f / 16);
        spread(below[std::ptrdiff_t(x) - 1], 3.0f / 16);
        spread(below[x], 5.0f / 16);
        spread(below[x + 1], 1.0f / 16);
    }
}

}  // namespace pavmap
