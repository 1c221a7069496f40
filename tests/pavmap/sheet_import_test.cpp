// PNG sheets to TIL tile sets: every colour type and bit depth libpng reads,
// the palette match (exact, nearest, transparent pixels), the cutting into
// tiles and the sheets that are refused.
#include <gtest/gtest.h>

#include <fstream>

#include "formats/palette.h"
#include "pavmap/files/failure.h"
#include "pavmap/sheets/sheet_import.h"
#include "map_files.h"
#include "png_writer.h"
#include "support/scratch_dir.h"

namespace {

using pavmap::Failure;
using pavmap::SheetImport;
using pavmap_test::PngPicture;
using pavmap_test::Bytes;

// The editor's 256 colours as one flat run of 8-bit values, so entry i has its red, green and blue
// at 3 * i, 3 * i + 1 and 3 * i + 2. The tests build their sheets from it and also pass it to
// importSheet, so an expected index and the colour behind it come from the same table. The
// variable shares its name with the namespace, which works because a name before :: is looked up
// without regard to variables.
const palette::Widened palette = palette::widened(builtinPalette);

// The TIL that pavconv writes for tiles of w x h: header, then the tiles.
Bytes til(std::uint8_t w, std::uint8_t h, const Bytes& tiles) {
    // Nine letters, eight zero bytes and a one make the 18 bytes of the header. The zeros inside
    // it rule out the usual C string handling.
    static const char header[] = "TILE FILE\0\0\0\0\0\0\0\0\1";
    // The length is given by hand: the array has a 19th byte, the terminator of the literal, which
    // must not reach the expected file.
    Bytes out(header, header + 18);
    // Width and height take one byte each, and no tile count follows them. The number of tiles
    // shows only in the length, 20 + tiles * w * h bytes.
    out.push_back(w);
    out.push_back(h);
    out.insert(out.end(), tiles.begin(), tiles.end());
    return out;
}

// Pixels of a 4 x 2 sheet, row by row, as the two 2 x 2 tiles it holds.
Bytes twoTiles(const Bytes& rows) {
    // Needs all 8 entries. With rows 0 1 2 3 / 4 5 6 7, tile 0 is columns 0 and 1 of both rows, so
    // 0 1 4 5, and tile 1 is 2 3 6 7.
    return {rows[0], rows[1], rows[4], rows[5], rows[2], rows[3], rows[6], rows[7]};
}

// GoogleTest makes a new fixture object for each test, so tests do not see each other's folder.
// The cases looped over inside one test do share it, along with the two file names in it.
class SheetImportTest : public testing::Test {
protected:
    test_support::ScratchDir dir{"pavmap-sheet"};

