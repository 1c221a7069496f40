// How well pavmap maps real art to the editor's palette, beside libimagequant
// and ImageMagick given the same 256 colours: art that nobody here drew, as
// Debian's game data packages install it (tile sets and sprites, and painted
// backgrounds), each cut to at most 256 x 256 pixels and laid on black.
//
// Figures, each a mean over the pictures, ΔE in CIEDE2000 (Little CMS's):
// - S-CIELAB: the picture and the result both filtered as the eye sees them
//   (Zhang and Wandell's filters in opponent colours) at 3 x on a 96 dpi
//   screen seen from 60 cm, 13.2 pixels of the art a degree; the mean ΔE.
// - Flat noise: over the pixels of flat areas of the source (a 3 x 3 of one
//   colour), what the result's pixel adds to the ΔE of the nearest entry,
//   which no mapping goes below; and the distinct entries of each flat
//   colour's pixels.
// - Gradient mean: over the 8 x 8 blocks that are gradients in the source (no
//   two neighbours more than 10 apart in ΔE76, some not alike), the ΔE between
//   the block's mean colour in linear light in the source and in the result;
//   the share of blocks within 3.
//
//   pavmap_quality PAVMAP [SCRATCH]   (prints a Markdown table and the goals)
#include <lcms2.h>
#include <libimagequant.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "formats/palette.h"

namespace {

namespace fs = std::filesystem;

// One source picture of the table. A path that does not exist is printed as not installed and
// skipped, so the list may name packages the machine lacks.
struct Art {
    const char* name;
    const char* path;
    // The size is parsed back out of this text in main, and readRgb refuses a cut of any other
    // size, so the crop must lie wholly inside the picture. Width and height are multiples of 16
    // because pavmap takes the cut as 16 x 16 tiles.
    const char* crop;  // ImageMagick geometry
};

const Art arts[] = {
    {"angband 16x16 tiles", "/usr/share/angband/xtra/graf/16x16.png", "256x256+0+0"},
    {"angband 32x32 tiles", "/usr/share/angband/xtra/graf/32x32.png", "256x256+0+0"},
    {"freedroid map blocks", "/usr/share/games/freedroid/graphics/lanzz_theme/map_blocks.png", "256x256+0+0"},
    {"freedroid droids", "/usr/share/games/freedroid/graphics/lanzz_theme/droids.png", "512x128+0+0"},
    {"pingus desert (painted)", "/usr/share/games/pingus/data/images/textures/desert.jpg", "256x256+0+0"},
    {"pingus dark jungle (painted)", "/usr/share/games/pingus/data/images/textures/darkjungle.jpg",
     "256x256+0+100"},
    {"pingus clouds (painted)", "/usr/share/games/pingus/data/images/textures/clouds.jpg", "256x256+0+0"},
    {"pingus industrial (painted)", "/usr/share/games/pingus/data/images/textures/industrial.jpg",
     "256x256+64+200"},
};

// The position in this list is the method's number throughout main: 0 to 2 run pavmap, 3 calls
// libimagequant, 4 and 5 run ImageMagick. The goals at the end also pick methods by these numbers,
// so a reordering has to be carried through there.
const char* const methods[] = {"pavmap --nearest",          "pavmap --dither=ordered",
                               "pavmap --dither=diffusion", "libimagequant, dithered",
                               "ImageMagick -remap, Floyd-Steinberg", "ImageMagick -remap, Riemersma"};
constexpr int methodCount = 6;

// Rows follow each other from the top without padding, the layout ImageMagick's raw rgb output
// has.
struct Picture {
    unsigned w = 0, h = 0;
    std::vector<std::uint8_t> rgb;  // 3 a pixel
    // Packs a pixel as 0xRRGGBB, so that colours compare as one number and serve as map keys.
    // Nothing checks the range: x must be below w and y below h.
    std::uint32_t at(unsigned x, unsigned y) const {
        const std::uint8_t* p = &rgb[3 * (std::size_t(y) * w + x)];
        return std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2];
    }
};

// True when the shell reports exit status 0. What the command prints is dropped, so a failure
// shows only as this false, which main turns into a row of the table.
bool run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

const std::string convert = std::string("'") + CONVERT + "'";

