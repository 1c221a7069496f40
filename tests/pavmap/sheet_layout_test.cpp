// The layout of export's sheets, and of pavmap render of a tile set: no empty
// place in the grid whenever a divisor of the tile count makes a fair sheet,
// padding marked tile by tile where none does, Tiled counting the same tiles
// when it saves the map again, and an import warning of cells that use
// padding or a tile past the TIL's own.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <pugixml.hpp>

#include <algorithm>
#include <fstream>
#include <set>

#include "formats/palette.h"
#include "map_files.h"
#include "support/scratch_dir.h"
#include "support/world_files.h"

namespace pavmap_test {
namespace {

struct LayoutCase {
    const char* name;
    std::uint32_t tiles;
    std::uint8_t tileW, tileH;
    bool padded;  // only a count whose divisors all make a strip of a sheet
};

const LayoutCase layoutCases[] = {
    {"one", 1, 16, 16, false},       {"eighteen", 18, 16, 16, false},
    {"twenty_four", 24, 16, 16, false}, {"255", 255, 16, 16, false},
    {"256", 256, 16, 16, false},     {"prime_251", 251, 16, 16, true},
    {"prime_65521", 65521, 2, 2, true}, {"65535", 65535, 2, 2, false},
    {"65535_wide_tiles", 65535, 255, 1, false},
};

test_support::RunResult runTiled(const std::string& dir, const std::vector<std::string>& args) {
    test_support::RunOptions options;
    options.environment = {"QT_QPA_PLATFORM=offscreen", "XDG_RUNTIME_DIR=" + dir, "TMPDIR=" + dir};
    return test_support::runProgram(TILED_PATH, args, dir, options);
}

// The ids of the tiles of a TMX tileset whose property `name` is true.
std::set<std::uint32_t> tilesMarked(const pugi::xml_node& tileset, const char* name) {
    std::set<std::uint32_t> ids;
    for (const auto tile : tileset.children("tile"))
        for (const auto property : tile.child("properties").children("property"))
            if (std::string(property.attribute("name").value()) == name &&
                std::string(property.attribute("value").value()) == "true")
                ids.insert(tile.attribute("id").as_uint());
    return ids;
}

class SheetLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(SheetLayout, FillsEveryPlaceWhenADivisorFitsAndMarksPaddingOtherwise) {
    const LayoutCase& c = GetParam();
    test_support::ScratchDir dir{"pavmap-layout"};
    test_support::writeTil(dir / "set.til", c.tileW, c.tileH, c.tiles);
    // Cells of the set's first tiles only, so that the sheet holds the TIL's alone.
    Bytes cells{0, std::uint8_t(std::min<std::uint32_t>(c.tiles, 255) - 1), 255, 0};
    test_support::writeWld(dir / "set.wld", "set.til", 2, 2, cells);
    const auto exported = runPavmap(dir.path(), {"export", "set.wld", "-o", "ours.tmx"});
    ASSERT_EQ(exported.status, 0) << exported.errors;

    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file((dir / "ours.tmx").c_str()));
    const auto tileset = doc.child("map").child("tileset");
    const std::uint32_t columns = tileset.attribute("columns").as_uint();
    const std::uint32_t places = tileset.attribute("tilecount").as_uint();
    const auto image = tileset.child("image");
    ASSERT_GT(columns, 0u);
    const std::uint32_t rows = (places + columns - 1) / columns;
    EXPECT_EQ(places, columns * rows);
    EXPECT_EQ(image.attribute("width").as_uint(), columns * c.tileW);
    EXPECT_EQ(image.attribute("height").as_uint(), rows * c.tileH);
    const auto sheet = test_support::readPng(dir / "set-tiles.png");
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->width, columns * c.tileW);
    EXPECT_EQ(sheet->height, rows * c.tileH);
    EXPECT_LE(sheet->width, 4096u);

    std::set<std::uint32_t> padding;
    for (std::uint32_t id = c.tiles; id < places; ++id) padding.insert(id);
    EXPECT_EQ(tilesMarked(tileset, "tilPadding"), padding);
    if (!c.padded) {
        EXPECT_EQ(places, c.tiles) << columns << " columns";
    } else {
        EXPECT_GT(places, c.tiles);
        // No fairer grid was to be had: fewer than a row of padding, and a
        // sheet no longer than four times its width.
        EXPECT_LT(places - c.tiles, columns);
        EXPECT_LE(sheet->height, 4 * sheet->width);
        // Each padding place is a checkerboard of two colours, which no tile
        // of the set is.
        for (const std::uint32_t id : padding) {
            const unsigned x0 = id % columns * c.tileW, y0 = id / columns * c.tileH;
            const auto a = sheet->at(x0, y0);
            for (unsigned y = 0; y < c.tileH; ++y)
                for (unsigned x = 0; x < c.tileW; ++x) {
                    if ((x + y) % 2 == 0) {
                        EXPECT_EQ(sheet->at(x0 + x, y0 + y), a);
                    }
                }
            if (c.tileW > 1) {
                EXPECT_FALSE(sheet->at(x0 + 1, y0) == a);
            }
        }
    }

