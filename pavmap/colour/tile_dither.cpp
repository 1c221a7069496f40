#include "pavmap/colour/tile_dither.h"

#include <algorithm>
#include <cmath>

namespace pavmap {

namespace {

// The thresholds of a 4 x 4 Bayer matrix: neighbouring thresholds lie far
// apart, so that each share of a mix is spread evenly over the tile.
constexpr std::uint8_t bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

// A mix is chosen among this many entries nearest to the colour (a triangle
// among fewer). It is close when its mean lies within closeEnough of the
// colour: a flat colour's pattern then keeps that colour within a ΔE of 2
// however another CIELab of it is worked out (Little CMS's D50 differs from
// ours by up to about 0.1). Where no mix is close, a mix pays this much of
// the mean distance of its entries on top of the distance of its mean.
constexpr int pool = 24, trianglePool = 20;
constexpr float closeEnough = 1.9f;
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
      places_(diffusion_ ? rgb_.size() : 0),
      pairs_(diffusion_ ? tilePixels_ : 0),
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
                Recent& recent = recentOf(rgb, nullptr);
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

// Every pair and triangle of the pool is tried, from the weights that bring
// its mean light nearest to the colour's (a pair's point on its line, a
// triangle's inside it; a point outside a triangle is nearer one of its
// sides, tried as a pair), rounded to sixteenths. The eye adds up the light
// of pixels too small to see apart, so a mix is judged by the CIELab of its
// mean light: close when that lies within closeEnough of the colour. Seen
// from nearer, a mix shows its entries: its calm is how far they lie from
// the colour, share by share, which is what a pattern adds to a flat area.
// A close mix hands sixteenths from entry to entry for as long as it grows
// calmer and stays close, and the calmest close mix wins; where none is
// close, the nearest mean, with a cost for far entries. The pool is the
// entry --nearest gives the colour (so that no mix chosen is worse than it)
// and the entries nearest to the colour. Distances are CIEDE2000, the
// measure the figures of -v and a person's eye agree on.
TileDither::Mix TileDither::makeMix(const Lab& colour, std::uint32_t rgb, std::uint8_t chosen) const {
    std::array<float, 256> distance{};
    for (int e = 0; e < 256; ++e) distance[std::size_t(e)] = float(ciede2000(colour, match_.entryLab(std::uint8_t(e))));
    std::array<std::uint8_t, 256> order{};
    for (int e = 0; e < 256; ++e) order[std::size_t(e)] = std::uint8_t(e);
    std::partial_sort(order.begin(), order.begin() + pool, order.end(), [&distance](std::uint8_t a, std::uint8_t b) {
        return distance[a] < distance[b] || (distance[a] == distance[b] && a < b);
    });
    // Entries of one colour once, the lowest; --nearest's first.
    std::array<std::uint8_t, pool> near{};
    std::array<float, pool> nearDistance{};
    std::array<Linear, pool> light{};
    int n = 0;
    const auto take = [&](std::uint8_t e) {
        for (int j = 0; j < n; ++j)
            if (match_.entryRgb(near[std::size_t(j)]) == match_.entryRgb(e)) return;
        near[std::size_t(n)] = e;
        light[std::size_t(n)] = entryLight_[e];
        nearDistance[std::size_t(n++)] = distance[e];
    };
    take(chosen);
    for (int k = 0; k < pool && n < pool; ++k) take(order[std::size_t(k)]);

    // A mix: `size` entries of the pool and their shares in sixteenths.
    struct Candidate {
        int size = 1;
        std::array<int, mixed> at{0, 0, 0};
        std::array<int, mixed> shares{sixteenths, 0, 0};
        float error = 0, calm = 0;
        bool close() const { return error <= closeEnough; }
        bool beats(const Candidate& o) const {
            if (close() != o.close()) return close();
            return close() ? calm < o.calm : error + farCost * calm < o.error + farCost * o.calm;
        }
    };
    const auto judge = [&](Candidate& m) {
        Linear mean;
        m.calm = 0;
        for (int k = 0; k < m.size; ++k) {
            const float w = float(m.shares[std::size_t(k)]) / sixteenths;
            mean = plus(mean, scaled(light[std::size_t(m.at[std::size_t(k)])], w));
            m.calm += w * nearDistance[std::size_t(m.at[std::size_t(k)])];
        }
        m.error = float(ciede2000(colour, cielab(mean)));
    };
    // A sixteenth handed from one entry to another, kept while the mix beats
    // what it was.
    const auto mend = [&](Candidate& m) {
        for (bool better = true; better;) {
            better = false;
            for (int from = 0; from < m.size; ++from)
                for (int to = 0; to < m.size; ++to) {
                    if (from == to || m.shares[std::size_t(from)] == 0) continue;
                    // A close mix only grows calmer toward a nearer entry.
                    if (m.close() && nearDistance[std::size_t(m.at[std::size_t(to)])] >=
                                         nearDistance[std::size_t(m.at[std::size_t(from)])])
                        continue;
                    Candidate moved = m;
                    --moved.shares[std::size_t(from)];
                    ++moved.shares[std::size_t(to)];
                    judge(moved);
                    if (moved.beats(m)) {
                        m = moved;
                        better = true;
                    }
                }
        }
    };
    Candidate best;
    best.error = best.calm = nearDistance[0];
    const auto consider = [&](int size, const std::array<int, mixed>& at, const std::array<float, mixed>& weights) {
        Candidate m;
        m.size = size;
        m.at = at;
        // The largest remainders rounded up.
        int given = 0;
        float calmest = 1e9f;
        for (int k = 0; k < size; ++k) {
            given += m.shares[std::size_t(k)] = int(weights[std::size_t(k)] * sixteenths);
            calmest = std::min(calmest, nearDistance[std::size_t(at[std::size_t(k)])]);
        }
        // Once a mix is close, one whose calmest entry is no calmer than it
        // cannot beat it.
        if (best.close() && calmest >= best.calm) return;
        for (; given < sixteenths; ++given) {
            int most = 0;
            for (int k = 1; k < size; ++k)
                if (weights[std::size_t(k)] * sixteenths - float(m.shares[std::size_t(k)]) >
                    weights[std::size_t(most)] * sixteenths - float(m.shares[std::size_t(most)]))
                    most = k;
            ++m.shares[std::size_t(most)];
        }
        judge(m);
        if (m.close()) mend(m);
        if (m.beats(best)) best = m;
    };
    const Linear want = linearLight(std::uint8_t(rgb >> 16), std::uint8_t(rgb >> 8), std::uint8_t(rgb));
    for (int a = 0; a < n; ++a)
        for (int b = a + 1; b < n; ++b) {
            const Linear& A = light[std::size_t(a)];
            const Linear ab = minus(light[std::size_t(b)], A), r = minus(want, A);
            const float uu = dot(ab, ab), ru = dot(r, ab);
            if (uu == 0) continue;
            const float t = std::clamp(ru / uu, 0.0f, 1.0f);
            consider(2, {a, b, 0}, {1 - t, t, 0});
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
                consider(3, {a, b, c}, {1 - u - v, u, v});
            }
        }
    if (!best.close()) mend(best);

