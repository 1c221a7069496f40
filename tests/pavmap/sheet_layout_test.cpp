// The layout of export's sheets, and of pavmap render of a tile set: never an
// empty place in the grid, the divisor of the tile count nearest to a square
// sheet at most 4096 pixels wide, Tiled counting the same tiles when it saves
// the map again; padding only in a picture given its own columns; and an
// import warning of cells that use padding or a tile past the TIL's own.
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
    std::uint32_t columns;
};

const LayoutCase layoutCases[] = {
    {"one", 1, 16, 16, 1},
    {"prime_13_in_a_row", 13, 16, 16, 13},
    // 3 x 6 and 6 x 3 are as far from square: the wider.
    {"eighteen", 18, 16, 16, 6},
    {"twenty_four", 24, 16, 16, 6},
    {"255", 255, 16, 16, 17},
    {"256", 256, 16, 16, 16},
    {"prime_251_fits_4016_pixels", 251, 16, 16, 251},
    {"prime_65521_a_column", 65521, 2, 2, 1},
    {"65535", 65535, 2, 2, 257},
    // At most 16 columns of 255 pixels; 15 divides.
    {"65535_wide_tiles", 65535, 255, 1, 15},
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

TEST_P(SheetLayout, FillsEveryPlaceWithTheDivisorNearestASquareSheet) {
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

    EXPECT_EQ(columns, c.columns);
    EXPECT_EQ(places, c.tiles);
    EXPECT_TRUE(tilesMarked(tileset, "tilPadding").empty());

    // Tiled, saving the map again, counts the places of the sheet's grid,
    // which are the TIL's tiles wherever no padding was needed.
    const auto saved = runTiled(dir.path(), {"--export-map", "tmx", "ours.tmx", "tiled.tmx"});
    ASSERT_EQ(saved.status, 0) << saved.errors;
    pugi::xml_document theirs;
    ASSERT_TRUE(theirs.load_file((dir / "tiled.tmx").c_str()));
    const auto theirTileset = theirs.child("map").child("tileset");
    EXPECT_EQ(theirTileset.attribute("tilecount").as_uint(), c.tiles);
    EXPECT_EQ(theirTileset.attribute("columns").as_uint(), columns);
    EXPECT_EQ(theirTileset.child("properties")
                  .find_child_by_attribute("property", "name", "tilTileCount")
                  .attribute("value")
                  .as_uint(),
              c.tiles);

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

// A map whose cells were drawn in Tiled with a padding place or a stand-in
// tile: import keeps the cells, as the editor keeps cells past the end of its
// set, and says so on standard error without -v, in the right number. The
// padded sheet is one an earlier pavmap wrote: 13 tiles of a 4 x 4 grid,
// places 13 and 14 marked as padding, 15 a stand-in.
TEST(SheetLayoutImport, CellsPastTheEndAreKeptAndCounted) {
    struct Case {
        std::vector<std::uint32_t> gids;  // of the map's three cells, 0 for empty
        std::string warning;
    } const cases[] = {
        {{1, 14, 15},
         ": 2 cells use a tile past the 13 of the tile set, 2 of them a padding place of the "
         "sheet; the world keeps them\n"},
        {{1, 14, 0},
         ": 1 cell uses a tile past the 13 of the tile set, a padding place of the sheet; the "
         "world keeps it\n"},
        {{16, 2, 0}, ": 1 cell uses a tile past the 13 of the tile set; the world keeps it\n"},
        {{1, 2, 3}, ""},
    };
    test_support::ScratchDir dir{"pavmap-layout"};
    test_support::writeTil(dir / "set.til", 8, 8, 13);
    test_support::writeWld(dir / "set.wld", "set.til", 3, 1, {0, 1, 255});
    ASSERT_EQ(runPavmap(dir.path(), {"render", "set.til", "--columns", "4", "-o", "old-tiles.png"}).status, 0);
    for (const std::string map : {"ours.tmx", "ours.tmj"}) {
        ASSERT_EQ(runPavmap(dir.path(), {"export", "set.wld", "-o", map}).status, 0);
        for (const Case& c : cases) {
            SCOPED_TRACE(map + " " + ::testing::PrintToString(c.gids));
            const std::string painted = "painted" + map.substr(4);
            if (map == "ours.tmx") {
                pugi::xml_document doc;
                ASSERT_TRUE(doc.load_file((dir / map).c_str()));
                auto tileset = doc.child("map").child("tileset");
                tileset.attribute("tilecount") = 16;
                tileset.attribute("columns") = 4;
                tileset.child("image").attribute("source") = "old-tiles.png";
                tileset.child("image").attribute("width") = 32;
                tileset.child("image").attribute("height") = 32;
                for (std::uint32_t id = 13; id < 15; ++id) {
                    auto property = tileset.append_child("tile");
                    property.append_attribute("id") = id;
                    property = property.append_child("properties").append_child("property");
                    property.append_attribute("name") = "tilPadding";
                    property.append_attribute("type") = "bool";
                    property.append_attribute("value") = "true";
                }
                std::string data;
                for (const std::uint32_t gid : c.gids) data += (data.empty() ? "" : ",") + std::to_string(gid);
                doc.child("map").child("layer").child("data").text() = data.c_str();
                ASSERT_TRUE(doc.save_file((dir / painted).c_str()));
            } else {
                auto json = nlohmann::json::parse(readText(dir / map));
                auto& tileset = json["tilesets"][0];
                tileset["tilecount"] = 16;
                tileset["columns"] = 4;
                tileset["image"] = "old-tiles.png";
                tileset["imagewidth"] = 32;
                tileset["imageheight"] = 32;
                for (std::uint32_t id = 13; id < 15; ++id)
                    tileset["tiles"].push_back(
                        {{"id", id},
                         {"properties", {{{"name", "tilPadding"}, {"type", "bool"}, {"value", true}}}}});
                json["layers"][0]["data"] = c.gids;
                std::ofstream(dir / painted, std::ios::binary) << json.dump();
            }
            const auto imported = runPavmap(dir.path(), {"import", painted, "-o", "back.wld", "--force"});
            ASSERT_EQ(imported.status, 0) << imported.errors;
            EXPECT_EQ(imported.errors, c.warning.empty() ? "" : "pavmap: warning: " + painted + c.warning);
            const Bytes back = readBytes(dir / "back.wld");
            ASSERT_GE(back.size(), 3u);
            for (std::size_t k = 0; k < 3; ++k) {
                EXPECT_EQ(back[back.size() - 3 + k], c.gids[k] == 0 ? 255 : c.gids[k] - 1);
            }
        }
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
    // Places 7 and 8 are padding, a checkerboard of magenta and black.
    for (const unsigned place : {7u, 8u}) {
        const unsigned x0 = place % 3 * 7, y0 = place / 3 * 5;
        EXPECT_EQ(picture->at(x0, y0), colour(226));
        EXPECT_EQ(picture->at(x0 + 2, y0), colour(183));
        EXPECT_EQ(picture->at(x0 + 2, y0 + 2), colour(226));
    }
    const auto bad = runPavmap(dir.path(), {"render", "set.til", "--empty", "3"});
    EXPECT_EQ(bad.status, 2);
}

}  // namespace
}  // namespace pavmap_test
