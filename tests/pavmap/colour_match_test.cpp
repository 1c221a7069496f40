// The perceptual nearest match and its dithering, judged by Little CMS's
// CIEDE2000 (an implementation of its own, not ours, against which ours is
// checked too): the entry a person would
// pick for a colour, a sheet imported with --nearest and drawn back, and a
// dithered gradient, whose tiles keep their mean colour (the mean of their
// light, as the eye blends a pattern) better.
#include <gtest/gtest.h>

#include <set>

#include <lcms2.h>

#include <array>
#include <cmath>

#include "formats/palette.h"
#include "map_files.h"
#include "pavmap/colour/cielab.h"
#include "pavmap/colour/nearest_entry.h"
#include "pavmap/sheets/sheet_import.h"
#include "png_writer.h"
#include "support/scratch_dir.h"

namespace pavmap_test {
namespace {

const palette::Widened palette = palette::widened(builtinPalette);

// sRGB to CIELab (D50) through Little CMS.
class LabJudge {
public:
    LabJudge() {
        cmsHPROFILE srgb = cmsCreate_sRGBProfile();
        cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
        transform_ = cmsCreateTransform(srgb, TYPE_RGB_8, lab, TYPE_Lab_DBL,
                                        INTENT_RELATIVE_COLORIMETRIC, 0);
        fine_ = cmsCreateTransform(srgb, TYPE_RGB_DBL, lab, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
        cmsCloseProfile(srgb);
        cmsCloseProfile(lab);
    }
    ~LabJudge() {
        cmsDeleteTransform(transform_);
        cmsDeleteTransform(fine_);
    }
    LabJudge(const LabJudge&) = delete;
    LabJudge& operator=(const LabJudge&) = delete;

    cmsCIELab lab(std::uint8_t r, std::uint8_t g, std::uint8_t b) const {
        const std::uint8_t rgb[3] = {r, g, b};
        cmsCIELab out;
        cmsDoTransform(transform_, rgb, &out, 1);
        return out;
    }
    cmsCIELab entry(std::uint8_t i) const {
        return lab(palette[3 * i], palette[3 * i + 1], palette[3 * i + 2]);
    }
    static double deltaE(const cmsCIELab& x, const cmsCIELab& y) {
        return cmsCIE2000DeltaE(&x, &y, 1, 1, 1);
    }

    // The colour a patch of 8-bit sRGB colours looks from far enough that its
    // pixels blend: the mean of their light (sRGB's transfer undone), in CIELab.
    class Blend {
    public:
        void add(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
            const std::uint8_t c[3] = {r, g, b};
            for (int k = 0; k < 3; ++k) {
                const double v = c[k] / 255.0;
                light_[k] += v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
            }
            ++count_;
        }
        cmsCIELab seen(const LabJudge& judge) const {
            double rgb[3];
            for (int k = 0; k < 3; ++k) {
                const double v = light_[k] / count_;
                rgb[k] = v <= 0.0031308 ? 12.92 * v : 1.055 * std::pow(v, 1 / 2.4) - 0.055;
            }
            cmsCIELab out;
            cmsDoTransform(judge.fine_, rgb, &out, 1);
            return out;
        }

    private:
        double light_[3] = {0, 0, 0};
        unsigned count_ = 0;
    };

private:
    cmsHTRANSFORM transform_, fine_;
};

double chroma(const cmsCIELab& c) { return std::hypot(c.a, c.b); }
double hueDegrees(const cmsCIELab& c) { return std::atan2(c.b, c.a) * 180 / M_PI; }
double hueApart(const cmsCIELab& x, const cmsCIELab& y) {
    const double d = std::fabs(hueDegrees(x) - hueDegrees(y));
    return d > 180 ? 360 - d : d;
}

TEST(Cielab, MatchesThePublishedValuesOfThePrimaries) {
    struct Case {
        std::uint8_t r, g, b;
        float L, a, bb;
    } const cases[] = {
        {255, 255, 255, 100.0f, 0.0f, 0.0f},
        {255, 0, 0, 53.2408f, 80.0925f, 67.2032f},
        {0, 255, 0, 87.7347f, -86.1827f, 83.1793f},
        {0, 0, 255, 32.2970f, 79.1875f, -107.8602f},
        {128, 128, 128, 53.5850f, 0.0f, 0.0f},
        {0, 0, 0, 0.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        const pavmap::Lab lab = pavmap::cielab(c.r, c.g, c.b);
        EXPECT_NEAR(lab.L, c.L, 2e-3) << int(c.r) << "," << int(c.g) << "," << int(c.b);
        EXPECT_NEAR(lab.a, c.a, 2e-3);
        EXPECT_NEAR(lab.b, c.bb, 2e-3);
    }
}

// Ours agrees with Little CMS's CIEDE2000: on pairs from the published table
// of test data, whose values it must give too, on pairs far apart anywhere in
// the box around sRGB, and on pairs of sRGB colours a few steps apart, where
// the choice of an entry is made.
TEST(Cielab, Ciede2000AgreesWithLittleCms) {
    struct Pair {
        pavmap::Lab x, y;
        double published;  // or 0 when none
    };
    std::vector<Pair> pairs = {
        {{50, 2.6772f, -79.7751f}, {50, 0, -82.7485f}, 2.0425},
        {{50, -1.3802f, -84.2814f}, {50, 0, -82.7485f}, 1.0000},
        {{50, 0, 0}, {50, -1, 2}, 2.3669},
        {{50, 2.49f, -0.001f}, {50, -2.49f, 0.0011f}, 7.2195},
        {{60.2574f, -34.0099f, 36.2677f}, {60.4626f, -34.1751f, 39.4387f}, 1.2644},
        {{22.7233f, 20.0904f, -46.694f}, {23.0331f, 14.973f, -42.5619f}, 2.0373},
        {{90.8027f, -2.0831f, 1.441f}, {91.1528f, -1.6435f, 0.0447f}, 1.4441},
    };
    std::uint32_t seed = 2024;
    const auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) / float(1 << 24);
    };
    const auto anywhere = [&next] {
        return pavmap::Lab{next() * 100, next() * 190 - 90, next() * 207 - 110};
    };
    const auto level = [&next] { return std::uint8_t(next() * 256); };
    const auto near = [&next](std::uint8_t v) {
        return std::uint8_t(std::clamp(int(v) + int(next() * 25) - 12, 0, 255));
    };
    for (int k = 0; k < 5000; ++k) pairs.push_back({anywhere(), anywhere(), 0});
    for (int k = 0; k < 5000; ++k) {
        const std::uint8_t r = level(), g = level(), b = level();
        pairs.push_back({pavmap::cielab(r, g, b), pavmap::cielab(near(r), near(g), near(b)), 0});
    }
    int disagreements = 0;
    for (const Pair& p : pairs) {
        const cmsCIELab x{p.x.L, p.x.a, p.x.b}, y{p.y.L, p.y.a, p.y.b};
        const double ours = pavmap::ciede2000(p.x, p.y);
        const double theirs = cmsCIE2000DeltaE(&x, &y, 1, 1, 1);
        if (std::fabs(ours - theirs) > 1e-3 && ++disagreements <= 5)
            ADD_FAILURE() << "(" << x.L << ", " << x.a << ", " << x.b << ") to (" << y.L << ", "
                          << y.a << ", " << y.b << "): ours " << ours << ", Little CMS " << theirs;
        if (p.published) {
            EXPECT_NEAR(ours, p.published, 1e-4) << x.L << ", " << x.a << ", " << x.b;
        }
        // Either order of the pair gives the same.
        EXPECT_NEAR(pavmap::ciede2000(p.y, p.x), ours, 1e-9);
    }
    EXPECT_EQ(disagreements, 0);
}

// The boxes' search finds what a search of all 256 entries finds, the
// lowest entry on a tie, for colours anywhere in the box around sRGB.
TEST(Cielab, TheNearestEntryIsTheOneAFullSearchFinds) {
    std::array<pavmap::Lab, 256> entries;
    for (int i = 0; i < 256; ++i)
        entries[std::size_t(i)] = pavmap::cielab(palette[3 * i], palette[3 * i + 1], palette[3 * i + 2]);
    pavmap::NearestEntry nearest(entries);
    std::uint32_t seed = 12345;
    const auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) / float(1 << 24);
    };
    int mismatches = 0;
    for (int k = 0; k < 200000; ++k) {
        // Half sRGB colours, half points of the box a dithered colour can reach.
        pavmap::Lab c = k % 2 ? pavmap::cielab(std::uint8_t(next() * 256), std::uint8_t(next() * 256),
                                               std::uint8_t(next() * 256))
                              : pavmap::Lab{next() * 100, next() * 190 - 90, next() * 207 - 110};
        c = nearest.clamped(c);
        std::size_t best = 0;
        for (std::size_t e = 1; e < 256; ++e)
            if (pavmap::squaredDistance(c, entries[e]) < pavmap::squaredDistance(c, entries[best]))
                best = e;
        if (nearest.nearest(c) != best) ++mismatches;
    }
    EXPECT_EQ(mismatches, 0);
}