std::string quoted(const std::string& s) { return "'" + s + "'"; }

// Any picture as raw 8-bit RGB, through ImageMagick.
bool readRgb(const std::string& path, unsigned w, unsigned h, Picture& out) {
    const std::string raw = path + ".rgb";
    if (!run(convert + " " + quoted(path) + " -depth 8 rgb:" + quoted(raw))) return false;
    std::ifstream in(raw, std::ios::binary);
    out.w = w;
    out.h = h;
    out.rgb.assign(std::istreambuf_iterator<char>(in), {});
    return out.rgb.size() == std::size_t(w) * h * 3;
}

// Undoes the sRGB curve. Bytes 0 to 10 fall on its straight part (10 / 255 is 0.0392), 11 and up
// on the power part.
double linear(std::uint8_t v) {
    const double c = v / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// Linear sRGB to XYZ for a D65 white: 0xFFFFFF gives about 0.95047, 1, 1.08883, the white that
// labOfXyz divides by. The casts to a byte drop the higher channels. XYZ is linear in light, which
// is why measure may average these values over a block.
std::array<double, 3> xyzOf(std::uint32_t rgb) {
    const double r = linear(std::uint8_t(rgb >> 16)), g = linear(std::uint8_t(rgb >> 8)), b = linear(std::uint8_t(rgb));
    return {0.4124564 * r + 0.3575761 * g + 0.1804375 * b, 0.2126729 * r + 0.7151522 * g + 0.0721750 * b,
            0.0193339 * r + 0.1191920 * g + 0.9503041 * b};
}

// Takes XYZ rather than a packed colour because filtered pictures and block means are no longer
// 8-bit colours.
cmsCIELab labOfXyz(const std::array<double, 3>& xyz) {
    const auto f = [](double t) {
        constexpr double d = 6.0 / 29.0;
        // Below d cubed, about 0.0089, a straight line replaces the cube root. The two meet there
        // at 6 / 29, and the line also takes the small negative values that filtering can leave.
        return t > d * d * d ? std::cbrt(t) : t / (3 * d * d) + 4.0 / 29.0;
    };
    const double fx = f(xyz[0] / 0.95047), fy = f(xyz[1]), fz = f(xyz[2] / 1.08883);
    return {116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)};
}

cmsCIELab labOf(std::uint32_t rgb) { return labOfXyz(xyzOf(rgb)); }

// CIEDE2000 with its three weighting factors at 1. All the printed ΔE figures come from here.
double deltaE(const cmsCIELab& x, const cmsCIELab& y) { return cmsCIE2000DeltaE(&x, &y, 1, 1, 1); }
// Plain distance in Lab, used just to decide whether two neighbouring pixels belong to one
// gradient.
double deltaE76(const cmsCIELab& x, const cmsCIELab& y) {
    return std::sqrt((x.L - y.L) * (x.L - y.L) + (x.a - y.a) * (x.a - y.a) + (x.b - y.b) * (x.b - y.b));
}

// S-CIELAB's opponent colours and its filters, spreads in degrees.
constexpr double toOpponent[3][3] = {{0.279, 0.720, -0.107}, {-0.449, 0.290, -0.077}, {0.086, -0.590, 0.501}};
// A sum of Gaussians: weights[k] belongs to spreads[k], so both lists must have the same length.
struct Filter {
    std::vector<double> weights, spreads;
};
// In the order of the rows of toOpponent: lightness, red-green, blue-yellow. The colour channels
// are blurred more widely at their narrowest than lightness is, as the eye resolves colour less
// finely.
const Filter filters[3] = {{{1.00327, 0.11442, -0.11769}, {0.0500, 0.2250, 7.0000}},
                           {{0.61673, 0.38328}, {0.0685, 0.8260}},
                           {{0.56789, 0.43212}, {0.0920, 0.6451}}};
// 3 x on a 96 dpi screen (0.794 mm a pixel of the art) seen from 600 mm.
const double pixelsPerDegree = 1.0 / (std::atan(3 * 25.4 / 96 / 600) * 180 / M_PI);

