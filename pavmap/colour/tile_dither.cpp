#include "pavmap/colour/tile_dither.h"

#include <algorithm>
#include <cmath>

namespace pavmap {

namespace {

// The thresholds of a 4 x 4 Bayer matrix: neighbouring thresholds lie far
// apart, so that each share of a mix is spread evenly over the tile.
constexpr std::uint8_t bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

// A mix is chosen among this many entries nearest to the colour, and pays
// this much of the mean distance of its entries from the colour on top of the
// distance of its mean.
constexpr int pool = 24;
constexpr float farCost = 0.05f;

// Diffusion: the share of a pixel's error its neighbours take on, and the
// longest error a pixel is given, in ΔE76. Together they keep the error near
// the colour it came from.
constexpr float damping = 0.8f;
constexpr float longestError = 24.0f;
// Two neighbours farther apart than this are an edge.
constexpr float edgeDeltaE = 20.0f;

Lab scaled(const Lab& c, float k) { return {c.L * k, c.a * k, c.b * k}; }
Lab plus(const Lab& x, const Lab& y) { return {x.L + y.L, x.a + y.a, x.b + y.b}; }
Lab minus(const Lab& x, const Lab& y) { return {x.L - y.L, x.a - y.a, x.b - y.b}; }
float dot(const Lab& x, const Lab& y) { return x.L * y.L + x.a * y.a + x.b * y.b; }

}  // namespace

TileDither::TileDither(PaletteMatch& match, std::uint32_t tileW, std::uint32_t tileH)
    : match_(match),
      nearest_(match.nearestEntry()),
      tileW_(tileW),
      tileH_(tileH),
      diffusion_(match.matching() == Matching::diffusion),
      rgb_(std::size_t(tileW) * tileH),
      alpha_(rgb_.size()),
      lab_(rgb_.size()),
      transparent_(rgb_.size()),
      errors_(diffusion_ ? 2 * (std::size_t(tileW) + 2) : 0),
      recent_(std::size_t(1) << recentBits, Recent{0, false, {}, {}}) {}

void TileDither::mapTile(const std::uint8_t* rgba, std::size_t stride, std::uint8_t* out) {
    readTile(rgba, stride);
    if (diffusion_)
        diffusion(out);
    else
        ordered(out);
}

void TileDither::readTile(const std::uint8_t* rgba, std::size_t stride) {
    for (std::uint32_t y = 0; y < tileH_; ++y) {
        const std::uint8_t* line = rgba + y * stride;
        for (std::uint32_t x = 0; x < tileW_; ++x) {
            const std::uint8_t* p = line + 4 * std::size_t(x);
            const std::size_t i = std::size_t(y) * tileW_ + x;
            const std::uint32_t rgb = std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2];
            rgb_[i] = rgb;
            alpha_[i] = p[3];
            transparent_[i] = match_.transparent(rgb, p[3]);
            if (transparent_[i]) continue;
            Recent& recent = recent_[(rgb * 2654435761u) >> (32 - recentBits)];
            if (recent.rgb != rgb + 1) recent = {rgb + 1, false, match_.labOf(rgb), {}};
            lab_[i] = recent.lab;
        }
    }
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
// weights that bring its mean nearest to the colour (a pair's point on its
// line, a triangle's inside it; a point outside a triangle is nearer one of
// its sides, tried as a pair). The weights are then rounded to sixteenths,
// the largest remainders rounded up.
TileDither::Mix TileDither::makeMix(const Lab& colour) const {
    std::array<std::uint8_t, pool> near{};
    std::array<float, pool> nearSq{};
    std::array<float, 256> sq{};
    for (int e = 0; e < 256; ++e) sq[std::size_t(e)] = squaredDistance(colour, match_.entryLab(std::uint8_t(e)));
    std::array<std::uint8_t, 256> order{};
    for (int e = 0; e < 256; ++e) order[std::size_t(e)] = std::uint8_t(e);
    std::partial_sort(order.begin(), order.begin() + pool, order.end(), [&sq](std::uint8_t a, std::uint8_t b) {
        return sq[a] < sq[b] || (sq[a] == sq[b] && a < b);
    });
    // Entries of one colour once, the lowest.
    int n = 0;
    for (int k = 0; k < pool; ++k) {
        const std::uint8_t e = order[std::size_t(k)];
        bool seen = false;
        for (int j = 0; j < n; ++j) seen |= match_.entryRgb(near[std::size_t(j)]) == match_.entryRgb(e);
        if (seen) continue;
        near[std::size_t(n)] = e;
        nearSq[std::size_t(n++)] = std::sqrt(sq[e]);
    }

    const auto lab = [&](int k) -> const Lab& { return match_.entryLab(near[std::size_t(k)]); };
    float best = nearSq[0] * (1 + farCost);
    std::array<int, mixed> chosen{0, 0, 0};
    std::array<float, mixed> weights{1, 0, 0};
    int size = 1;
    const auto consider = [&](std::initializer_list<int> ks, std::initializer_list<float> ws) {
        Lab mean{};
        float far = 0;
        auto w = ws.begin();
        for (const int k : ks) {
            mean = plus(mean, scaled(lab(k), *w));
            far += *w++ * nearSq[std::size_t(k)];
        }
        const float score = std::sqrt(squaredDistance(colour, mean)) + farCost * far;
        if (score >= best) return;
        best = score;
        size = 0;
        w = ws.begin();
        for (const int k : ks) {
            chosen[std::size_t(size)] = k;
            weights[std::size_t(size++)] = *w++;
        }
    };
    for (int a = 0; a < n; ++a)
        for (int b = a + 1; b < n; ++b) {
            const Lab ab = minus(lab(b), lab(a));
            const float length = dot(ab, ab);
            if (length == 0) continue;
            const float t = std::clamp(dot(minus(colour, lab(a)), ab) / length, 0.0f, 1.0f);
            consider({a, b}, {1 - t, t});
            for (int c = b + 1; c < n; ++c) {
                const Lab ac = minus(lab(c), lab(a)), r = minus(colour, lab(a));
                const float uu = length, uv = dot(ab, ac), vv = dot(ac, ac);
                const float det = uu * vv - uv * uv;
                if (std::abs(det) < 1e-6f) continue;
                const float u = (dot(r, ab) * vv - dot(r, ac) * uv) / det;
                const float v = (dot(r, ac) * uu - dot(r, ab) * uv) / det;
                if (u < 0 || v < 0 || u + v > 1) continue;
                consider({a, b, c}, {1 - u - v, u, v});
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
    Mix mix;
    for (int k = 0; k < size; ++k)
        if (shares[std::size_t(k)] > 0) mix.entries[std::size_t(mix.size++)] = near[std::size_t(chosen[std::size_t(k)])];
    // The thresholds in order, darkest entry first.
    int at = 0;
    for (int k = 0; k < size; ++k)
        for (int s = 0; s < shares[std::size_t(k)]; ++s)
            mix.byThreshold[std::size_t(at++)] = near[std::size_t(chosen[std::size_t(k)])];
    std::stable_sort(mix.byThreshold.begin(), mix.byThreshold.end(), [this](std::uint8_t a, std::uint8_t b) {
        return match_.entryLab(a).L < match_.entryLab(b).L;
    });
    return mix;
}

const TileDither::Mix& TileDither::mixOf(std::size_t i) {
    const std::uint32_t rgb = rgb_[i];
    Recent& recent = recent_[(rgb * 2654435761u) >> (32 - recentBits)];
    if (recent.rgb != rgb + 1) recent = {rgb + 1, false, lab_[i], {}};
    if (!recent.hasMix) {
        recent.mix = makeMix(lab_[i]);
        recent.hasMix = true;
    }
    return recent.mix;
}

void TileDither::ordered(std::uint8_t* out) {
    MatchStats done;
    for (std::uint32_t y = 0; y < tileH_; ++y)
        for (std::uint32_t x = 0; x < tileW_; ++x) {
            const std::size_t i = std::size_t(y) * tileW_ + x;
            const std::uint8_t entry = transparent_[i] ? match_.transparentIndex()
                                                       : mixOf(i).byThreshold[bayer[y % 4][x % 4]];
            out[i] = entry;
            count(i, entry, done);
        }
    match_.add(done);
}

// Flat: every neighbour in the tile of the pixel's own colour. An edge: a
// neighbour transparent or farther than edgeDeltaE.
TileDither::Place TileDither::placeOf(std::uint32_t x, std::uint32_t y) const {
    const std::size_t i = std::size_t(y) * tileW_ + x;
    bool flat = true;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const std::int64_t nx = std::int64_t(x) + dx, ny = std::int64_t(y) + dy;
            if ((dx == 0 && dy == 0) || nx < 0 || ny < 0 || nx >= tileW_ || ny >= tileH_) continue;
            const std::size_t n = std::size_t(ny) * tileW_ + std::size_t(nx);
            if (transparent_[n]) return Place::edge;
            if (rgb_[n] == rgb_[i]) continue;
            flat = false;
            if (squaredDistance(lab_[n], lab_[i]) > edgeDeltaE * edgeDeltaE) return Place::edge;
        }
    return flat ? Place::flat : Place::smooth;
}

void TileDither::diffusion(std::uint8_t* out) {
    MatchStats done;
    const std::size_t width = tileW_ + 2;
    std::fill(errors_.begin(), errors_.end(), Lab{});
    for (std::uint32_t y = 0; y < tileH_; ++y) {
        Lab* here = errors_.data() + (y % 2) * width + 1;
        Lab* below = errors_.data() + ((y + 1) % 2) * width + 1;
        std::fill(below - 1, below - 1 + width, Lab{});
        const bool rightward = y % 2 == 0;
        const int step = rightward ? 1 : -1;
        for (std::uint32_t k = 0; k < tileW_; ++k) {
            const std::uint32_t x = rightward ? k : tileW_ - 1 - k;
            const std::size_t i = std::size_t(y) * tileW_ + x;
            if (transparent_[i]) {
                out[i] = match_.transparentIndex();  // takes and gives no error
                count(i, out[i], done);
                continue;
            }
            const Place place = placeOf(x, y);
            if (place != Place::smooth) {
                out[i] = place == Place::flat ? match_.chosenEntry(rgb_[i]) : nearest_.nearest(lab_[i]);
                count(i, out[i], done);
                continue;
            }
            Lab carried = here[x];
            const float length = std::sqrt(dot(carried, carried));
            if (length > longestError) carried = scaled(carried, longestError / length);
            const Lab wanted = plus(lab_[i], carried);
            const Mix& mix = mixOf(i);
            std::uint8_t entry = mix.entries[0];
            for (int j = 1; j < mix.size; ++j)
                if (squaredDistance(wanted, match_.entryLab(mix.entries[std::size_t(j)])) <
                    squaredDistance(wanted, match_.entryLab(entry)))
                    entry = mix.entries[std::size_t(j)];
            out[i] = entry;
            count(i, entry, done);
            const Lab d = scaled(minus(wanted, match_.entryLab(entry)), damping / 16);
            const auto spread = [&d](Lab& to, float share) { to = plus(to, scaled(d, share)); };
            // The places just outside the tile take their share and are never read.
            spread(here[std::ptrdiff_t(x) + step], 7);
            spread(below[std::ptrdiff_t(x) - step], 3);
            spread(below[x], 5);
            spread(below[std::ptrdiff_t(x) + step], 1);
        }
    }
    match_.add(done);
}

}  // namespace pavmap