enum class Kind { grey, hue };

struct PickCase {
    const char* name;
    std::uint32_t rgb;
    Kind kind;
    double maxDeltaE;  // CIEDE2000 to the entry chosen
};

// Greys must get a grey; a colour must get an entry of about its hue. Several
// of these go astray by the sum of squared red, green and blue: dark green
// 3C6E3C to grey 73, olive 556B2F to brown 217.
const PickCase pickCases[] = {
    {"mid grey", 0x808080, Kind::grey, 2},      {"silver", 0xA9A9A9, Kind::grey, 2},
    {"light grey", 0xD3D3D3, Kind::grey, 2},    {"charcoal", 0x404040, Kind::grey, 3},
    {"dim grey", 0x696969, Kind::grey, 2},      {"grey b0", 0xB0B0B0, Kind::grey, 2},
    {"forest green", 0x228B22, Kind::hue, 4},   {"lime green", 0x32CD32, Kind::hue, 4},
    {"dark green", 0x006400, Kind::hue, 2},     {"yellow green", 0x9ACD32, Kind::hue, 4},
    {"dark leaf green", 0x3C6E3C, Kind::hue, 10}, {"dark olive", 0x556B2F, Kind::hue, 12},
    {"cream", 0xFFFDD0, Kind::hue, 4},          {"pale cream", 0xFFF5D6, Kind::hue, 6},
    {"khaki", 0xF0E68C, Kind::hue, 7},          {"sky", 0x87CEEB, Kind::hue, 10},
    {"cream f0e6c8", 0xF0E6C8, Kind::hue, 8},   {"beige", 0xF5F5DC, Kind::hue, 8},
    {"pale khaki", 0xEEE8AA, Kind::hue, 8},     {"sage", 0x8FBC8F, Kind::hue, 12},
    {"forest green 32783c", 0x32783C, Kind::hue, 10},
    {"grey 1a", 0x1A1A1A, Kind::grey, 3},       {"grey 5a", 0x5A5A5A, Kind::grey, 3},
    {"grey 9c", 0x9C9C9C, Kind::grey, 3},       {"grey e8", 0xE8E8E8, Kind::grey, 3},
    // Dark and muted colours, which the palette has no close entry for: by
    // CIEDE2000 alone several go to a grey or to another hue (slate to grey
    // 555555, hunter green to teal 004141, steel blue and mauve-ish blues to
    // greys). The limits are the difference to the entry of their own hue.
    {"slate", 0x505A6E, Kind::hue, 15},         {"hunter green", 0x283C28, Kind::hue, 13},
    {"steel", 0x465A6E, Kind::hue, 11},         {"muted blue", 0x3C4664, Kind::hue, 16},
    {"dark slate", 0x2F4F4F, Kind::hue, 8},     {"dark navy", 0x141E3C, Kind::hue, 11},
    {"maroon", 0x800000, Kind::hue, 2},         {"burgundy", 0x800020, Kind::hue, 9},
    {"wine", 0x722F37, Kind::hue, 13},          {"dark red", 0x5A1414, Kind::hue, 4},
    {"brown", 0x8B4513, Kind::hue, 6},          {"dark brown", 0x5C4033, Kind::hue, 9},
    {"chocolate", 0x7B3F00, Kind::hue, 8},      {"taupe", 0x483C32, Kind::hue, 8},
    {"rust", 0xB7410E, Kind::hue, 6},           {"sienna", 0xA0522D, Kind::hue, 6},
    {"navy", 0x000080, Kind::hue, 2},           {"plum", 0x8E4585, Kind::hue, 10},
    {"dark plum", 0x502846, Kind::hue, 11},     {"eggplant", 0x3C1E3C, Kind::hue, 9},
    {"olive", 0x808000, Kind::hue, 3},          {"olive drab", 0x6B8E23, Kind::hue, 7},
    {"moss", 0x8A9A5B, Kind::hue, 12},          {"dark moss", 0x4A5D23, Kind::hue, 10},
    {"dark khaki", 0x786E46, Kind::hue, 11},
    // A grey of a little hue stays grey.
    {"slate grey", 0x708090, Kind::grey, 10},
};