    // Writes the PNG at once and returns a job that only names it. A second call in the same test
    // overwrites sheet.png, so an import has to run before the next job is made; an older job
    // would otherwise read the newer picture. Matching, crop, the transparent index and the alpha
    // threshold stay at their defaults until the caller sets them.
    SheetImport job(const PngPicture& picture, std::uint32_t w, std::uint32_t h) {
        pavmap_test::writePng(dir / "sheet.png", picture);
        SheetImport j;
        j.sheet = dir / "sheet.png";
        j.output = dir / "sheet.til";
        j.tileW = w;
        j.tileH = h;
        j.force = true;  // the cases of a test write one TIL after another
        return j;
    }
};

// Expects w * h * channels samples, row by row. Palette, tRNS data and interlacing stay at their
// defaults and are set afterwards by the cases that need them.
PngPicture picture(int type, int depth, std::uint32_t w, std::uint32_t h,
                   std::vector<std::uint16_t> samples) {
    PngPicture p;
    p.colourType = type;
    p.depth = depth;
    p.width = w;
    p.height = h;
    p.samples = std::move(samples);
    return p;
}

// The colour of editor entry i in libpng's form, for building the PLTE of an indexed sheet. The
// position it gets in that PLTE is independent of i, which is what most indexed cases rely on.
png_color entry(int i) { return {palette[3 * i], palette[3 * i + 1], palette[3 * i + 2]}; }

struct DecodeCase {
    const char* name;
    PngPicture picture;  // 4 x 2 pixels
    // In sheet order, as a reader sees the picture; the test passes it through twoTiles before
    // comparing it with the TIL.
    Bytes indices;       // what the 8 pixels become, row by row
};

// One sheet per colour type and depth, with extra ones for interlacing and tRNS. The opaque
// colours all have an exact entry, so a wrong index points at the decoding and not at the
// matching. Transparent pixels are expected as 0, the default transparent index.
std::vector<DecodeCase> decodeCases() {
    std::vector<DecodeCase> cases;
    {
        // Our own palette keeps every index, also where entries share a colour
        // (0 and 224 black, 15 and 255 white, 7 and 21 grey).
        PngPicture p = picture(PNG_COLOR_TYPE_PALETTE, 8, 4, 2, {224, 0, 255, 15, 7, 21, 8, 27});
        // All 256 entries are filled in so that the PLTE equals the editor's palette. With that,
        // index 224 stays 224, while the same black matched by colour would come out as 0.
        for (int i = 0; i < 256; ++i) p.palette.push_back(entry(i));
        cases.push_back({"indexed 8-bit in our palette", p, {224, 0, 255, 15, 7, 21, 8, 27}});
    }
    {
        PngPicture p = picture(PNG_COLOR_TYPE_PALETTE, 1, 4, 2, {0, 1, 1, 0, 1, 1, 0, 0});
        p.palette = {entry(255), entry(4)};  // white at entry 0 matches our lowest white, 15
        cases.push_back({"indexed 1-bit", p, {15, 4, 4, 15, 4, 4, 15, 15}});
    }
    {
        PngPicture p = picture(PNG_COLOR_TYPE_PALETTE, 2, 4, 2, {0, 1, 2, 3, 3, 2, 1, 0});
        // A sample is a position in this short PLTE and not an editor entry: sample 2 means the
        // third colour, entry(14), so the pixel becomes 14.
        p.palette = {entry(9), entry(1), entry(14), entry(3)};
        cases.push_back({"indexed 2-bit", p, {9, 1, 14, 3, 3, 14, 1, 9}});
    }
    {
        PngPicture p = picture(PNG_COLOR_TYPE_PALETTE, 4, 4, 2, {15, 14, 13, 12, 0, 1, 2, 3});
        // Sample 15 is the colour of entry 115 and becomes 115, and sample 1 becomes 101. Sample 0
        // would be 100 if it were opaque.
        for (int i = 0; i < 16; ++i) p.palette.push_back(entry(100 + i));
        // A tRNS chunk may be shorter than the palette, and PNG takes the entries it leaves out as
        // opaque. One value is therefore enough to hide entry 0 and keep the other 15 visible.
        p.alphas = {0};  // entry 0 transparent
        cases.push_back({"indexed 4-bit with tRNS", p, {115, 114, 113, 112, 0, 101, 102, 103}});
    }
    // Grey levels 0, 85, 170, 255 are entries 0, 8, 7, 15; 239 is entry 16.
    cases.push_back({"grey 1-bit", picture(PNG_COLOR_TYPE_GRAY, 1, 4, 2, {0, 1, 1, 0, 0, 0, 1, 1}),
                     {0, 15, 15, 0, 0, 0, 15, 15}});
    // A 2-bit sample s widens to s * 85, so 1 is grey 85 (entry 8) and 2 is grey 170 (entry 7).
    cases.push_back({"grey 2-bit", picture(PNG_COLOR_TYPE_GRAY, 2, 4, 2, {0, 1, 2, 3, 3, 2, 1, 0}),
                     {0, 8, 7, 15, 15, 7, 8, 0}});
    // A 4-bit sample widens by 17: 5 gives 85 and 10 gives 170, the same greys as in the 2-bit
    // case.
    cases.push_back({"grey 4-bit", picture(PNG_COLOR_TYPE_GRAY, 4, 4, 2, {0, 5, 10, 15, 15, 10, 5, 0}),
                     {0, 8, 7, 15, 15, 7, 8, 0}});
    cases.push_back({"grey 8-bit",
                     picture(PNG_COLOR_TYPE_GRAY, 8, 4, 2, {0, 85, 170, 255, 239, 239, 0, 0}),
                     {0, 8, 7, 15, 16, 16, 0, 0}});
    // Multiplying by 257 repeats the byte in both halves, as in 85 * 257 = 0x5555. Such a value
    // stands for exactly one 8-bit level, so it still has an exact match.
    cases.push_back({"grey 16-bit",
                     picture(PNG_COLOR_TYPE_GRAY, 16, 4, 2,
                             {0, 85 * 257, 170 * 257, 65535, 239 * 257, 0, 0, 0}),
                     {0, 8, 7, 15, 16, 0, 0, 0}});
    // Samples come in pairs of grey and alpha. The second pixel is grey 85 with alpha 0 and
    // becomes 0, not 8: transparency is decided before the colour counts.
    cases.push_back({"grey and alpha 8-bit",
                     picture(PNG_COLOR_TYPE_GRAY_ALPHA, 8, 4, 2,
                             {85, 255, 85, 0, 255, 255, 255, 255, 0, 255, 0, 0, 170, 255, 170, 0}),
                     {8, 0, 15, 15, 0, 0, 7, 0}});
    // The second pixel has grey 1234, which is no multiple of 257 and would have no exact match if
    // it were opaque. With alpha 0 its colour must not matter.
    cases.push_back({"grey and alpha 16-bit",
                     picture(PNG_COLOR_TYPE_GRAY_ALPHA, 16, 4, 2,
                             {85 * 257, 65535, 1234, 0, 65535, 65535, 0, 65535, 0, 65535, 0, 65535,
                              170 * 257, 65535, 0, 0}),
                     {8, 0, 15, 0, 0, 0, 7, 0}});
    {
        // Red 4 is 170,0,0; yellow 14 is 255,255,85; entry 40 is 154,0,0.
        PngPicture p = picture(PNG_COLOR_TYPE_RGB, 8, 4, 2,
                               {170, 0, 0, 255, 255, 85, 154, 0, 0, 0, 0, 0,
                                0, 0, 0, 154, 0, 0, 255, 255, 85, 170, 0, 0});
        // The case takes a copy of p, so the changes below affect only the cases added after them.
        cases.push_back({"RGB 8-bit", p, {4, 14, 40, 0, 0, 40, 14, 4}});
        // An interlaced PNG stores its pixels in seven passes, not row by row. The expected
        // indices are the same as above, so the order of storage must not show in the tiles.
        p.interlaced = true;
        cases.push_back({"RGB 8-bit interlaced", p, {4, 14, 40, 0, 0, 40, 14, 4}});
        // Switched off again so that the next case differs from the first one only in its
        // transparent colour.
        p.interlaced = false;
        // The fields are index, red, green, blue and grey. The two pixels of 154,0,0, which were
        // entry 40 above, now become 0.
        p.key = png_color_16{0, 154, 0, 0, 0};  // 154,0,0 is transparent
        cases.push_back({"RGB 8-bit with a tRNS colour", p, {4, 14, 0, 0, 0, 0, 14, 4}});
    }
    {
        std::vector<std::uint16_t> samples;
        // The list gives both the colours written and the indices expected. That works because
        // each number is the lowest entry of its colour; 224 in place of 0 would come back as 0.
        for (int i : {4, 14, 40, 0, 0, 40, 14, 4})
            for (int c = 0; c < 3; ++c) samples.push_back(std::uint16_t(palette[3 * i + c] * 257));
        cases.push_back({"RGB 16-bit", picture(PNG_COLOR_TYPE_RGB, 16, 4, 2, samples),
                         {4, 14, 40, 0, 0, 40, 14, 4}});
    }
    // 0x12345600 has no entry of its colour, yet it passes the exact match because its alpha is 0.
    cases.push_back({"RGBA 8-bit",
                     pavmap_test::rgbaPicture(4, 2,
                                              {0xAA0000FF, 0xFFFF55FF, 0x12345600, 0x9A0000FF,
                                               0x9A0000FF, 0xFFFFFFFF, 0x00000000, 0xAA0000FF}),
                     {4, 14, 0, 40, 40, 15, 0, 4}});
    {
        std::vector<std::uint16_t> samples;
        for (int i : {4, 14, 40, 0, 0, 40, 14, 4}) {
            for (int c = 0; c < 3; ++c) samples.push_back(std::uint16_t(palette[3 * i + c] * 257));
            // Entry 40 is a colour the palette holds, so its two pixels can become 0 only through
            // their alpha.
            samples.push_back(i == 40 ? 0 : 65535);
        }
        cases.push_back({"RGBA 16-bit", picture(PNG_COLOR_TYPE_RGB_ALPHA, 16, 4, 2, samples),
                         {4, 14, 0, 0, 0, 0, 14, 4}});
    }
    return cases;
}

TEST_F(SheetImportTest, EveryColourTypeAndDepthMapsToThePalette) {
    for (const DecodeCase& c : decodeCases()) {
        SCOPED_TRACE(c.name);
        const SheetImport j = job(c.picture, 2, 2);
        const pavmap::SheetReport report = pavmap::importSheet(j, palette);
        EXPECT_EQ(report.tiles, 2u);
        // The whole file is compared, so the header and the tile size are checked along with the
        // pixels.
        EXPECT_EQ(pavmap_test::readBytes(j.output), til(2, 2, twoTiles(c.indices)));
    }
}

TEST_F(SheetImportTest, TilesAreCutLeftToRightThenTopToBottom) {
    // 6 x 4 pixels of 3 x 2 tiles: pixel (x, y) has entry 100 + 10 * y + x,
    // each of a colour no lower entry has.
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) {
            // Pixel (3, 0) has entry 103 and pixel (0, 2) has entry 120. An index in the output
            // therefore tells which pixel it came from.
            const std::uint8_t* rgb = &palette[3 * (100 + 10 * y + x)];
            // Red is cast first because a byte is promoted to int, and one of 128 or more shifted
            // by 24 would not fit there. The other two shifts stay in range.
            pixels.push_back(std::uint32_t(rgb[0]) << 24 | rgb[1] << 16 | rgb[2] << 8 | 0xFF);
        }
    const SheetImport j = job(pavmap_test::rgbaPicture(6, 4, pixels), 3, 2);
    pavmap::importSheet(j, palette);
    EXPECT_EQ(pavmap_test::readBytes(j.output), til(3, 2, {100, 101, 102, 110, 111, 112,    // tile 0
                                              103, 104, 105, 113, 114, 115,    // tile 1
                                              120, 121, 122, 130, 131, 132,    // tile 2
                                              123, 124, 125, 133, 134, 135})); // tile 3
}

