#include "pavmap/colour/nearest_entry.h"

#include <algorithm>

namespace pavmap {

namespace {

// The box that holds every sRGB colour in CIELab, a little wider.
constexpr Lab gamutLow{0.0f, -90.0f, -110.0f};
constexpr Lab gamutHigh{100.0f, 100.0f, 97.0f};

float axisGap(float v, float lo, float hi) { return v < lo ? lo - v : v > hi ? v - hi : 0.0f; }
float axisFar(float v, float lo, float hi) { return std::max(v - lo, hi - v); }

}  // namespace

NearestEntry::NearestEntry(const std::array<Lab, 256>& entries)
    : entries_(entries),
      boxes_(std::size_t(cellsL) * cellsA * cellsB, unknown) {
    low_ = gamutLow;
    high_ = gamutHigh;
    for (const Lab& e : entries_) {
        low_ = {std::min(low_.L, e.L), std::min(low_.a, e.a), std::min(low_.b, e.b)};
        high_ = {std::max(high_.L, e.L), std::max(high_.a, e.a), std::max(high_.b, e.b)};
    }
    // Boxes a little longer than the box around the entries needs, so that
    // no point of it gives a box past the last and cellOf() need not clamp.
    const float longer = 1.001f;
    size_ = {(high_.L - low_.L) / cellsL * longer, (high_.a - low_.a) / cellsA * longer,
             (high_.b - low_.b) / cellsB * longer};
    scale_ = {1.0f / size_.L, 1.0f / size_.a, 1.0f / size_.b};
}

std::uint32_t NearestEntry::findCandidates(std::size_t cell) {
    const std::size_t i = cell / (cellsA * cellsB), j = cell / cellsB % cellsA, k = cell % cellsB;
    const float lo[3] = {low_.L + i * size_.L, low_.a + j * size_.a, low_.b + k * size_.b};
    const float hi[3] = {lo[0] + size_.L, lo[1] + size_.a, lo[2] + size_.b};
    std::array<float, 256> nearSq{};
    float bound = 3.4e38f;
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
        bound = std::min(bound, farthest);
    }
    // A margin for the rounding of floats, which only adds candidates.
    bound = bound * 1.0001f + 1e-9f;
    const std::size_t first = candidates_.size();
    for (std::size_t e = 0; e < 256; ++e)
        if (nearSq[e] <= bound) candidates_.push_back(std::uint8_t(e));
    while ((candidates_.size() - first) % 4) candidates_.push_back(candidates_.back());
    boxes_[cell] = std::uint32_t(first) << 8 | std::uint32_t(candidates_.size() - first - 1);
    return boxes_[cell];
}

}  // namespace pavmap