TEST(NearestMatch, GivesTheEntryAPersonWouldPick) {
    test_support::ScratchDir dir{"pavmap-pick"};
    std::vector<std::uint32_t> pixels;
    for (const PickCase& c : pickCases) pixels.push_back(c.rgb << 8 | 0xFF);
    writePng(dir / "colours.png", rgbaPicture(std::uint32_t(pixels.size()), 1, pixels));
    pavmap::SheetImport job;
    job.sheet = dir / "colours.png";
    job.output = dir / "colours.til";
    job.tileW = job.tileH = 1;
    job.matching = pavmap::Matching::nearest;
    pavmap::importSheet(job, palette);
    const Bytes til = readBytes(job.output);
    ASSERT_EQ(til.size(), 20 + pixels.size());

    const LabJudge judge;
    for (std::size_t k = 0; k < pixels.size(); ++k) {
        const PickCase& c = pickCases[k];
        const std::uint8_t entry = til[20 + k];
        const cmsCIELab wanted = judge.lab(c.rgb >> 16, c.rgb >> 8 & 255, c.rgb & 255);
        const cmsCIELab got = judge.entry(entry);
        SCOPED_TRACE(std::string(c.name) + ", entry " + std::to_string(entry));
        EXPECT_LE(LabJudge::deltaE(wanted, got), c.maxDeltaE);
        if (c.kind == Kind::grey) {
            EXPECT_LT(chroma(got), 1.0);
        } else {
            EXPECT_GT(chroma(got), 5.0);
            EXPECT_LE(hueApart(wanted, got), 25.0);
        }
    }
}