// One sheet of a single pixel with its settings and the expected outcome. With one pixel there are
// no neighbours, so a dither has nowhere to pass an error on to.
struct MatchCase {
    const char* name;
    std::uint32_t pixel;  // 0xRRGGBBAA, the sheet's one pixel
    pavmap::Matching matching;
    std::uint8_t transparentIndex;
    int index;           // the entry it becomes, or -1 for a refusal
    // The counts expected in the report. They are not looked at when index is -1, since a refused
    // import returns no report.
    std::uint64_t moved, partialOpaque;
};

TEST_F(SheetImportTest, ColoursMatchExactlyOrByTheNearestEntry) {
    using pavmap::Matching;
    // Cases with alpha 0 use 9 as the transparent index, because the result 0 could also mean a
    // match with black.
    const MatchCase cases[] = {
        {"black is entry 0, not 224", 0x000000FF, Matching::exact, 0, 0, 0, 0},
        {"white is entry 15, not 255", 0xFFFFFFFF, Matching::exact, 0, 15, 0, 0},
        {"alpha 0 takes the transparent index", 0x12345600, Matching::exact, 9, 9, 0, 0},
        {"partial alpha has no exact match", 0xAAAAAA10, Matching::exact, 0, -1, 0, 0},
        {"alpha 254 has none either", 0xAAAAAAFE, Matching::exact, 0, -1, 0, 0},
        {"no exact match is refused", 0x010203FF, Matching::exact, 0, -1, 0, 0},
        {"nearest takes partial alpha as opaque", 0xAAAAAA10, Matching::nearest, 0, 7, 0, 1},
        {"nearest keeps alpha 0 transparent", 0x01020300, Matching::nearest, 9, 9, 0, 0},
        // Black is entries 0 and 224 to 231: the lowest wins the tie.
        {"near-black goes to the lowest black", 0x010203FF, Matching::nearest, 0, 0, 1, 0},
        {"an exact colour under nearest has not moved", 0xAA0000FF, Matching::nearest, 0, 4, 0, 0},
        {"an ordered lone pixel is its nearest entry", 0x010203FF, Matching::ordered, 0, 0, 1, 0},
        {"a diffused lone pixel is its nearest entry", 0x010203FF, Matching::diffusion, 0, 0, 1, 0},
        {"ordered takes partial alpha as opaque", 0xAAAAAA10, Matching::ordered, 0, 7, 0, 1},
        {"diffusion keeps alpha 0 transparent", 0x01020300, Matching::diffusion, 9, 9, 0, 0},
    };
    for (const MatchCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the TIL of the previous case would still be there, and the check that a
        // refused sheet leaves no output would fail.
        std::filesystem::remove(dir / "sheet.til");
        SheetImport j = job(pavmap_test::rgbaPicture(1, 1, {c.pixel}), 1, 1);
        j.matching = c.matching;
        j.transparentIndex = c.transparentIndex;
        if (c.index < 0) {
            EXPECT_THROW(pavmap::importSheet(j, palette), Failure);
            EXPECT_FALSE(std::filesystem::exists(j.output));
            continue;
        }
        const pavmap::SheetReport report = pavmap::importSheet(j, palette);
        EXPECT_EQ(pavmap_test::readBytes(j.output), til(1, 1, {std::uint8_t(c.index)}));
        EXPECT_EQ(report.stats.moved, c.moved);
        EXPECT_EQ(report.stats.partialOpaque, c.partialOpaque);
        EXPECT_EQ(report.stats.partialTransparent, 0u);
        // The largest colour distance must be above zero exactly when a pixel was moved. An exact
        // hit under nearest, such as 0xAA0000FF, leaves both at zero.
        EXPECT_EQ(report.stats.largestDeltaE > 0, c.moved > 0);
    }
}