// A plane blurred by a Gaussian of `sigma` pixels, separably, mirrored at the edges.
std::vector<double> blurred(const std::vector<double>& plane, unsigned w, unsigned h, double sigma) {
    // Three sigmas hold nearly all of a Gaussian. The widest spread, 7 degrees at 13.2 pixels a
    // degree, is a sigma of about 92 pixels and a radius of 278, more than the pictures are wide
    // or high in places.
    const int radius = int(std::ceil(3 * sigma));
    std::vector<double> kernel(2 * radius + 1);
    double sum = 0;
    for (int k = -radius; k <= radius; ++k) sum += kernel[std::size_t(k + radius)] = std::exp(-k * k / (2 * sigma * sigma));
    // The kernel is cut off and sampled, so it is scaled to sum to 1; otherwise a blur would
    // brighten or darken a flat plane.
    for (double& k : kernel) k /= sum;
    // Repeats the reflection as often as needed, since the radius can exceed the picture. With n =
    // 128, index -278 becomes -22, then 234, and lands on 21. The edge pixel is doubled: -1 gives
    // 0 and n gives n - 1.
    const auto mirror = [](int i, int n) {
        const int period = 2 * n;
        i %= period;
        // The remainder of a negative number is negative or zero in C++, so it is moved into 0 to
        // period - 1.
        if (i < 0) i += period;
        return i < n ? i : period - 1 - i;
    };
    // Rows first, then columns over the rows' result. At radius 278 that is 2 x 557 reads a pixel
    // instead of 557 x 557.
    std::vector<double> across(plane.size()), out(plane.size());
    for (unsigned y = 0; y < h; ++y)
        for (unsigned x = 0; x < w; ++x) {
            double v = 0;
            for (int k = -radius; k <= radius; ++k)
                v += kernel[std::size_t(k + radius)] * plane[std::size_t(y) * w + unsigned(mirror(int(x) + k, int(w)))];
            across[std::size_t(y) * w + x] = v;
        }
    for (unsigned y = 0; y < h; ++y)
        for (unsigned x = 0; x < w; ++x) {
            double v = 0;
            for (int k = -radius; k <= radius; ++k)
                v += kernel[std::size_t(k + radius)] * across[std::size_t(unsigned(mirror(int(y) + k, int(h)))) * w + x];
            out[std::size_t(y) * w + x] = v;
        }
    return out;
}

// The picture as the eye sees it, in CIELab.
std::vector<cmsCIELab> seen(const Picture& p) {
    // Goes from RGB through XYZ to the opponent planes, blurs each plane with its own filter, and
    // returns through XYZ to Lab. The result has one entry a pixel, in the order of the picture's
    // rows.
    const std::size_t n = std::size_t(p.w) * p.h;
    std::vector<double> planes[3];
    for (auto& plane : planes) plane.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        const auto xyz = xyzOf(p.at(unsigned(i % p.w), unsigned(i / p.w)));
        for (int c = 0; c < 3; ++c)
            planes[c][i] = toOpponent[c][0] * xyz[0] + toOpponent[c][1] * xyz[1] + toOpponent[c][2] * xyz[2];
    }
    for (int c = 0; c < 3; ++c) {
        std::vector<double> sum(n, 0.0);
        // Dividing by the sum of the weights keeps a flat area at its own value, even where the
        // listed weights add up to 1.00001.
        double total = 0;
        for (std::size_t k = 0; k < filters[c].weights.size(); ++k) total += filters[c].weights[k];
        for (std::size_t k = 0; k < filters[c].weights.size(); ++k) {
            // Each Gaussian reads the unblurred plane; the plane is replaced only once all its
            // Gaussians are summed.
            const auto b = blurred(planes[c], p.w, p.h, filters[c].spreads[k] * pixelsPerDegree);
            for (std::size_t i = 0; i < n; ++i) sum[i] += filters[c].weights[k] / total * b[i];
        }
        planes[c] = std::move(sum);
    }
    // Back from opponent colours to XYZ.
    double inv[3][3];
    // Inverted here from toOpponent itself, so the way back always matches the way in.
    const auto& m = toOpponent;
    const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                       m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            // The indices run cyclically, which gives each cofactor its sign without a separate
            // factor, and r and c are swapped to transpose. For r = 0, c = 1 this is m[2][1] *
            // m[0][2] - m[2][2] * m[0][1], already negated.
            const int r1 = (c + 1) % 3, r2 = (c + 2) % 3, c1 = (r + 1) % 3, c2 = (r + 2) % 3;
            inv[r][c] = (m[r1][c1] * m[r2][c2] - m[r1][c2] * m[r2][c1]) / det;
        }
    std::vector<cmsCIELab> out(n);
    for (std::size_t i = 0; i < n; ++i) {
        std::array<double, 3> xyz{};
        for (int r = 0; r < 3; ++r) xyz[r] = inv[r][0] * planes[0][i] + inv[r][1] * planes[1][i] + inv[r][2] * planes[2][i];
        out[i] = labOfXyz(xyz);
    }
    return out;
}