// A sheet of 8 x 4 tiles of 16 x 16 pixels as a drawing made without the
// palette file might be: areas of the palette's colours, each pixel off by
// up to 12 in red, green and blue, so that almost none is exact.
PngPicture nearlyPaletteSheet() {
    std::vector<std::uint32_t> pixels;
    const unsigned w = 128, h = 64;
    for (unsigned y = 0; y < h; ++y)
        for (unsigned x = 0; x < w; ++x) {
            const unsigned entry = (x / 4 * 37 + y / 4 * 11) % 256;
            const auto channel = [&](unsigned c) {
                const int off = int((x * 7 + y * 13 + c * 5) % 25) - 12;
                return std::uint32_t(std::clamp(int(palette[3 * entry + c]) + off, 0, 255));
            };
            pixels.push_back(channel(0) << 24 | channel(1) << 16 | channel(2) << 8 | 0xFF);
        }
    return rgbaPicture(w, h, pixels);
}

// The mean CIEDE2000 between two pictures of the same size.
double meanDeltaE(const LabJudge& judge, const Rgba& a, const Rgba& b) {
    double sum = 0;
    for (unsigned y = 0; y < a.height; ++y)
        for (unsigned x = 0; x < a.width; ++x) {
            const auto p = a.at(x, y), q = b.at(x, y);
            sum += LabJudge::deltaE(judge.lab(p.r, p.g, p.b), judge.lab(q.r, q.g, q.b));
        }
    return sum / (a.width * a.height);
}