// The message of the refusal that `j` meets.
std::string refusal(const SheetImport& j) {
    // An import that succeeds writes its TIL and yields the text below, which equals no expected
    // message, so the comparison fails with a readable reason. Exceptions of other types pass
    // through and fail the test.
    try {
        pavmap::importSheet(j, palette);
    } catch (const Failure& e) {
        return e.what();
    }
    return "(no refusal)";
}

TEST_F(SheetImportTest, AMissNamesTheFirstPixelAndItsColour) {
    std::vector<std::uint32_t> pixels(8, 0xAA0000FF);
    // The sheet is 4 pixels wide, so index 6 is 1 * 4 + 2. The next pixel misses too, with another
    // colour, which shows that the message names the first miss.
    pixels[6] = 0x010203FF;  // (2, 1)
    pixels[7] = 0x040506FF;
    const SheetImport j = job(pavmap_test::rgbaPicture(4, 2, pixels), 2, 2);
    EXPECT_EQ(refusal(j), j.sheet + ": pixel (2, 1) has colour #010203, which is not in the "
                                    "editor's palette (--nearest takes the nearest entry)");

    // The sheet's entry 0 is editor entry 3 and matches; entry 1 is a colour the editor lacks. For
    // an indexed sheet the message also names the PLTE entry.
    PngPicture indexed = picture(PNG_COLOR_TYPE_PALETTE, 8, 2, 1, {0, 1});
    indexed.palette = {entry(3), {1, 2, 3}};
    EXPECT_EQ(refusal(job(indexed, 1, 1)),
              j.sheet + ": pixel (1, 0) has colour #010203 (entry 1 of its palette), which is "
                        "not in the editor's palette (--nearest takes the nearest entry)");

    // Eight bits can store index 5 although the PLTE has only entries 0 and 1. There is no colour
    // to report, so the message gives the index and the palette's size.
    PngPicture shortPalette = picture(PNG_COLOR_TYPE_PALETTE, 8, 2, 1, {0, 5});
    shortPalette.palette = {entry(3), entry(4)};
    EXPECT_EQ(refusal(job(shortPalette, 1, 1)),
              j.sheet + ": pixel (1, 0) has index 5, past the 2 entries of its palette");
}

