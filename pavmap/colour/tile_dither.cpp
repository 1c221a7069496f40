#include "pavmap/colour/tile_dither.h"

#include <algorithm>
#include <cmath>

namespace pavmap {

namespace {

// The thresholds of a 4 x 4 Bayer matrix: neighbouring thresholds lie far
// apart, so that each share of a mix is spread evenly over the tile.
constexpr std::uint8_t bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

// A mix is chosen among this many entries nearest to the colour (a triangle
// among fewer), and pays
// this much of the mean distance of its entries from the colour on top of the
// distance of its mean.
constexpr int pool = 24, trianglePool = 20;
constexpr float farCost = 0.4f;

// Diffusion: the share of a pixel's error its neighbours take on, and the
// longest error a pixel is given, in ΔE76. Together they keep the error near
// the colour it came from.
constexpr float damping = 0.95f;
constexpr float longestError = 24.0f;
// Two neighbours farther apart than this are an edge.
constexpr float edgeDeltaE = 40.0f;

Lab scaled(const Lab& c, float k) { return {c.L * k, c.a * k, c.b * k}; }
Lab plus(const Lab& x, const Lab& y) { return {x.L + y.L, x.a + y.a, x.b + y.b}; }
Lab minus(const Lab& x, const Lab& y) { return {x.L - y.L, x.a - y.a, x.b - y.b}; }
float dot(const Lab& x, const Lab& y) { return x.L * y.L + x.a * y.a + x.b * y.b; }
Linear scaled(const Linear& c, float k) { return {c.r * k, c.g * k, c.b * k}; }
Linear plus(const Linear& x, const Linear& y) { return {x.r + y.r, x.g + y.g, x.b + y.b}; }
Linear minus(const Linear& x, const Linear& y) { return {x.r - y.r, x.g - y.g, x.b - y.b}; }
float dot(const Linear& x, const Linear& y) { return x.r * y.r + x.g * y.g + x.b * y.b; }

}  // namespace

TileDither::TileDither(PaletteMatch& match, std::uint32_t tileW, std::uint32_t tileH)
    : match_(match),
      tileW_(tileW),
      tileH_(tileH),
      tilePixels_(std::size_t(tileW) * tileH),
      diffusion_(match.matching() == Matching::diffusion),
      rgb_(group * tilePixels_),
      alpha_(rgb_.size()),
      lab_(rgb_.size()),
      transparent_(rgb_.size()),
      nearest_(match.nearestEntry()),
      smooth_(diffusion_ ? rgb_.size() : 0),
      errors_(diffusion_ ? group * 2 * (std::size_t(tileW) + 2) : 0),
      recent_(std::size_t(1) << recentBits) {
    for (int e = 0; e < 256; ++e) {
        const std::uint32_t rgb = match.entryRgb(std::uint8_t(e));
        entryLight_[std::size_t(e)] = linearLight(std::uint8_t(rgb >> 16), std::uint8_t(rgb >> 8), std::uint8_t(rgb));
    }
}

void TileDither::mapTiles(std::uint32_t count, const std::uint8_t* rgba, std::size_t step,
                          std::size_t stride, std::uint8_t* out) {
    for (std::uint32_t first = 0; first < count; first += group) {
        const std::uint32_t n = std::min(group, count - first);
        std::uint8_t* to = out + first * tilePixels_;
        for (std::uint32_t k = 0; k < n; ++k)
            readTile(k, rgba + (first + k) * step, stride, to + k * tilePixels_);
        if (diffusion_) diffusion(n, to);
    }
}

// For ordered dithering the tile is mapped as it is read.
void TileDither::readTile(std::size_t slot, const std::uint8_t* rgba, std::size_t stride,
                          std::uint8_t* out) {
    MatchStats done;
    const std::size_t base = slot * tilePixels_;
    for (std::uint32_t y = 0; y < tileH_; ++y) {
        const std::uint8_t* line = rgba + y * stride;
        for (std::uint32_t x = 0; x < tileW_; ++x) {
            const std::uint8_t* p = line + 4 * std::size_t(x);
            const std::size_t at = std::size_t(y) * tileW_ + x, i = base + at;
            const std::uint32_t rgb = std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2];
            rgb_[i] = rgb;
            alpha_[i] = p[3];
            transparent_[i] = match_.transparent(rgb, p[3]);
            if (!transparent_[i]) {
                Recent& recent = recent_[(rgb * 2654435761u) >> (32 - recentBits)];
                if (recent.rgb != rgb + 1) recent = fresh(rgb, match_.labOf(rgb));
                lab_[i] = recent.lab;
                if (diffusion_) continue;
                out[at] = mixOf(recent).byThreshold[bayer[y % 4][x % 4]];
            } else {
                out[at] = match_.transparentIndex();
            }
            if (!diffusion_) count(i, out[at], done);
        }
    }
    match_.add(done);
}

