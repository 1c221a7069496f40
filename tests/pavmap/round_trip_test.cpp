// The way back: a world exported to a Tiled map and imported again is the
// same world and tile set byte for byte, also after Tiled itself saved the
// map or its data was packed by hand; a PNG sheet imported and rendered as a
// world in sheet order is the same picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "formats/palette.h"
#include "map_files.h"
#include "map_fixtures.h"
#include "support/scratch_dir.h"

namespace pavmap_test {
namespace {

const WorldCase worldCases[] = {
    {"tiles8x8_empty_and_past_the_end", 8, 8, 10, 30, 20, {0, 3, 9, 10, 77, 254, 255}},
    {"tiles7x5_one_cell", 7, 5, 3, 1, 1, {2}},
    {"tiles255x1", 255, 1, 20, 16, 9, {0, 3, 19, 25, 200, 255}},
    {"tiles16x16_255_of_them", 16, 16, 255, 255, 257, {0, 100, 201, 254, 255}},
    {"no_tiles", 8, 8, 0, 5, 4, {0, 5, 254, 255}},
};

void writeText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// The global ids of a world's cells, as an exported map holds them.
std::vector<std::uint32_t> idsOf(const Bytes& cells) {
    std::vector<std::uint32_t> ids;
    for (std::uint8_t c : cells) ids.push_back(c == 255 ? 0 : c + 1u);
    return ids;
}

class RoundTrip : public ::testing::TestWithParam<WorldCase> {
protected:
    void SetUp() override {
        cells = writeCase(GetParam(), dir.path(), "set.wld");
        original = readBytes(dir / "set.wld");
        originalTiles = readBytes(dir / "set.til");
    }

    // Imports `map` as back.wld and checks it is the world it came from
    // byte for byte, naming its own tile set, set.til, which holds the same
    // tiles and so is left as it was.
    void expectTheSameWorldFrom(const std::string& map) {
        const auto imported = runPavmap(dir.path(), {"import", map, "-o", "back.wld"});
        ASSERT_EQ(imported.status, 0) << imported.errors;
        // Cells past the TIL's own tiles are kept, with one line of warning
        // that counts them, -v or not.
        const auto past = std::count_if(cells.begin(), cells.end(), [&](std::uint8_t c) {
            return c != 255 && c >= GetParam().tiles;
        });
        if (past == 0)
            EXPECT_EQ(imported.errors, "");
        else
            EXPECT_EQ(imported.errors, "pavmap: warning: " + map + ": " + std::to_string(past) +
                                           " cells use a tile past the " +
                                           std::to_string(GetParam().tiles) +
                                           " of the tile set; the world keeps them\n");
        EXPECT_EQ(readBytes(dir / "back.wld"), original);
        EXPECT_EQ(readBytes(dir / "set.til"), originalTiles);
        EXPECT_FALSE(std::filesystem::exists(dir / "back.til"));
    }

    test_support::ScratchDir dir{"pavmap-round-trip"};
    Bytes cells, original, originalTiles;
};

TEST_P(RoundTrip, ExportedAndImportedAgainAsTmxAndAsJson) {
    for (const char* map : {"ours.tmx", "ours.tmj"}) {
        SCOPED_TRACE(map);
        const auto exported = runPavmap(dir.path(), {"export", "set.wld", "-o", map});
        ASSERT_EQ(exported.status, 0) << exported.errors;
        expectTheSameWorldFrom(map);
    }
}

TEST_P(RoundTrip, AMapSavedByTiledItself) {
    ASSERT_EQ(runPavmap(dir.path(), {"export", "set.wld", "-o", "ours.tmj"}).status, 0);
    test_support::RunOptions options;
    options.environment = {"QT_QPA_PLATFORM=offscreen", "XDG_RUNTIME_DIR=" + dir.path().string(),
                           "TMPDIR=" + dir.path().string()};  // its lock file in there too
    const auto tiled = test_support::runProgram(
        TILED_PATH, {"--export-map", "tmx", "ours.tmj", "tiled.tmx"}, dir.path(), options);
    ASSERT_EQ(tiled.status, 0) << tiled.errors;
    expectTheSameWorldFrom("tiled.tmx");
}

TEST_P(RoundTrip, LayerDataPackedWithZlibByHand) {
    ASSERT_EQ(runPavmap(dir.path(), {"export", "set.wld", "-o", "ours.tmx"}).status, 0);
    std::string map = readText(dir / "ours.tmx");
    const std::size_t from = map.find("<data encoding=\"csv\">");
    const std::size_t to = map.find("</data>", from);
    ASSERT_NE(from, std::string::npos);
    ASSERT_NE(to, std::string::npos);
    map.replace(from, to - from,
                "<data encoding=\"base64\" compression=\"zlib\">\n   " +
                    base64(packed(idBytes(idsOf(cells)), false)) + "\n  ");
    writeText(dir / "packed.tmx", map);
    expectTheSameWorldFrom("packed.tmx");
}

INSTANTIATE_TEST_SUITE_P(Worlds, RoundTrip, ::testing::ValuesIn(worldCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A sheet of 4 x 3 tiles of 7 x 5 pixels in palette colours, some pixels of
// colours two entries share, as an RGBA or an indexed PNG.
PngPicture paletteSheet(bool indexed) {
    const auto rgb = palette::widened(builtinPalette);
    PngPicture p;
    p.width = 4 * 7;
    p.height = 3 * 5;
    p.colourType = indexed ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB_ALPHA;
    if (indexed)
        for (int i = 0; i < 256; ++i) p.palette.push_back({rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]});
    for (std::uint32_t y = 0; y < p.height; ++y)
        for (std::uint32_t x = 0; x < p.width; ++x) {
            const std::uint16_t entry = std::uint16_t((x * 37 + y * 101 + x * y) % 256);
            if (indexed) {
                p.samples.push_back(entry);
            } else {
                for (int c = 0; c < 3; ++c) p.samples.push_back(rgb[3 * entry + c]);
                p.samples.push_back(255);
            }
        }
    return p;
}

TEST(SheetRoundTrip, ASheetImportedAndRenderedInSheetOrderIsTheSamePicture) {
    for (const bool indexed : {false, true}) {
        SCOPED_TRACE(indexed ? "indexed sheet" : "RGBA sheet");
        test_support::ScratchDir dir{"pavmap-sheet-trip"};
        writePng(dir / "sheet.png", paletteSheet(indexed));
        const auto imported = runPavmap(dir.path(), {"import", "sheet.png", "--tile", "7x5"});
        ASSERT_EQ(imported.status, 0) << imported.errors;
        Bytes inOrder(12);
        for (std::uint8_t k = 0; k < 12; ++k) inOrder[k] = k;
        writeWld(dir / "sheet.wld", "sheet.til", 4, 3, inOrder);
        const auto rendered = runPavmap(dir.path(), {"render", "sheet.wld", "-o", "back.png"});
        ASSERT_EQ(rendered.status, 0) << rendered.errors;

        const auto sheet = readRgba(dir / "sheet.png");
        const auto back = readRgba(dir / "back.png");
        ASSERT_TRUE(sheet && back);
        EXPECT_EQ(back->width, sheet->width);
        EXPECT_EQ(back->height, sheet->height);
        EXPECT_TRUE(back->pixels == sheet->pixels);
    }
}

}  // namespace
}  // namespace pavmap_test