TEST_F(SheetImportTest, SixteenBitColoursBetweenEightBitStepsAreNoExactMatch) {
    // Red 170 * 257 + 1 rounds to 170, red entry 4, but is not that colour.
    const PngPicture p = picture(PNG_COLOR_TYPE_RGB, 16, 2, 1, {170 * 257, 0, 0, 170 * 257 + 1, 0, 0});
    SheetImport j = job(p, 1, 1);
    EXPECT_EQ(refusal(j), j.sheet + ": pixel (1, 0) has colour #AA0000 (rounded from 16 bits), "
                                    "which is not in the editor's palette (--nearest takes the "
                                    "nearest entry)");
    j.matching = pavmap::Matching::nearest;
    // Both pixels end up as entry 4, but only the second counts as moved. The count has to come
    // from the 16-bit colour, since after rounding the two are equal.
    EXPECT_EQ(pavmap::importSheet(j, palette).stats.moved, 1u);
    EXPECT_EQ(pavmap_test::readBytes(j.output), til(1, 1, {4, 4}));
}

struct AlphaCase {
    const char* name;
    PngPicture picture;  // 4 x 1: opaque, partial alpha, transparent, and a fourth pixel
    // Ends at the semicolon; the test compares it as the start of the message, so the wording
    // after it is left open.
    std::string refusal;  // the exact match's reason, after the sheet's name
    Bytes nearest;        // the four entries --nearest gives
    // How many of the four pixels are neither fully transparent nor fully opaque, judged at the
    // sheet's own depth.
    std::uint64_t partialAlpha;
};