    // Tiled, saving the map again, counts the places of the sheet's grid,
    // which are the TIL's tiles wherever no padding was needed.
    const auto saved = runTiled(dir.path(), {"--export-map", "tmx", "ours.tmx", "tiled.tmx"});
    ASSERT_EQ(saved.status, 0) << saved.errors;
    pugi::xml_document theirs;
    ASSERT_TRUE(theirs.load_file((dir / "tiled.tmx").c_str()));
    const auto theirTileset = theirs.child("map").child("tileset");
    EXPECT_EQ(theirTileset.attribute("tilecount").as_uint(), c.padded ? places : c.tiles);
    EXPECT_EQ(theirTileset.attribute("columns").as_uint(), columns);
    // Where padding was needed, the TIL's count and the padding marks stay.
    EXPECT_EQ(theirTileset.child("properties")
                  .find_child_by_attribute("property", "name", "tilTileCount")
                  .attribute("value")
                  .as_uint(),
              c.tiles);
    EXPECT_EQ(tilesMarked(theirTileset, "tilPadding"), padding);

    // pavmap render of the tile set draws the sheet export wrote.
    const auto rendered = runPavmap(dir.path(), {"render", "set.til", "-o", "render.png"});
    ASSERT_EQ(rendered.status, 0) << rendered.errors;
    const auto picture = test_support::readPng(dir / "render.png");
    ASSERT_TRUE(picture);
    EXPECT_TRUE(picture->width == sheet->width && picture->height == sheet->height &&
                picture->pixels == sheet->pixels);
}

INSTANTIATE_TEST_SUITE_P(Counts, SheetLayout, ::testing::ValuesIn(layoutCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A map whose cells were drawn in Tiled with a padding tile: import keeps the
// cells, as the editor keeps cells past the end of its set, and says so on
// standard error without -v.
TEST(SheetLayoutImport, CellsOnPaddingAreKeptAndCounted) {
    test_support::ScratchDir dir{"pavmap-layout"};
    test_support::writeTil(dir / "set.til", 8, 8, 251);  // prime: padded
    test_support::writeWld(dir / "set.wld", "set.til", 3, 1, {0, 250, 255});
    // Two cells painted with padding places 251 and 254 (global ids 252, 255).
    const std::vector<std::uint32_t> painted = {252, 251, 255};
    for (const std::string map : {"ours.tmx", "ours.tmj"}) {
        SCOPED_TRACE(map);
        ASSERT_EQ(runPavmap(dir.path(), {"export", "set.wld", "-o", map}).status, 0);
        std::string text = readText(dir / map);
        if (map == "ours.tmx") {
            const std::size_t at = text.find("1,251,0");
            ASSERT_NE(at, std::string::npos) << text;
            text.replace(at, 7, "252,251,255");
        } else {
            auto json = nlohmann::json::parse(text);
            json["layers"][0]["data"] = painted;
            text = json.dump();
        }
        const std::string paintedMap = "painted" + map.substr(4);
        std::ofstream(dir / paintedMap, std::ios::binary) << text;
        const auto imported =
            runPavmap(dir.path(), {"import", paintedMap, "-o", "back.wld", "--force"});
        ASSERT_EQ(imported.status, 0) << imported.errors;
        EXPECT_EQ(imported.errors, "pavmap: warning: " + paintedMap +
                                       ": 2 cells use a tile past the 251 of the tile set, 2 of "
                                       "them a padding place of the sheet; the world keeps them\n");
        const Bytes back = readBytes(dir / "back.wld");
        ASSERT_GE(back.size(), 3u);
        EXPECT_EQ(Bytes(back.end() - 3, back.end()), Bytes({251, 250, 254}));
    }
}

// --columns, --scale and --grid of a tile set's picture.
TEST(SheetLayoutRender, ColumnsScaleAndGrid) {
    test_support::ScratchDir dir{"pavmap-layout"};
    test_support::writeTil(dir / "set.til", 3, 2, 7);
    const auto run = runPavmap(dir.path(), {"render", "set.til", "--columns", "3", "--scale", "2",
                                            "--grid", "--grid-index", "12"});
    ASSERT_EQ(run.status, 0) << run.errors;
    const auto picture = test_support::readPng(dir / "set-tiles.png");
    ASSERT_TRUE(picture);
    // 3 columns and 3 rows of 6 x 4 pixels, a line between each.
    EXPECT_EQ(picture->width, 3u * 6 + 2);
    EXPECT_EQ(picture->height, 3u * 4 + 2);
    const auto colour = [](std::uint8_t i) {
        const auto rgb = palette::widened(builtinPalette);
        return test_support::Image::Colour{rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]};
    };
    EXPECT_EQ(picture->at(6, 0), colour(12));
    EXPECT_EQ(picture->at(0, 4), colour(12));
    // Tile 4 (column 1, row 1), pixel (2, 1), scaled twice.
    for (unsigned dy = 0; dy < 2; ++dy)
        for (unsigned dx = 0; dx < 2; ++dx)
            EXPECT_EQ(picture->at(7 + 4 + dx, 5 + 2 + dy), colour(test_support::tilePixel(4, 1, 2)));
    const auto bad = runPavmap(dir.path(), {"render", "set.til", "--empty", "3"});
    EXPECT_EQ(bad.status, 2);
}

}  // namespace
}  // namespace pavmap_test
