/*
 * Builds a grid over OKLab once, then answers look-ups from it. The constructor visits the boxes
 * with L outermost and b innermost, appending each box's candidates to one shared list and its
 * offset to start_. nearest() turns a colour into a box number through cellOf, which must number
 * the boxes in that same order, and measures only that box's slice. After construction the tables
 * are only read.
 */
#include "pavmap/nearest_entry.h"

#include <algorithm>

namespace pavmap {

namespace {

// The box that holds every sRGB colour in OKLab, a little wider.
constexpr Lab gamutLow{0.0f, -0.24f, -0.32f};
constexpr Lab gamutHigh{1.0f, 0.28f, 0.21f};

float axisGap(float v, float lo, float hi) { return v < lo ? lo - v : v > hi ? v - hi : 0.0f; }
// Distance to the farther end of the interval, also when v lies outside it: v = 0.2 against 0.5 to
// 0.75 gives 0.55, where axisGap gives 0.3.
float axisFar(float v, float lo, float hi) { return std::max(v - lo, hi - v); }

}  // namespace

NearestEntry::NearestEntry(const std::array<Lab, 256>& entries) : entries_(entries) {
    low_ = gamutLow;
    high_ = gamutHigh;
    // An entry outside the fixed gamut stretches the box, so clamped() never moves an entry's own
    // colour.
    for (const Lab& e : entries_) {
        low_ = {std::min(low_.L, e.L), std::min(low_.a, e.a), std::min(low_.b, e.b)};
        high_ = {std::max(high_.L, e.L), std::max(high_.a, e.a), std::max(high_.b, e.b)};
    }
    const float size[3] = {(high_.L - low_.L) / cells, (high_.a - low_.a) / cells,
                           (high_.b - low_.b) / cells};
    scale_ = {1.0f / size[0], 1.0f / size[1], 1.0f / size[2]};

    start_.reserve(cells * cells * cells + 1);
    std::array<float, 256> nearSq{};
    for (int i = 0; i < cells; ++i)
        for (int j = 0; j < cells; ++j)
            for (int k = 0; k < cells; ++k) {
                const float lo[3] = {low_.L + i * size[0], low_.a + j * size[1], low_.b + k * size[2]};
                const float hi[3] = {lo[0] + size[0], lo[1] + size[1], lo[2] + size[2]};
                float bound = 1e30f;
                for (std::size_t e = 0; e < 256; ++e) {
                    const float v[3] = {entries_[e].L, entries_[e].a, entries_[e].b};
                    float nearest = 0, farthest = 0;
                    for (int c = 0; c < 3; ++c) {
                        const float g = axisGap(v[c], lo[c], hi[c]);
                        const float f = axisFar(v[c], lo[c], hi[c]);
                        nearest += g * g;
                        farthest += f * f;
                    }
                    nearSq[e] = nearest;
                    // The entry that sets the bound also passes the test below, so no box is left
                    // without a candidate.
                    bound = std::min(bound, farthest);
                }
                start_.push_back(std::uint32_t(candidates_.size()));
                // A margin for the rounding of floats, which only adds candidates.
                bound = bound * 1.0001f + 1e-9f;
                for (std::size_t e = 0; e < 256; ++e)
                    if (nearSq[e] <= bound) candidates_.push_back(std::uint8_t(e));
            }
    // One closing offset, so that the last box also has an end to read.
    start_.push_back(std::uint32_t(candidates_.size()));
}

Lab NearestEntry::clamped(const Lab& c) const {
    return {std::clamp(c.L, low_.L, high_.L), std::clamp(c.a, low_.a, high_.a),
            std::clamp(c.b, low_.b, high_.b)};
}

int NearestEntry::cellOf(const Lab& c) const {
    const auto axis = [](float v, float lo, float scale) {
        // A colour on the upper face computes to about 24, one past the last box, and is pulled
        // back to 23.
        return std::clamp(int((v - lo) * scale), 0, cells - 1);
    };
    return (axis(c.L, low_.L, scale_.L) * cells + axis(c.a, low_.a, scale_.a)) * cells +
           axis(c.b, low_.b, scale_.b);
}

std::uint8_t NearestEntry::nearest(const Lab& colour) const {
    const int cell = cellOf(colour);
    std::uint8_t best = 0;
    float bestSq = 1e30f;
    for (std::uint32_t at = start_[std::size_t(cell)]; at < start_[std::size_t(cell) + 1]; ++at) {
        const std::uint8_t e = candidates_[at];
        const float d = squaredDistance(colour, entries_[e]);
        // Candidates come in rising order, so the strict comparison keeps the lowest entry on a
        // tie.
        if (d < bestSq) {
            bestSq = d;
            best = e;
        }
    }
    return best;
}

}  // namespace pavmap