std::vector<AlphaCase> alphaCases() {
    // One value serves two colour types: as red with no green or blue it is entry 4, and as a grey
    // level it is entry 7.
    const std::uint16_t red16 = 170 * 257;  // entry 4 is red 170, entry 7 grey 170
    std::vector<AlphaCase> cases;
    cases.push_back({"RGBA 8-bit",
                     pavmap_test::rgbaPicture(4, 1, {0xAA0000FF, 0xAA000080, 0x00000000, 0xAA0000FF}),
                     "pixel (1, 0) has alpha 128;", {4, 4, 0, 4}, 1});
    cases.push_back({"grey and alpha 8-bit",
                     picture(PNG_COLOR_TYPE_GRAY_ALPHA, 8, 4, 1, {170, 255, 170, 1, 0, 0, 170, 255}),
                     "pixel (1, 0) has alpha 1;", {7, 7, 0, 7}, 1});
    // 16-bit alpha 1 narrows to 0 and 65534 to 255, yet neither is transparent
    // or opaque.
    cases.push_back({"RGBA 16-bit",
                     picture(PNG_COLOR_TYPE_RGB_ALPHA, 16, 4, 1,
                             {red16, 0, 0, 65535, red16, 0, 0, 1, 0, 0, 0, 0, red16, 0, 0, 65534}),
                     "pixel (1, 0) has alpha 1 (of 255, narrowed from 16 bits);", {4, 4, 0, 4}, 2});
    // Alpha 128 of 65535 is about half of one 8-bit step (128 / 257 = 0.498) and would round to 0.
    // The message must still say 1, so that a partial alpha does not read as a transparent one.
    cases.push_back({"grey and alpha 16-bit",
                     picture(PNG_COLOR_TYPE_GRAY_ALPHA, 16, 4, 1,
                             {red16, 65535, red16, 128, 0, 0, red16, 65535}),
                     "pixel (1, 0) has alpha 1 (of 255, narrowed from 16 bits);", {7, 7, 0, 7}, 1});
    {
        // The sheet's entries 0 and 1 have the same red and differ only in tRNS, so the refusal of
        // pixel 1 can come only from its alpha.
        PngPicture p = picture(PNG_COLOR_TYPE_PALETTE, 8, 4, 1, {0, 1, 2, 0});
        p.palette = {entry(4), entry(4), entry(0)};
        p.alphas = {255, 128, 0};
        cases.push_back({"indexed with tRNS", p, "pixel (1, 0) has alpha 128 (entry 1 of its palette);",
                         {4, 4, 0, 4}, 1});
    }
    return cases;
}

