#include "pavmap/tile_dither.h"

#include <algorithm>
#include <cstring>

namespace pavmap {

TileDither::TileDither(PaletteMatch& match, std::uint32_t tileW, std::uint32_t columns)
    : match_(match),
      nearest_(match.nearestEntry()),
      tileW_(tileW),
      errors_(std::size_t(columns) * 2 * (tileW + 2)),
      recent_(std::size_t(1) << recentBits, RecentLab{0, {}}) {}

void TileDither::mapLine(std::uint32_t column, std::uint32_t line, const std::uint8_t* rgba,
                         std::uint8_t* out) {
    // One spare place at either end lets x - 1 and x + 1 be written without a test at the tile's
    // edges.
    const std::size_t width = tileW_ + 2;
    Lab* lines = errors_.data() + std::size_t(column) * 2 * width;
    if (line == 0) std::fill(lines, lines + 2 * width, Lab{});
    Lab* here = lines + (line % 2) * width + 1;
    Lab* below = lines + ((line + 1) % 2) * width + 1;
    // The two lines swap roles, so this one still holds the differences the line above used.
    std::fill(below - 1, below - 1 + width, Lab{});

    // What the line did, added to the match's figures once at its end.
    std::uint32_t moved = 0, partialAlpha = 0;
    float sumDeltaE = 0, largestDeltaE = 0;
    const bool differences = match_.measuresDifferences();
    for (std::uint32_t x = 0; x < tileW_; ++x) {
        const std::uint8_t* p = rgba + 4 * std::size_t(x);
        const std::uint32_t rgb = std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2];
        if (match_.transparent(rgb, p[3])) {
            out[x] = match_.transparentIndex();  // takes and gives no difference
            continue;
        }
        // A small cache of Lab values, one colour to a slot. The key is rgb + 1, so 0 marks an
        // empty slot and black is kept as 1.
        RecentLab& recent = recent_[(rgb * 2654435761u) >> (32 - recentBits)];
        if (recent.rgb != rgb + 1) recent = {rgb + 1, match_.labOf(rgb)};
        const Lab& own = recent.lab;
        const Lab& carried = here[x];
        const Lab wanted =
            nearest_.clamped({own.L + carried.L, own.a + carried.a, own.b + carried.b});
        const std::uint8_t entry = nearest_.nearest(wanted);
        out[x] = entry;
        const Lab& got = match_.entryLab(entry);
        partialAlpha += p[3] != 255;
        if (match_.entryRgb(entry) != rgb) {
            const float difference = differences ? deltaE76(own, got) : 0.0f;
            ++moved;
            sumDeltaE += difference;
            largestDeltaE = std::max(largestDeltaE, difference);
        }

        // Taken from the clamped colour, so what clamping cut off is not carried further. The
        // shares add up to 16 / 16.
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
    MatchStats done;
    done.moved = moved;
    done.partialAlpha = partialAlpha;
    done.sumDeltaE = sumDeltaE;
    done.largestDeltaE = largestDeltaE;
    match_.add(done);
}

}  // namespace pavmap