// Holds one picture's figures, and in main also the sums and the means. The flags tell a figure
// that is zero from one the picture had no pixels for; main leaves the latter out of the mean.
struct Figures {
    double sCielab = 0, flatNoise = 0, flatDistinct = 0, gradientMean = 0, gradientWithin3 = 0;
    bool hasFlat = false, hasFlatColour = false, hasGradient = false;
};

// Both pictures must have the same size. sourceSeen is handed in because filtering is the slow
// part and the source is the same for every method; entries are the palette's colours in Lab.
Figures measure(const Picture& source, const Picture& result, const std::vector<cmsCIELab>& sourceSeen,
                const std::vector<cmsCIELab>& entries) {
    Figures f;
    const std::size_t n = std::size_t(source.w) * source.h;
    const auto resultSeen = seen(result);
    for (std::size_t i = 0; i < n; ++i) f.sCielab += deltaE(sourceSeen[i], resultSeen[i]) / double(n);

    // Flat areas.
    std::map<std::uint32_t, double> nearest;
    std::map<std::uint32_t, std::set<std::uint32_t>> distinct;
    std::map<std::uint32_t, int> flatPixels;
    double noise = 0;
    std::size_t flat = 0;
    for (unsigned y = 0; y < source.h; ++y)
        for (unsigned x = 0; x < source.w; ++x) {
            const std::uint32_t c = source.at(x, y);
            bool same = true;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    // Beyond the border the nearest pixel inside stands in, so a corner pixel is
                    // flat when its 2 x 2 is one colour.
                    const int nx = std::clamp(int(x) + dx, 0, int(source.w) - 1);
                    const int ny = std::clamp(int(y) + dy, 0, int(source.h) - 1);
                    same &= source.at(unsigned(nx), unsigned(ny)) == c;
                }
            if (!same) continue;
            const cmsCIELab lab = labOf(c);
            if (!nearest.count(c)) {
                double best = 1e9;
                for (const auto& e : entries) best = std::min(best, deltaE(lab, e));
                nearest[c] = best;
            }
            // If the nearest entry is 2 away and the result's pixel 5, the pixel adds 3; a pixel
            // that took the nearest entry adds 0.
            noise += deltaE(lab, labOf(result.at(x, y))) - nearest[c];
            distinct[c].insert(result.at(x, y));
            ++flatPixels[c];
            ++flat;
        }
    if (flat) {
        f.hasFlat = true;
        f.flatNoise = noise / double(flat);
        int colours = 0;
        double entriesSum = 0;
        // Colours with fewer than 16 flat pixels are left out, since three pixels could show three
        // entries at most and would pull the mean down. Each remaining colour counts once, however
        // large its area. A picture can thus have flat noise but no figure here.
        for (const auto& [c, count] : flatPixels)
            if (count >= 16) {
                ++colours;
                entriesSum += double(distinct[c].size());
            }
        f.hasFlatColour = colours > 0;
        f.flatDistinct = colours ? entriesSum / colours : 0;
    }

    // Gradient blocks.
    int blocks = 0, within = 0;
    double sum = 0;
    // Blocks that would reach over the right or bottom edge are not measured.
    for (unsigned by = 0; by + 8 <= source.h; by += 8)
        for (unsigned bx = 0; bx + 8 <= source.w; bx += 8) {
            bool smooth = true, varied = false;
            std::array<double, 3> want{}, got{};
            for (unsigned y = by; y < by + 8; ++y)
                for (unsigned x = bx; x < bx + 8; ++x) {
                    const std::uint32_t c = source.at(x, y);
                    const cmsCIELab lab = labOf(c);
                    // Neighbours are compared within the block alone, so an edge running exactly
                    // between two blocks spoils neither.
                    if (x + 1 < bx + 8) {
                        const std::uint32_t r = source.at(x + 1, y);
                        varied |= r != c;
                        smooth &= deltaE76(lab, labOf(r)) <= 10;
                    }
                    if (y + 1 < by + 8) {
                        const std::uint32_t d = source.at(x, y + 1);
                        varied |= d != c;
                        smooth &= deltaE76(lab, labOf(d)) <= 10;
                    }
                    const auto s = xyzOf(c), r = xyzOf(result.at(x, y));
                    for (int k = 0; k < 3; ++k) {
                        // A block has 64 pixels, so these sums end as means. They are taken in
                        // XYZ, since light from neighbouring pixels mixes linearly: a dither of
                        // two entries is judged by the colour it blends to.
                        want[k] += s[k] / 64;
                        got[k] += r[k] / 64;
                    }
                }
            // A block with a jump in it is an edge, and one of a single colour is covered by the
            // flat figures.
            if (!smooth || !varied) continue;
            const double d = deltaE(labOfXyz(want), labOfXyz(got));
            ++blocks;
            within += d <= 3;
            sum += d;
        }
    if (blocks) {
        f.hasGradient = true;
        f.gradientMean = sum / blocks;
        f.gradientWithin3 = double(within) / blocks;
    }
    return f;
}