TEST_F(SheetImportTest, PartialAlphaIsRefusedWhenExactAndCountedAsOpaqueWhenNearest) {
    for (const AlphaCase& c : alphaCases()) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(dir / "sheet.til");
        SheetImport j = job(c.picture, 1, 1);
        // rfind with position 0 can match only at the very start, which makes this a prefix test.
        // The refusal streamed after it is evaluated only when the check fails, and then runs the
        // import again.
        EXPECT_EQ(refusal(j).rfind(j.sheet + ": " + c.refusal, 0), 0u) << refusal(j);
        EXPECT_FALSE(std::filesystem::exists(j.output));
        j.matching = pavmap::Matching::nearest;
        const pavmap::SheetReport report = pavmap::importSheet(j, palette);
        EXPECT_EQ(pavmap_test::readBytes(j.output), til(1, 1, c.nearest));
        EXPECT_EQ(report.stats.partialOpaque, c.partialAlpha);
        EXPECT_EQ(report.stats.partialTransparent, 0u);
    }
}

// The alpha threshold at its edges, for nearest and both dithers: alpha
// below it is transparent (entry 9 here), from it on opaque; each pixel of
// partial alpha is counted on the side it went.
TEST_F(SheetImportTest, TheAlphaThresholdDecidesPartialAlphaAtItsEdges) {
    // One red, entry 4, at alphas 0, 1, 127, 128, 254 and 255: the two ends and the values around
    // the thresholds below.
    const std::vector<std::uint32_t> pixels = {0xAA000000, 0xAA000001, 0xAA00007F, 0xAA000080,
                                               0xAA0000FE, 0xAA0000FF};
    // Threshold 2 sends alpha 1 to transparent and 127, 128 and 254 to opaque, hence 1 and 3.
    // Alpha 0 and 255 are not partial and are counted on neither side, so the two counts add up to
    // 4 in each case.
    struct Case {
        std::uint8_t threshold;
        Bytes entries;
        std::uint64_t transparent, opaque;
    } const cases[] = {
        {1, {9, 4, 4, 4, 4, 4}, 0, 4},
        {2, {9, 9, 4, 4, 4, 4}, 1, 3},
        {128, {9, 9, 9, 4, 4, 4}, 2, 2},
        {255, {9, 9, 9, 9, 9, 4}, 4, 0},
    };
    PngPicture indexed = picture(PNG_COLOR_TYPE_PALETTE, 8, 6, 1, {0, 1, 2, 3, 4, 5});
    // Six PLTE entries of one colour, so that each pixel can have its own alpha through tRNS and
    // the expected tiles are the same as for the RGBA sheet.
    indexed.palette.assign(6, entry(4));
    indexed.alphas = {0, 1, 127, 128, 254, 255};
    for (const PngPicture& p : {pavmap_test::rgbaPicture(6, 1, pixels), indexed})
        for (const auto matching : {pavmap::Matching::nearest, pavmap::Matching::ordered,
                                    pavmap::Matching::diffusion})
            for (const Case& c : cases) {
                SCOPED_TRACE(std::to_string(int(matching)) + " at " + std::to_string(c.threshold) +
                             (p.colourType == PNG_COLOR_TYPE_PALETTE ? ", indexed" : ""));
                SheetImport j = job(p, 6, 1);
                j.matching = matching;
                j.transparentIndex = 9;
                j.alphaThreshold = c.threshold;
                const pavmap::SheetReport report = pavmap::importSheet(j, palette);
                EXPECT_EQ(pavmap_test::readBytes(j.output), til(6, 1, c.entries));
                EXPECT_EQ(report.stats.partialTransparent, c.transparent);
                EXPECT_EQ(report.stats.partialOpaque, c.opaque);
                // The red is an exact entry, so the dithers have no error to spread, and pixels
                // made transparent must not count as moved either.
                EXPECT_EQ(report.stats.moved, 0u);
            }
}