void TileDither::count(std::size_t i, std::uint8_t entry, MatchStats& done) const {
    match_.countPartial(alpha_[i], done);
    if (transparent_[i] || match_.entryRgb(entry) == rgb_[i]) return;
    if (match_.measuresDifferences())
        done.addMoved(ciede2000(lab_[i], match_.entryLab(entry)));
    else
        ++done.moved;
}

// Every single entry, pair and triangle of the pool is tried, each with the
// weights that bring its mean light nearest to the colour's (a pair's point
// on its line, a triangle's inside it; a point outside a triangle is nearer
// one of its sides, tried as a pair), and judged by the CIELab of that mean:
// the eye adds up the light of pixels too small to see apart, so a mix
// matched in CIELab's own mean comes out too dark. The pool is the entry
// --nearest gives the colour (so that no mix chosen scores worse than it) and
// the entries nearest to the colour. The weights are then rounded to
// sixteenths, the largest remainders rounded up.
TileDither::Mix TileDither::makeMix(const Lab& colour, std::uint32_t rgb, std::uint8_t chosen) const {
    std::array<std::uint8_t, pool> near{};
    std::array<float, pool> nearDistance{};
    std::array<float, 256> sq{};
    for (int e = 0; e < 256; ++e) sq[std::size_t(e)] = squaredDistance(colour, match_.entryLab(std::uint8_t(e)));
    std::array<std::uint8_t, 256> order{};
    for (int e = 0; e < 256; ++e) order[std::size_t(e)] = std::uint8_t(e);
    std::partial_sort(order.begin(), order.begin() + pool, order.end(), [&sq](std::uint8_t a, std::uint8_t b) {
        return sq[a] < sq[b] || (sq[a] == sq[b] && a < b);
    });
    // Entries of one colour once, the lowest; --nearest's first.
    int n = 0;
    const auto take = [&](std::uint8_t e) {
        for (int j = 0; j < n; ++j)
            if (match_.entryRgb(near[std::size_t(j)]) == match_.entryRgb(e)) return;
        near[std::size_t(n)] = e;
        nearDistance[std::size_t(n++)] = std::sqrt(sq[e]);
    };
    take(chosen);
    for (int k = 0; k < pool && n < pool; ++k) take(order[std::size_t(k)]);

    std::array<Linear, pool> light{};
    for (int k = 0; k < n; ++k) light[std::size_t(k)] = entryLight_[near[std::size_t(k)]];
    const Linear want = linearLight(std::uint8_t(rgb >> 16), std::uint8_t(rgb >> 8), std::uint8_t(rgb));
    float best = nearDistance[0] * (1 + farCost);
    std::array<int, mixed> picked{0, 0, 0};
    std::array<float, mixed> weights{1, 0, 0};
    int size = 1;
    const auto judged = [&](const Linear& mean, float far) {
        return deltaE76(colour, cielab(mean)) + farCost * far;
    };
    // In the search, the cost of far entries alone, when it is already no
    // better than the best, spares the CIELab of the mean.
    const auto score = [&](const Linear& mean, float far) {
        const float cost = farCost * far;
        return cost >= best ? cost : judged(mean, far);
    };
    for (int a = 0; a < n; ++a)
        for (int b = a + 1; b < n; ++b) {
            const Linear& A = light[std::size_t(a)];
            const Linear ab = minus(light[std::size_t(b)], A), r = minus(want, A);
            const float uu = dot(ab, ab), ru = dot(r, ab);
            if (uu == 0) continue;
            const float t = std::clamp(ru / uu, 0.0f, 1.0f);
            const float pair = score(plus(A, scaled(ab, t)), (1 - t) * nearDistance[std::size_t(a)] + t * nearDistance[std::size_t(b)]);
            if (pair < best) {
                best = pair;
                size = 2;
                picked = {a, b, 0};
                weights = {1 - t, t, 0};
            }
            // Triangles of the nearest only: their third entry has to lie
            // beyond the colour from the first two, which far entries rarely
            // do closely enough to pay for being far.
            for (int c = b + 1; c < std::min(n, trianglePool); ++c) {
                const Linear ac = minus(light[std::size_t(c)], A);
                const float uv = dot(ab, ac), vv = dot(ac, ac), rv = dot(r, ac);
                const float det = uu * vv - uv * uv;
                if (std::abs(det) < 1e-12f) continue;
                const float u = (ru * vv - rv * uv) / det, v = (rv * uu - ru * uv) / det;
                if (u < 0 || v < 0 || u + v > 1) continue;
                const float triangle =
                    score(plus(A, plus(scaled(ab, u), scaled(ac, v))),
                          (1 - u - v) * nearDistance[std::size_t(a)] + u * nearDistance[std::size_t(b)] + v * nearDistance[std::size_t(c)]);
                if (triangle < best) {
                    best = triangle;
                    size = 3;
                    picked = {a, b, c};
                    weights = {1 - u - v, u, v};
                }
            }
        }

    std::array<int, mixed> shares{};
    int given = 0;
    for (int k = 0; k < size; ++k) given += shares[std::size_t(k)] = int(weights[std::size_t(k)] * sixteenths);
    while (given < sixteenths) {
        int most = 0;
        for (int k = 1; k < size; ++k)
            if (weights[std::size_t(k)] * sixteenths - shares[std::size_t(k)] >
                weights[std::size_t(most)] * sixteenths - shares[std::size_t(most)])
                most = k;
        ++shares[std::size_t(most)];
        ++given;
    }
    // Rounding moves the mean; a sixteenth handed from one entry to another
    // may bring it back nearer, and is kept while it does.
    const auto rounded = [&](const std::array<int, mixed>& s) {
        Linear mean;
        float far = 0;
        for (int k = 0; k < size; ++k) {
            const float w = float(s[std::size_t(k)]) / sixteenths;
            mean = plus(mean, scaled(light[std::size_t(picked[std::size_t(k)])], w));
            far += w * nearDistance[std::size_t(picked[std::size_t(k)])];
        }
        return judged(mean, far);
    };
    for (float now = rounded(shares), was = now + 1; now < was;) {
        was = now;
        for (int from = 0; from < size; ++from)
            for (int to = 0; to < size; ++to) {
                if (from == to || shares[std::size_t(from)] == 0) continue;
                std::array<int, mixed> moved = shares;
                --moved[std::size_t(from)];
                ++moved[std::size_t(to)];
                if (const float m = rounded(moved); m < now) {
                    now = m;
                    shares = moved;
                }
            }
    }
    Mix mix;
    // The thresholds in order, darkest entry first.
    int at = 0;
    for (int k = 0; k < size; ++k)
        for (int s = 0; s < shares[std::size_t(k)]; ++s)
            mix.byThreshold[std::size_t(at++)] = near[std::size_t(picked[std::size_t(k)])];
    std::stable_sort(mix.byThreshold.begin(), mix.byThreshold.end(), [this](std::uint8_t a, std::uint8_t b) {
        return match_.entryLab(a).L < match_.entryLab(b).L;
    });
    return mix;
}