TEST(NearestMatch, ASheetImportedWithNearestRendersBackClose) {
    test_support::ScratchDir dir{"pavmap-nearest"};
    writePng(dir / "sheet.png", nearlyPaletteSheet());
    const auto run = runPavmap(dir.path(), {"import", "sheet.png", "--tile", "16x16", "--nearest", "-v"});
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_NE(run.errors.find("pixels moved to an entry of another colour: CIEDE2000 at most"),
              std::string::npos)
        << run.errors;
    ASSERT_EQ(runPavmap(dir.path(), {"render", "sheet.til", "--columns", "8", "-o", "back.png"}).status,
              0);
    const auto original = readRgba(dir / "sheet.png");
    const auto back = readRgba(dir / "back.png");
    ASSERT_TRUE(original && back);
    ASSERT_EQ(back->width, original->width);
    ASSERT_EQ(back->height, original->height);
    // Each pixel is at most 12 off its entry in each of red, green and blue:
    // drawn back, it is on average less than 4 away, no more than it was moved.
    EXPECT_LT(meanDeltaE(LabJudge(), *original, *back), 4.0);
}

// The colour tile (tx, ty), of 16 x 16 pixels, looks from afar.
cmsCIELab tileMean(const LabJudge& judge, const Rgba& picture, unsigned tx, unsigned ty) {
    LabJudge::Blend blend;
    for (unsigned y = 0; y < 16; ++y)
        for (unsigned x = 0; x < 16; ++x) {
            const auto p = picture.at(tx * 16 + x, ty * 16 + y);
            blend.add(p.r, p.g, p.b);
        }
    return blend.seen(judge);
}

TEST(Dither, KeepsTheMeanColourOfAGradientsTilesCloser) {
    // A gradient between two greys and a pale green that the palette has no
    // step for, over 8 x 2 tiles of 16 x 16.
    test_support::ScratchDir dir{"pavmap-dither"};
    std::vector<std::uint32_t> pixels;
    for (unsigned y = 0; y < 32; ++y)
        for (unsigned x = 0; x < 128; ++x) {
            const double t = (x + y * 0.5) / 144.0;
            const auto mix = [t](double from, double to) {
                return std::uint32_t(std::lround(from + (to - from) * t));
            };
            pixels.push_back(mix(90, 200) << 24 | mix(96, 230) << 16 | mix(92, 170) << 8 | 0xFF);
        }
    writePng(dir / "gradient.png", rgbaPicture(128, 32, pixels));
    const char* const kinds[] = {"nearest", "ordered", "diffusion"};
    for (const std::string kind : kinds) {
        const std::string how = kind == "nearest" ? "--nearest" : "--dither=" + kind;
        const auto run = runPavmap(dir.path(), {"import", "gradient.png", "--tile", "16x16", how, "-o", kind + ".til"});
        ASSERT_EQ(run.status, 0) << run.errors;
        ASSERT_EQ(runPavmap(dir.path(), {"render", kind + ".til", "--columns", "8", "-o", kind + ".png"}).status, 0);
    }
    const auto original = readRgba(dir / "gradient.png");
    const auto nearest = readRgba(dir / "nearest.png");
    ASSERT_TRUE(original && nearest);
    const LabJudge judge;
    std::vector<std::uint32_t> swapped(pixels.size());
    for (unsigned y = 0; y < 32; ++y)
        for (unsigned x = 0; x < 128; ++x) swapped[y * 128 + x] = pixels[y * 128 + (x + 64) % 128];
    writePng(dir / "swapped.png", rgbaPicture(128, 32, swapped));
    for (const std::string kind : {kinds[1], kinds[2]}) {
        SCOPED_TRACE(kind);
        const auto dithered = readRgba(dir / (kind + ".png"));
        ASSERT_TRUE(dithered);
        // Over the gradient the tiles keep their colour far better than
        // nearest matching does. On the dark tiles, where the palette has
        // few entries near, a mix of close entries may stay a little farther
        // than the one entry nearest matching happens to hit, and no more.
        double plainSum = 0, spreadSum = 0;
        for (unsigned ty = 0; ty < 2; ++ty)
            for (unsigned tx = 0; tx < 8; ++tx) {
                const cmsCIELab want = tileMean(judge, *original, tx, ty);
                const double plain = LabJudge::deltaE(want, tileMean(judge, *nearest, tx, ty));
                const double spread = LabJudge::deltaE(want, tileMean(judge, *dithered, tx, ty));
                EXPECT_LT(spread, plain + 2.0) << "tile " << tx << ", " << ty;
                plainSum += plain;
                spreadSum += spread;
            }
        EXPECT_LT(spreadSum, plainSum / 2);

        // Every tile is dithered on its own: the same tile, wherever it stands
        // in a sheet, comes out the same.
        const Bytes a = readBytes(dir / (kind + ".til"));
        ASSERT_EQ(runPavmap(dir.path(), {"import", "swapped.png", "--tile", "16x16", "--dither=" + kind, "-o",
                                         "swapped.til", "--force"})
                      .status,
                  0);
        const Bytes b = readBytes(dir / "swapped.til");
        ASSERT_EQ(a.size(), b.size());
        for (unsigned t = 0; t < 16; ++t) {
            const unsigned from = t / 8 * 8 + (t % 8 + 4) % 8;  // where tile t went
            EXPECT_TRUE(std::equal(a.begin() + 20 + t * 256, a.begin() + 20 + (t + 1) * 256,
                                   b.begin() + 20 + from * 256))
                << "tile " << t;
        }
    }
}