TEST_F(SheetImportTest, ASheetThatIsNoWholeNumberOfTilesIsRefusedOrCropped) {
    // 5 x 3 pixels of 2 x 2 tiles: the last column and row make no tile, and
    // their colour, which has no match, is never looked at when cropped.
    std::vector<std::uint32_t> pixels(15, 0x0000AAFF);
    // Column 4 and, on the next line, row 2 (pixels 10 to 14) are the remainder that 2 x 2 tiles
    // leave of 5 x 3 pixels.
    for (int y = 0; y < 3; ++y) pixels[5 * y + 4] = 0x010203FF;
    for (int x = 0; x < 5; ++x) pixels[10 + x] = 0x010203FF;
    SheetImport j = job(pavmap_test::rgbaPicture(5, 3, pixels), 2, 2);
    EXPECT_EQ(refusal(j), j.sheet + ": 5 x 3 pixels is not a whole number of tiles of 2 x 2 "
                                    "(--crop drops the remainder)");
    EXPECT_FALSE(std::filesystem::exists(j.output));

    // The job is otherwise unchanged, so crop alone turns the refusal into 5 / 2 = 2 by 3 / 2 = 1
    // tiles, with one column and one row dropped.
    j.crop = true;
    const pavmap::SheetReport report = pavmap::importSheet(j, palette);
    EXPECT_EQ(report.tiles, 2u);
    EXPECT_EQ(report.droppedW, 1u);
    EXPECT_EQ(report.droppedH, 1u);
    EXPECT_EQ(pavmap_test::readBytes(j.output), til(2, 2, Bytes(8, 1)));

    // A new job has crop at its default, so it is set again below. One pixel holds 1 / 2 = 0 tiles
    // either way, and the import must refuse instead of writing an empty tile set.
    j = job(pavmap_test::rgbaPicture(1, 1, {0x000000FF}), 2, 2);
    j.crop = true;
    EXPECT_EQ(refusal(j), j.sheet + ": 1 x 1 pixels hold no whole tile of 2 x 2");
}

TEST_F(SheetImportTest, AtMost65535Tiles) {
    // One bit per pixel keeps the sheet small. The white pixels become 15, so the 65535 bytes
    // checked below differ from zero filling.
    PngPicture p = picture(PNG_COLOR_TYPE_GRAY, 1, 65535, 1, std::vector<std::uint16_t>(65535, 1));
    const SheetImport most = job(p, 1, 1);
    EXPECT_EQ(pavmap::importSheet(most, palette).tiles, 65535u);
    EXPECT_EQ(pavmap_test::readBytes(most.output), til(1, 1, Bytes(65535, 15)));

    // 256 * 256 is 65536, a single tile over the limit, with both sides of the sheet far below it.
    p = picture(PNG_COLOR_TYPE_GRAY, 1, 256, 256, std::vector<std::uint16_t>(65536, 0));
    const SheetImport tooMany = job(p, 1, 1);
    EXPECT_EQ(refusal(tooMany), tooMany.sheet + ": holds 65536 tiles of 1 x 1, more than the "
                                                "65535 a tile set holds");
}

TEST_F(SheetImportTest, AFailureLeavesTheOldTileSetAndNoOtherFile) {
    // The miss is in the last row, after the first rows of tiles have gone
    // out to the new file.
    std::vector<std::uint32_t> pixels(4 * 64, 0xAA0000FF);
    // Pixel (3, 63), in the last of the 32 rows of tiles.
    pixels.back() = 0x010203FF;
    const SheetImport j = job(pavmap_test::rgbaPicture(4, 64, pixels), 2, 2);
    // The temporary stream is closed at the end of this statement, so the old contents are on disk
    // before the import starts. The job has force set, so the existing file alone is no reason to
    // refuse.
    std::ofstream(j.output, std::ios::binary) << "old tile set";
    EXPECT_THROW(pavmap::importSheet(j, palette), Failure);
    EXPECT_EQ(pavmap_test::readBytes(j.output), Bytes({'o', 'l', 'd', ' ', 't', 'i', 'l', 'e', ' ', 's', 'e', 't'}));
    // The two entries are sheet.png and sheet.til. A half-written file left behind by the failed
    // import would make it three.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);
}

}  // namespace