TileDither::Recent TileDither::fresh(std::uint32_t rgb, const Lab& lab) {
    Recent recent;
    recent.rgb = rgb + 1;
    recent.lab = lab;
    return recent;
}

TileDither::Recent& TileDither::recentOf(std::size_t i) {
    const std::uint32_t rgb = rgb_[i];
    Recent& recent = recent_[(rgb * 2654435761u) >> (32 - recentBits)];
    if (recent.rgb != rgb + 1) recent = fresh(rgb, lab_[i]);
    return recent;
}

const TileDither::Mix& TileDither::mixOf(Recent& recent) {
    if (!recent.hasMix) {
        if (recent.chosen < 0) recent.chosen = match_.chosenEntry(recent.rgb - 1);
        recent.mix = makeMix(recent.lab, recent.rgb - 1, std::uint8_t(recent.chosen));
        recent.hasMix = true;
    }
    return recent.mix;
}

// Flat: the neighbours left, right, above and below in the tile all of the
// pixel's own colour. An edge: one of them transparent or farther than
// edgeDeltaE.
TileDither::Place TileDither::placeOf(std::size_t slot, std::uint32_t x, std::uint32_t y) const {
    const std::size_t i = slot * tilePixels_ + std::size_t(y) * tileW_ + x;
    // Without branches: which neighbour differs is hard to foretell. A
    // neighbour outside the tile stands for the pixel itself.
    const std::size_t neighbours[4] = {x > 0 ? i - 1 : i, x + 1 < tileW_ ? i + 1 : i,
                                       y > 0 ? i - tileW_ : i, y + 1 < tileH_ ? i + tileW_ : i};
    bool flat = true, edge = false;
    for (const std::size_t n : neighbours) {
        const bool same = rgb_[n] == rgb_[i];
        flat &= same;
        edge |= transparent_[n] || squaredDistance(lab_[n], lab_[i]) > edgeDeltaE * edgeDeltaE;
    }
    return edge ? Place::edge : flat ? Place::flat : Place::smooth;
}