// A flat colour far from every entry becomes, under ordered dithering, a
// calm pattern: at most three entries in its tile, whose mean is the colour
// within a ΔE of 2; and the tile is the same wherever it stands.
TEST(Dither, OrderedMakesAFlatColourARegularPatternOfAFewEntries) {
    const std::uint32_t colours[] = {0x283C28, 0x505A6E, 0x8FBC8F, 0xADD8E6, 0x5F9EA0, 0x2E8B57, 0xBC8F8F, 0xF0E6C8};
    constexpr unsigned count = std::size(colours);
    test_support::ScratchDir dir{"pavmap-ordered"};
    const LabJudge judge;
    for (const bool reversed : {false, true}) {
        std::vector<std::uint32_t> pixels;
        for (unsigned y = 0; y < 16; ++y)
            for (unsigned x = 0; x < 16 * count; ++x) {
                const unsigned t = reversed ? count - 1 - x / 16 : x / 16;
                pixels.push_back(colours[t] << 8 | 0xFF);
            }
        const std::string name = reversed ? "reversed" : "flat";
        writePng(dir / (name + ".png"), rgbaPicture(16 * count, 16, pixels));
        const auto run = runPavmap(dir.path(), {"import", name + ".png", "--tile", "16x16", "--dither=ordered"});
        ASSERT_EQ(run.status, 0) << run.errors;
    }
    const Bytes flat = readBytes(dir / "flat.til"), reversed = readBytes(dir / "reversed.til");
    ASSERT_EQ(flat.size(), 20 + 256 * count);
    for (unsigned t = 0; t < count; ++t) {
        const std::uint32_t rgb = colours[t];
        const cmsCIELab want = judge.lab(rgb >> 16, rgb >> 8 & 255, rgb & 255);
        SCOPED_TRACE("colour " + std::to_string(rgb));
        double nearest = 1e9;
        for (int e = 0; e < 256; ++e) nearest = std::min(nearest, LabJudge::deltaE(want, judge.entry(std::uint8_t(e))));
        EXPECT_GT(nearest, 4.0);  // far from every entry
        const auto tile = flat.begin() + 20 + t * 256;
        const std::set<std::uint8_t> entries(tile, tile + 256);
        EXPECT_LE(entries.size(), 3u);
        EXPECT_GE(entries.size(), 2u);
        LabJudge::Blend blend;
        for (auto p = tile; p != tile + 256; ++p) blend.add(palette[3 * *p], palette[3 * *p + 1], palette[3 * *p + 2]);
        EXPECT_LE(LabJudge::deltaE(want, blend.seen(judge)), 2.0);
        // A regular pattern: every 4 x 4 block of the tile the same.
        for (unsigned y = 0; y < 16; ++y)
            for (unsigned x = 0; x < 16; ++x) EXPECT_EQ(tile[y * 16 + x], tile[y % 4 * 16 + x % 4]);
        const auto moved = reversed.begin() + 20 + (count - 1 - t) * 256;
        EXPECT_TRUE(std::equal(tile, tile + 256, moved));
    }
}