// libimagequant with the editor's 256 colours as its fixed palette, dithered.
bool quantise(const Picture& source, const palette::Widened& colours, Picture& out) {
    // libimagequant reads these pixels through the pointer it is given, so the buffer has to
    // outlive the image, which is destroyed before the function returns.
    std::vector<std::uint8_t> rgba(std::size_t(source.w) * source.h * 4);
    for (std::size_t i = 0; i < std::size_t(source.w) * source.h; ++i) {
        std::copy_n(&source.rgb[3 * i], 3, &rgba[4 * i]);
        // Opaque throughout, so that transparency plays no part in the mapping.
        rgba[4 * i + 3] = 255;
    }
    liq_attr* attr = liq_attr_create();
    liq_set_max_colors(attr, 256);
    liq_image* image = liq_image_create_rgba(attr, rgba.data(), int(source.w), int(source.h), 0);
    for (int e = 0; e < 256; ++e)
        liq_image_add_fixed_color(image, liq_color{colours[3 * e], colours[3 * e + 1], colours[3 * e + 2], 255});
    liq_result* result = nullptr;
    bool ok = liq_image_quantize(image, attr, &result) == LIQ_OK;
    if (ok) {
        liq_set_dithering_level(result, 1.0f);
        std::vector<std::uint8_t> indices(std::size_t(source.w) * source.h);
        ok = liq_write_remapped_image(result, image, indices.data(), indices.size()) == LIQ_OK;
        // Fetched after the remapping, which may still adjust the palette. The indices refer to
        // the library's own order of the colours, not to the editor's, so the result is read back
        // through this palette.
        const liq_palette* pal = liq_get_palette(result);
        out.w = source.w;
        out.h = source.h;
        out.rgb.resize(indices.size() * 3);
        for (std::size_t i = 0; i < indices.size(); ++i) {
            const liq_color c = pal->entries[indices[i]];
            out.rgb[3 * i] = c.r, out.rgb[3 * i + 1] = c.g, out.rgb[3 * i + 2] = c.b;
        }
        liq_result_destroy(result);
    }
    liq_image_destroy(image);
    liq_attr_destroy(attr);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: pavmap_quality PAVMAP [SCRATCH]\n");
        return 2;
    }
    // Made absolute because the palette command below changes into the scratch folder first, where
    // a relative path would no longer lead to the program.
    const std::string pavmap = fs::absolute(argv[1]).string();
    const fs::path dir = argc > 2 ? fs::path(argv[2]) : fs::temp_directory_path() / "pavmap-quality";
    fs::create_directories(dir);
    const auto colours = palette::widened(builtinPalette);
    // In the palette's order, one for each of the 256 entries; measure searches them for the
    // nearest.
    std::vector<cmsCIELab> entries;
    for (int e = 0; e < 256; ++e)
        entries.push_back(labOf(std::uint32_t(colours[3 * e]) << 16 | std::uint32_t(colours[3 * e + 1]) << 8 | colours[3 * e + 2]));
    // The palette as a picture, for ImageMagick's -remap.
    const std::string palettePng = (dir / "palette.png").string();
    run("cd " + quoted(dir.string()) + " && " + quoted(pavmap) + " palette -o palette.png");

    std::printf("S-CIELAB at %.1f pixels of the art a degree (3 x on a 96 dpi screen from 60 cm)\n\n",
                pixelsPerDegree);
    std::array<Figures, methodCount> total{};
    // Separate divisors for the means: a picture without flat areas or gradients must not count as
    // one with a figure of zero.
    std::array<int, methodCount> flats{}, flatColours{}, gradients{};
    int pictures = 0;
    std::printf("| picture | mapping | S-CIELAB ΔE | flat noise ΔE | flat entries | gradient mean ΔE | blocks within 3 |\n");
    std::printf("|---|---|---|---|---|---|---|\n");
    for (const Art& art : arts) {
        if (!fs::exists(art.path)) {
            std::printf("| %s | (not installed: %s) | | | | | |\n", art.name, art.path);
            continue;
        }
        // Numbered by the pictures cut so far, so one that cannot be cut leaves its number, and
        // its files, to the next.
        const std::string name = std::to_string(pictures);
        const std::string png = (dir / (name + ".png")).string();
        unsigned w = 0, h = 0;
        // Reading stops at the plus sign: "256x256+64+200" gives w = 256 and h = 256.
        std::sscanf(art.crop, "%ux%u", &w, &h);
        Picture source;
        // +repage drops the offset that -crop leaves in the canvas, and PNG24 forces plain RGB, so
        // all the methods start from the same opaque pixels.
        if (!run(convert + " " + quoted(art.path) + " -crop " + art.crop + " +repage -background black -alpha remove " +
                 "-alpha off PNG24:" + quoted(png)) ||
            !readRgb(png, w, h, source)) {
            std::printf("| %s | (could not be cut) | | | | | |\n", art.name);
            continue;
        }
        ++pictures;
        const auto sourceSeen = seen(source);
        for (int m = 0; m < methodCount; ++m) {
            const std::string out = (dir / (name + "-" + std::to_string(m) + ".png")).string();
            Picture result;
            bool ok = true;
            if (m < 3) {
                const char* how[] = {"--nearest", "--dither=ordered", "--dither=diffusion"};
                const std::string til = (dir / (name + ".til")).string();
                // A TIL has to be rendered to be compared. The tiles are laid w / 16 to a row, 32
                // for a width of 512, which puts them back where they were cut from. The three
                // pavmap methods share one TIL name, hence --force.
                ok = run(quoted(pavmap) + " import " + quoted(png) + " --tile 16x16 " + how[m] + " --force -o " +
                         quoted(til)) &&
                     run(quoted(pavmap) + " render " + quoted(til) + " --columns " + std::to_string(w / 16) +
                         " -o " + quoted(out)) &&
                     readRgb(out, w, h, result);
            } else if (m == 3) {
                ok = quantise(source, colours, result);
            } else {
                // The palette picture limits ImageMagick to the same 256 colours; PNG24 again
                // gives readRgb plain RGB.
                ok = run(convert + " " + quoted(png) + " -dither " + (m == 4 ? "FloydSteinberg" : "Riemersma") +
                         " -remap " + quoted(palettePng) + " PNG24:" + quoted(out)) &&
                     readRgb(out, w, h, result);
            }
            if (!ok) {
                std::printf("| %s | %s | (failed) | | | | |\n", art.name, methods[m]);
                continue;
            }
            const Figures f = measure(source, result, sourceSeen, entries);
            total[std::size_t(m)].sCielab += f.sCielab;
            if (f.hasFlat) {
                total[std::size_t(m)].flatNoise += f.flatNoise;
                ++flats[std::size_t(m)];
            }
            if (f.hasFlatColour) {
                total[std::size_t(m)].flatDistinct += f.flatDistinct;
                ++flatColours[std::size_t(m)];
            }
            if (f.hasGradient) {
                total[std::size_t(m)].gradientMean += f.gradientMean;
                total[std::size_t(m)].gradientWithin3 += f.gradientWithin3;
                ++gradients[std::size_t(m)];
            }
            // The texts are cut to four characters, not rounded: 0.257 prints as 0.25 and 12.38 as
            // 12.3. The temporary strings live until printf returns, so their pointers stay valid
            // for the call.
            std::printf("| %s | %s | %.2f | %s | %s | %s | %s |\n", art.name, methods[m], f.sCielab,
                        f.hasFlat ? std::to_string(f.flatNoise).substr(0, 4).c_str() : "–",
                        f.hasFlatColour ? std::to_string(f.flatDistinct).substr(0, 4).c_str() : "–",
                        f.hasGradient ? std::to_string(f.gradientMean).substr(0, 4).c_str() : "–",
                        f.hasGradient ? (std::to_string(int(std::lround(100 * f.gradientWithin3))) + "%").c_str() : "–");
        }
    }
    if (pictures == 0) {
        std::printf("no art installed (scripts/setup.sh installs it)\n");
        return 0;
    }
    std::printf("\nMeans over the %d pictures:\n\n", pictures);
    std::printf("| mapping | S-CIELAB ΔE | flat noise ΔE | flat entries | gradient mean ΔE | blocks within 3 |\n");
    std::printf("|---|---|---|---|---|---|\n");
    std::array<Figures, methodCount> mean{};
    for (int m = 0; m < methodCount; ++m) {
        const std::size_t k = std::size_t(m);
        mean[k].sCielab = total[k].sCielab / pictures;
        // Divided by the pictures that had such areas; with none, the mean is put to 0 instead of
        // dividing by zero.
        mean[k].flatNoise = flats[k] ? total[k].flatNoise / flats[k] : 0;
        mean[k].flatDistinct = flatColours[k] ? total[k].flatDistinct / flatColours[k] : 0;
        mean[k].gradientMean = gradients[k] ? total[k].gradientMean / gradients[k] : 0;
        mean[k].gradientWithin3 = gradients[k] ? total[k].gradientWithin3 / gradients[k] : 0;
        std::printf("| %s | %.2f | %.2f | %.2f | %.2f | %.0f%% |\n", methods[m], mean[k].sCielab, mean[k].flatNoise,
                    mean[k].flatDistinct, mean[k].gradientMean, 100 * mean[k].gradientWithin3);
    }
    // The strongest of the three other mappings, so pavmap is held against the best of them and
    // not their average.
    const double anchor = std::min({mean[3].sCielab, mean[4].sCielab, mean[5].sCielab});
    // Chosen by S-CIELAB alone, with a tie going to ordered; --nearest does not compete. The flat
    // noise goal then judges this same dither, even if the other one is less noisy.
    const int best = mean[1].sCielab <= mean[2].sCielab ? 1 : 2;
    // Compares the unrounded ratio: 1.004 against 1.0 prints as 1.00 and still does not hold.
    const auto goal = [](const std::string& what, double ratio, double limit) {
        std::printf("%-72s ratio %5.2f  goal <= %.1f: %s\n", what.c_str(), ratio, limit,
                    ratio <= limit ? "holds" : "DOES NOT HOLD");
    };
    std::printf("\n");
    goal(std::string("S-CIELAB of the best pavmap dither (") + methods[best] + ") beside the best anchor's",
         mean[std::size_t(best)].sCielab / anchor, 1.0);
    goal(std::string("flat noise of ") + methods[best] + " beside libimagequant's",
         mean[3].flatNoise > 0 ? mean[std::size_t(best)].flatNoise / mean[3].flatNoise : 0, 0.5);
    // With a limit of 0 one block off by more than 3 is enough to miss the goal: a mean share of
    // 0.98 within gives 0.02. Both dithers are printed, not just the best.
    for (int m = 1; m <= 2; ++m)
        goal(std::string("share of gradient blocks whose mean is off by more than 3, ") + methods[m],
             1 - mean[std::size_t(m)].gradientWithin3, 0.0);
    fs::remove_all(dir);
    return 0;
}