void TileDither::diffusion(std::uint32_t count, std::uint8_t* out) {
    // First what does not wait on the error: where each pixel stands, and the
    // entry of those that take no error.
    for (std::uint32_t k = 0; k < count; ++k)
        for (std::uint32_t y = 0; y < tileH_; ++y)
            for (std::uint32_t x = 0; x < tileW_; ++x) {
                const std::size_t i = k * tilePixels_ + std::size_t(y) * tileW_ + x;
                smooth_[i] = false;
                if (transparent_[i]) continue;  // mapped as it was read; takes and gives no error
                if (placeOf(k, x, y) == Place::smooth) {
                    smooth_[i] = true;
                    continue;
                }
                Recent& recent = recentOf(i);
                if (recent.chosen < 0) recent.chosen = match_.chosenEntry(rgb_[i]);
                out[i] = std::uint8_t(recent.chosen);
            }

    const std::size_t width = tileW_ + 2;
    std::fill(errors_.begin(), errors_.end(), Lab{});
    for (std::uint32_t y = 0; y < tileH_; ++y) {
        const bool rightward = y % 2 == 0;
        const int step = rightward ? 1 : -1;
        for (std::uint32_t x0 = 0; x0 < tileW_; ++x0)
            for (std::uint32_t k = 0; k < count; ++k) {
                Lab* here = errors_.data() + (2 * k + y % 2) * width + 1;
                Lab* below = errors_.data() + (2 * k + (y + 1) % 2) * width + 1;
                const std::uint32_t x = rightward ? x0 : tileW_ - 1 - x0;
                const std::size_t i = k * tilePixels_ + std::size_t(y) * tileW_ + x;
                if (x0 == 0) std::fill(below - 1, below - 1 + width, Lab{});
                if (!smooth_[i]) continue;
                Lab carried = here[x];
                const float lengthSq = dot(carried, carried);
                if (lengthSq > longestError * longestError)
                    carried = scaled(carried, longestError / std::sqrt(lengthSq));
                const Lab wanted = nearest_.clamped(plus(lab_[i], carried));
                const std::uint8_t e = nearest_.nearest(wanted);
                out[i] = e;
                const Lab d = scaled(minus(wanted, match_.entryLab(e)), damping / 16);
                const auto spread = [&d](Lab& to, float share) { to = plus(to, scaled(d, share)); };
                // The places just outside the tile take their share and are never read.
                spread(here[std::ptrdiff_t(x) + step], 7);
                spread(below[std::ptrdiff_t(x) - step], 3);
                spread(below[x], 5);
                spread(below[std::ptrdiff_t(x) + step], 1);
            }
    }

    MatchStats done;
    for (std::size_t i = 0; i < count * tilePixels_; ++i) this->count(i, out[i], done);
    match_.add(done);
}

}  // namespace pavmap