// Diffusion leaves flat areas and edges alone: a pixel whose four
// neighbours share its colour, and one beside a transparent pixel or a far
// colour, takes the entry --nearest gives it; only the others take error.
TEST(Dither, DiffusionLeavesFlatAreasAndEdgesToTheNearestEntry) {
    test_support::ScratchDir dir{"pavmap-diffusion"};
    // Columns 0-5 a flat sage far from every entry; 6-11 a texture of close
    // purples; 12-15 a flat dark blue, far from the purples; one transparent
    // pixel amid the texture.
    std::vector<std::uint32_t> pixels;
    for (unsigned y = 0; y < 16; ++y)
        for (unsigned x = 0; x < 16; ++x) {
            const std::uint32_t ripple = (x * 7 + y * 13) % 9 * 3;
            const std::uint32_t rgb = x < 6    ? 0x8FBC8F
                                      : x < 12 ? (140 + ripple) << 16 | (100 + ripple) << 8 | (160 + ripple / 2)
                                               : 0x14141E;
            pixels.push_back(rgb << 8 | (x == 8 && y == 8 ? 0 : 0xFF));
        }
    writePng(dir / "tile.png", rgbaPicture(16, 16, pixels));
    for (const auto& [how, til] : {std::pair{"--nearest", "nearest.til"}, {"--dither=diffusion", "diffused.til"}}) {
        const auto run = runPavmap(dir.path(), {"import", "tile.png", "--tile", "16x16", how, "-o", til});
        ASSERT_EQ(run.status, 0) << run.errors;
    }
    const Bytes nearest = readBytes(dir / "nearest.til"), diffused = readBytes(dir / "diffused.til");
    ASSERT_EQ(nearest.size(), 20u + 256);
    ASSERT_EQ(diffused.size(), nearest.size());
    int moved = 0;
    for (unsigned y = 0; y < 16; ++y)
        for (unsigned x = 0; x < 16; ++x) {
            const std::size_t at = 20 + y * 16 + x;
            const bool besideTransparent = (x == 8 && (y == 7 || y == 9)) || (y == 8 && (x == 7 || x == 9));
            const bool alone = x < 6 || x > 11 || x == 6 || x == 11 || besideTransparent || (x == 8 && y == 8);
            if (alone)
                EXPECT_EQ(diffused[at], nearest[at]) << "pixel " << x << ", " << y;
            else
                moved += diffused[at] != nearest[at];
        }
    EXPECT_GT(moved, 8);  // the texture's own pixels do take error
}