    Mix mix;
    // The thresholds in order, darkest entry first.
    int at = 0;
    for (int k = 0; k < best.size; ++k)
        for (int s = 0; s < best.shares[std::size_t(k)]; ++s)
            mix.byThreshold[std::size_t(at++)] = near[std::size_t(best.at[std::size_t(k)])];
    std::stable_sort(mix.byThreshold.begin(), mix.byThreshold.end(), [this](std::uint8_t a, std::uint8_t b) {
        return match_.entryLab(a).L < match_.entryLab(b).L;
    });
    return mix;
}

// Two places for each colour, the one used last first: a colour found in
// the second swaps places with the first, and a colour not found takes the
// first, the first moving to the second, so that of two colours that share
// places the one in use stays.
TileDither::Recent& TileDither::recentOf(std::uint32_t rgb, const Lab* lab) {
    const std::size_t at = (rgb * 2654435761u) >> (32 - recentBits) & ~std::size_t(1);
    Recent& first = recent_[at];
    if (first.rgb == rgb + 1) return first;
    Recent& second = recent_[at + 1];
    if (second.rgb == rgb + 1) {
        std::swap(first, second);
        return first;
    }
    second = first;
    first = Recent{};
    first.rgb = rgb + 1;
    first.lab = lab ? *lab : match_.labOf(rgb);
    return first;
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
// edgeDeltaE. Each pair of neighbours is judged once, for both: into
// pairs_, of each pixel the pair with the one on its right and, two bits
// up, with the one below it; a neighbour outside the tile is the pixel
// itself, the same and no edge.
void TileDither::findPlaces(std::size_t slot) {
    constexpr std::uint8_t differs = 1, edge = 2;
    const std::size_t base = slot * tilePixels_;
    // Without branches: which neighbour differs is hard to foretell.
    const auto judge = [this](std::size_t i, std::size_t n) {
        return std::uint8_t((rgb_[n] != rgb_[i] ? differs : 0) |
                            (transparent_[n] || transparent_[i] ||
                                     squaredDistance(lab_[n], lab_[i]) > edgeDeltaE * edgeDeltaE
                                 ? edge
                                 : 0));
    };
    for (std::uint32_t y = 0; y < tileH_; ++y)
        for (std::uint32_t x = 0; x < tileW_; ++x) {
            const std::size_t at = std::size_t(y) * tileW_ + x, i = base + at;
            pairs_[at] = std::uint8_t((x + 1 < tileW_ ? judge(i, i + 1) : 0) |
                                      (y + 1 < tileH_ ? judge(i, i + tileW_) : 0) << 2);
        }
    for (std::uint32_t y = 0; y < tileH_; ++y)
        for (std::uint32_t x = 0; x < tileW_; ++x) {
            const std::size_t at = std::size_t(y) * tileW_ + x;
            const unsigned both = pairs_[at] | (x > 0 ? pairs_[at - 1] & 3 : 0) |
                                  (y > 0 ? pairs_[at - tileW_] >> 2 : 0);
            const unsigned any = (both | both >> 2) & 3;
            places_[base + at] = any & edge ? Place::edge : any & differs ? Place::smooth : Place::flat;
        }
}

void TileDither::diffusion(std::uint32_t count, std::uint8_t* out) {
    // First what does not wait on the error: where each pixel stands, and the
    // entry of those that take no error.
    for (std::uint32_t k = 0; k < count; ++k) {
        findPlaces(k);
        for (std::size_t i = k * tilePixels_; i < (k + 1) * tilePixels_; ++i) {
            // A transparent pixel is mapped as it was read, and takes and gives no error.
            if (transparent_[i] || places_[i] == Place::smooth) continue;
            Recent& recent = recentOf(rgb_[i], &lab_[i]);
            if (recent.chosen < 0) recent.chosen = match_.chosenEntry(rgb_[i]);
            out[i] = std::uint8_t(recent.chosen);
        }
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
                if (transparent_[i] || places_[i] != Place::smooth) continue;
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
