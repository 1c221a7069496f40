#include "pavmap/colour/tile_dither.h"

#include <algorithm>
#include <cstring>

namespace pavmap {

TileDither::TileDither(PaletteMatch& match, std::uint32_t tileW, std::uint32_t columns)
    : match_(match),
      nearest_(match.nearestEntry()),
      tileW_(tileW),
      errors_(std::size_t(columns) * 2 * (tileW + 2)),
      recent_(std::size_t(1) << recentBits, RecentLab{0, {}}) {}

void TileDither::mapLine(std::uint32_t count, std::uint32_t line, const std::uint8_t* rgba,
                         std::uint8_t* out, std::size_t step) {
    MatchStats done;
    std::uint32_t k = 0;
    for (; k + 4 <= count; k += 4) mapTiles<4>(k, line, rgba + 4 * k * step, out + k * step, step, done);
    for (; k < count; ++k) mapTiles<1>(k, line, rgba + 4 * k * step, out + k * step, step, done);
    match_.add(done);
}

template <int Tiles>
void TileDither::mapTiles(std::uint32_t column, std::uint32_t line, const std::uint8_t* rgba,
                          std::uint8_t* out, std::size_t step, MatchStats& done) {
    const std::size_t width = tileW_ + 2;
    Lab* here[Tiles];
    Lab* below[Tiles];
    // The difference carried on to the next pixel of each tile, kept apart
    // from `here` so that it need not go through memory between two pixels.
    Lab next[Tiles];
    for (int k = 0; k < Tiles; ++k) {
        Lab* lines = errors_.data() + std::size_t(column + k) * 2 * width;
        if (line == 0) std::fill(lines, lines + 2 * width, Lab{});
        here[k] = lines + (line % 2) * width + 1;
        below[k] = lines + ((line + 1) % 2) * width + 1;
        std::fill(below[k] - 1, below[k] - 1 + width, Lab{});
        next[k] = here[k][0];
    }

    const bool differences = match_.measuresDifferences();
    for (std::uint32_t x = 0; x < tileW_; ++x) {
        for (int k = 0; k < Tiles; ++k) {
            const std::uint8_t* p = rgba + 4 * (k * step + x);
            const Lab carried = next[k];
            next[k] = here[k][x + 1];
            const std::uint32_t rgb = std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2];
            if (match_.transparent(rgb, p[3])) {
                out[k * step + x] = match_.transparentIndex();  // takes and gives no difference
                continue;
            }
            RecentLab& recent = recent_[(rgb * 2654435761u) >> (32 - recentBits)];
            if (recent.rgb != rgb + 1) recent = {rgb + 1, match_.labOf(rgb)};
            const Lab own = recent.lab;
            const Lab wanted =
                nearest_.clamped({own.L + carried.L, own.a + carried.a, own.b + carried.b});
            const std::uint8_t entry = nearest_.nearest(wanted);
            out[k * step + x] = entry;
            const Lab& got = match_.entryLab(entry);
            done.partialAlpha += p[3] != 255;
            if (match_.entryRgb(entry) != rgb) {
                const float difference = differences ? deltaE76(own, got) : 0.0f;
                ++done.moved;
                done.sumDeltaE += difference;
                done.largestDeltaE = std::max(done.largestDeltaE, double(difference));
            }

            const Lab d{wanted.L - got.L, wanted.a - got.a, wanted.b - got.b};
            const auto spread = [&d](Lab& to, float share) {
                to.L += d.L * share;
                to.a += d.a * share;
                to.b += d.b * share;
            };
            // The places just outside the tile take their share and are never read.
            spread(next[k], 7.0f / 16);
            spread(below[k][std::ptrdiff_t(x) - 1], 3.0f / 16);
            spread(below[k][x], 5.0f / 16);
            spread(below[k][x + 1], 1.0f / 16);
        }
    }
}

}  // namespace pavmap