// An indexed sheet in a palette of its own is dithered by the colours its
// palette gives the indices, as the same picture in RGBA is.
TEST(Dither, AnIndexedSheetDithersAsItsColoursDo) {
    test_support::ScratchDir dir{"pavmap-dither"};
    PngPicture indexed;
    indexed.colourType = PNG_COLOR_TYPE_PALETTE;
    indexed.width = 32;
    indexed.height = 16;
    std::vector<std::uint32_t> rgba;
    for (int i = 0; i < 256; ++i)  // greys and greens between the palette's steps
        indexed.palette.push_back({png_byte(40 + i / 2), png_byte(60 + i * 3 / 4), png_byte(50 + i / 3)});
    for (std::uint32_t y = 0; y < 16; ++y)
        for (std::uint32_t x = 0; x < 32; ++x) {
            const std::uint16_t i = std::uint16_t((x * 8 + y * 3) % 256);
            indexed.samples.push_back(i);
            const png_color c = indexed.palette[i];
            rgba.push_back(std::uint32_t(c.red) << 24 | std::uint32_t(c.green) << 16 |
                           std::uint32_t(c.blue) << 8 | 0xFF);
        }
    writePng(dir / "indexed.png", indexed);
    writePng(dir / "rgba.png", rgbaPicture(32, 16, rgba));
    for (const char* name : {"indexed", "rgba"}) {
        const auto run = runPavmap(dir.path(), {"import", std::string(name) + ".png", "--tile",
                                                "16x16", "--dither"});
        ASSERT_EQ(run.status, 0) << run.errors;
    }
    EXPECT_EQ(readBytes(dir / "indexed.til"), readBytes(dir / "rgba.til"));
}

// What the command line says of partial alpha and moved pixels, by mode: one
// warning line whenever partial alpha was decided, -v or not; with -v the
// same CIEDE2000 figures for nearest and both dithers.
TEST(NearestMatch, TheCommandLineRefusesOrCountsPartialAlpha) {
    test_support::ScratchDir dir{"pavmap-alpha-cli"};
    // Red entry 4 opaque, the same at alpha 128, and a colour off the palette.
    writePng(dir / "sheet.png", rgbaPicture(3, 1, {0xAA0000FF, 0xAA000080, 0xAB0102FF}));
    const std::string opaque =
        "pavmap: warning: sheet.png: 1 pixel of partial alpha, alpha below 1 made transparent: 0 "
        "transparent, 1 opaque\n";
    const std::string figures = "pavmap: 1 pixel moved to an entry of another colour: CIEDE2000 at most ";
    struct Run {
        std::vector<std::string> args;
        int status;
        std::vector<std::string> lines;  // each on standard error
    } const runs[] = {
        {{}, 1, {"pavmap: sheet.png: pixel (1, 0) has alpha 128;"}},
        {{"--nearest", "-v"}, 0, {opaque, figures, " on average, 0.0% of them over 5\n"}},
        {{"--dither", "-v"}, 0, {opaque, figures, " on average, 0.0% of them over 5\n"}},
        {{"--dither=ordered", "-v"}, 0, {opaque, figures}},
        {{"--dither", "diffusion", "-v"}, 0, {opaque, figures}},
        {{"--nearest"}, 0, {opaque}},
        {{"--nearest", "--alpha-threshold", "129"},
         0,
         {"pavmap: warning: sheet.png: 1 pixel of partial alpha, alpha below 129 made transparent: "
          "1 transparent, 0 opaque\n"}},
        {{"--alpha-threshold", "128"}, 2, {"--alpha-threshold: decides partial alpha for --nearest"}},
        {{"--nearest", "--alpha-threshold", "0"}, 2, {"--alpha-threshold"}},
        {{"--nearest", "--alpha-threshold", "256"}, 2, {"--alpha-threshold"}},
        {{"--dither=noise"}, 2, {"'noise' is neither ordered nor diffusion"}},
    };
    for (const Run& run : runs) {
        std::vector<std::string> args = {"import", "sheet.png", "--tile", "1x1", "--force"};
        args.insert(args.end(), run.args.begin(), run.args.end());
        const auto result = runPavmap(dir.path(), args);
        SCOPED_TRACE(::testing::PrintToString(run.args));
        EXPECT_EQ(result.status, run.status) << result.errors;
        for (const std::string& line : run.lines)
            EXPECT_NE(result.errors.find(line), std::string::npos) << result.errors;
        if (run.lines.size() == 1 && run.status == 0) {
            EXPECT_EQ(result.errors, run.lines[0]);
        }
        // -v works the differences out, dithered too.
        EXPECT_EQ(result.errors.find("at most 0.00,"), std::string::npos) << result.errors;
    }
}

}  // namespace
}  // namespace pavmap_test
