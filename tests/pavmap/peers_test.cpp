// Tiled's own programs judge the maps that pavmap exports: tmxrasterizer must
// draw, pixel for pixel, the picture that pavmap render writes, and Tiled's
// JSON export of our TMX must hold the layer data of our own JSON.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "map_files.h"
#include "support/scratch_dir.h"

namespace pavmap_test {
namespace {

const WorldCase mapCases[] = {
    {"tiles8x8_world30x20_empty_and_past_the_end", 8, 8, 10, 30, 20, {0, 3, 9, 10, 77, 254, 255}, 1},
    {"tiles16x16_world30x20", 16, 16, 40, 30, 20, {0, 1, 17, 38, 39}, 1},
    {"tiles32x32_world5x4", 32, 32, 6, 5, 4, {0, 5, 6, 255}, 1},
    {"tiles7x5_world1x1", 7, 5, 3, 1, 1, {2}, 1},
    // A prime count: a sheet of 13 x 1 tiles.
    {"tiles16x16_13_of_them_world20x10", 16, 16, 13, 20, 10, {0, 5, 12, 255}, 1},
    {"tiles7x5_world1x1_empty", 7, 5, 3, 1, 1, {255}, 1},
    // Qt's painter draws nothing past x = 32767, so tmxrasterizer cannot judge
    // a 255 x 257 world of these tiles (65 025 pixels wide); 128 columns fit.
    {"tiles255x1_world128x257", 255, 1, 20, 128, 257, {0, 3, 19, 25, 200, 255}, 1},
    {"tiles16x16_world255x257", 16, 16, 255, 255, 257, {0, 100, 201, 254, 255}, 1},
    {"no_tiles_world30x20_all_past_the_end", 8, 8, 0, 30, 20, {0, 5, 254, 255}, 1},
    {"tiles8x8_world30x20_scale3", 8, 8, 12, 30, 20, {0, 11, 12, 255}, 3},
};

// Returns an empty string for equal pictures, so a failed check prints the place and both colours
// instead of whole pixel buffers. All four components count, alpha included.
std::string firstDifference(const Rgba& ours, const Rgba& theirs) {
    // Sizes come first: the loop below indexes both buffers with one offset and needs them to be
    // equally long.
    if (ours.width != theirs.width || ours.height != theirs.height) {
        std::ostringstream out;
        out << "sizes " << ours.width << " x " << ours.height << " and " << theirs.width << " x "
            << theirs.height;
        return out.str();
    }
    for (std::size_t i = 0; i < ours.pixels.size(); i += 4) {
        if (std::equal(&ours.pixels[i], &ours.pixels[i] + 4, &theirs.pixels[i])) continue;
        std::ostringstream out;
        // Four bytes make a pixel, stored row by row. In a picture 240 wide, offset 964 is pixel
        // 241, which is (1, 1).
        out << "pixel (" << i / 4 % ours.width << ", " << i / 4 / ours.width << "): ours";
        for (int k = 0; k < 4; ++k) out << ' ' << int(ours.pixels[i + k]);
        out << ", theirs";
        for (int k = 0; k < 4; ++k) out << ' ' << int(theirs.pixels[i + k]);
        return out.str();
    }
    return "";
}

test_support::RunResult runTiled(const std::string& program, const std::string& dir,
                                 const std::vector<std::string>& args) {
    // The offscreen platform lets Qt programs run without a display. They run in dir, so the tests
    // can pass bare file names.
    test_support::RunOptions options;
    // Tiled's single-instance lock file goes into the test's folder too.
    options.environment = {"QT_QPA_PLATFORM=offscreen", "XDG_RUNTIME_DIR=" + dir, "TMPDIR=" + dir};
    return test_support::runProgram(program, args, dir, options);
}

// A file that is missing or is not JSON makes parse throw, which fails the test that asked for it.
nlohmann::json readJson(const std::string& path) {
    std::ifstream in(path);
    return nlohmann::json::parse(in);
}

// What tmxrasterizer, given `args` and then its output, draws otherwise
// than pavmap's picture `ours` in `dir` (both read as RGBA); "" when nothing.
std::string tmxrasterizerDifference(const std::string& dir, std::vector<std::string> args,
                                    const std::string& ours) {
    args.push_back("tiled.png");
    const auto raster = runTiled(TMXRASTERIZER_PATH, dir, args);
    if (raster.status != 0) return "tmxrasterizer failed: " + raster.errors;
    const auto picture = readRgba(std::filesystem::path(dir) / ours);
    const auto theirs = readRgba(std::filesystem::path(dir) / "tiled.png");
    if (!picture || !theirs) return "a picture cannot be read";
    return firstDifference(*picture, *theirs);
}

// Each pairing of a test with a case has its own fixture object and so its own dir, which is
// constructed before SetUp writes into it.
class TiledJudges : public ::testing::TestWithParam<WorldCase> {
protected:
    // The case's world and tile set in a scratch folder, as "world.wld" and
    // "set.til".
    void SetUp() override {
        writeCase(GetParam(), dir.path(), "world.wld");
    }

    test_support::ScratchDir dir{"pavmap-peers"};
};

TEST_P(TiledJudges, TmxRasterizerDrawsWhatRenderWrites) {
    const std::string scale = std::to_string(GetParam().scale);
    const auto render = runPavmap(dir.path(), {"render", "world.wld", "--scale", scale});
    ASSERT_EQ(render.status, 0) << render.errors;
    const auto exported = runPavmap(dir.path(), {"export", "world.wld"});
    ASSERT_EQ(exported.status, 0) << exported.errors;
    // Without --no-smoothing tmxrasterizer blends the pixels of a scaled map.
    EXPECT_EQ(tmxrasterizerDifference(dir.path(), {"--scale", scale, "--no-smoothing", "world.tmx"},
                                      "world.png"),
              "");
}

TEST_P(TiledJudges, TiledsJsonOfOurTmxHoldsOurJsonsLayer) {
    // One world is exported in both notations; Tiled then turns the TMX into JSON, so a difference
    // between our two writers shows up as a difference between the JSON files.
    ASSERT_EQ(runPavmap(dir.path(), {"export", "world.wld", "-o", "ours.tmx"}).status, 0);
    ASSERT_EQ(runPavmap(dir.path(), {"export", "world.wld", "-o", "ours.tmj"}).status, 0);
    const auto tiled = runTiled(TILED_PATH, dir.path(), {"--export-map", "json", "ours.tmx", "tiled.json"});
    ASSERT_EQ(tiled.status, 0) << tiled.errors;

    const nlohmann::json ours = readJson(dir / "ours.tmj");
    const nlohmann::json theirs = readJson(dir / "tiled.json");
    for (const char* key : {"width", "height", "tilewidth", "tileheight", "orientation"})
        EXPECT_EQ(ours[key], theirs[key]) << key;
    // Asserted, not just expected, because the loop below takes layer 0.
    ASSERT_EQ(theirs["layers"].size(), 1u);
    // Since data is compared as a JSON value, our file has to hold it in the same form as Tiled's
    // export, not just with the same meaning.
    for (const char* key : {"name", "type", "width", "height", "data"})
        EXPECT_EQ(ours["layers"][0][key], theirs["layers"][0][key]) << key;
    EXPECT_EQ(ours["tilesets"][0]["image"], theirs["tilesets"][0]["image"]);
    // The tileset's properties have to come through Tiled's reading and writing unchanged.
    EXPECT_EQ(ours["tilesets"][0]["properties"], theirs["tilesets"][0]["properties"]);
}

// Every entry of mapCases runs through both TEST_P bodies. Its name becomes part of the test's
// name, so it must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Maps, TiledJudges, ::testing::ValuesIn(mapCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A map whose one tile layer sits in groups that change nothing imports as
// the picture Tiled draws of it.
TEST(TiledJudgesGroups, ATileLayerInNestedGroupsImportsAsTiledDrawsIt) {
    test_support::ScratchDir dir{"pavmap-peers"};
    writeCase(mapCases[0], dir.path(), "world.wld");
    ASSERT_EQ(runPavmap(dir.path(), {"export", "world.wld", "-o", "ours.tmx"}).status, 0);
    std::string map = readText(dir / "ours.tmx");
    const std::size_t from = map.find(" <layer"), to = map.find("</layer>");
    ASSERT_NE(from, std::string::npos);
    ASSERT_NE(to, std::string::npos);
    map.insert(to + 8, "</group></group>");
    map.insert(from, "<group id=\"2\" name=\"outer\"><group id=\"3\" name=\"inner\" opacity=\"1\">");
    std::ofstream(dir / "grouped.tmx", std::ios::binary) << map;

    const auto imported = runPavmap(dir.path(), {"import", "grouped.tmx", "-o", "back.wld"});
    ASSERT_EQ(imported.status, 0) << imported.errors;
    ASSERT_EQ(runPavmap(dir.path(), {"render", "back.wld", "-o", "back.png"}).status, 0);
    EXPECT_EQ(tmxrasterizerDifference(dir.path(), {"grouped.tmx"}, "back.png"), "");
}

TEST(TiledJudgesDemo, TmxRasterizerDrawsTheDemoWorldAsRenderDoes) {
    test_support::ScratchDir dir{"pavmap-peers"};
    for (const char* name : {"demo.wld", "demo.til"})
        std::filesystem::copy_file(std::string(SAMPLES_DIR) + "/" + name, dir / name);
    ASSERT_EQ(runPavmap(dir.path(), {"render", "demo.wld"}).status, 0);
    ASSERT_EQ(runPavmap(dir.path(), {"export", "demo.wld"}).status, 0);
    EXPECT_EQ(tmxrasterizerDifference(dir.path(), {"demo.tmx"}, "demo.png"), "");
}

// A game of three worlds on one tile set, the last naming tiles past its end,
// exported with one tileset file and a world file: Tiled's programs draw
// each map, Tiled's own save of it and the world as pavmap renders them, and
// what Tiled saved, tileset and map, imports as the world it came from.
class TiledJudgesGame : public ::testing::TestWithParam<const char*> {};

TEST_P(TiledJudgesGame, OneTilesetFileAndTheWorldAreDrawnAsRenderDrawsThem) {
    const std::string notation = GetParam();  // tmx or tmj
    const std::string tileset = notation == "tmx" ? "tsx" : "tsj";
    // Tiled's names of the formats.
    const std::string mapFormat = notation == "tmx" ? "tmx" : "json";
    const std::string tilesetFormat = notation == "tmx" ? "tsx" : "json";
    test_support::ScratchDir dir{"pavmap-peers"};
    writeTiles(dir / "set.til", 8, 8, 10, 7);
    const std::vector<std::string> worlds = {"b.wld", "a.wld", "c.wld"};
    for (std::size_t k = 0; k < worlds.size(); ++k) {
        const Bytes values = k == 2 ? Bytes{0, 9, 12, 255} : Bytes{0, 3, 9, 255};
        writeWld(dir / worlds[k], "set.til", std::uint16_t(6 + 3 * k), std::uint16_t(5 + k),
                 someCells(std::uint32_t(6 + 3 * k) * (5 + k), values, unsigned(k)));
    }
    std::vector<std::string> args = {"export"};
    args.insert(args.end(), worlds.begin(), worlds.end());
    args.insert(args.end(), {"-o", "maps", "--tileset-file", "--world", "maps/game.world"});
    if (notation == "tmj") args.push_back("--json");
    const auto exported = runPavmap(dir.path(), args);
    ASSERT_EQ(exported.status, 0) << exported.errors;
    // One tileset for the game, and no other.
    EXPECT_TRUE(std::filesystem::exists(dir / ("maps/set." + tileset)));
    EXPECT_EQ(readText(dir / ("maps/a." + notation)).find("\"columns\""), std::string::npos);

    // Tiled writes the tileset anew; the maps refer to it. (Run in the
    // tileset's folder: Tiled 1.8 writes a JSON tileset's image from the
    // current folder rather than from the file's.)
    const std::string ours = "set." + tileset;
    const auto resaved = runTiled(TILED_PATH, dir / "maps",
                                  {"--export-tileset", tilesetFormat, ours, "saved." + tileset});
    ASSERT_EQ(resaved.status, 0) << resaved.errors;
    std::filesystem::rename(dir / ("maps/saved." + tileset), dir / ("maps/" + ours));
    std::filesystem::create_directory(dir / "back");

    for (const std::string& world : worlds) {
        const std::string name = world.substr(0, 1);
        const std::string map = "maps/" + name + "." + notation;
        const std::string saved = "maps/" + name + "-tiled." + notation;
        ASSERT_EQ(runPavmap(dir.path(), {"render", world, "-o", name + ".png"}).status, 0);
        const auto tiled = runTiled(TILED_PATH, dir.path(), {"--export-map", mapFormat, map, saved});
        ASSERT_EQ(tiled.status, 0) << tiled.errors;
        EXPECT_NE(readText(dir / saved).find("set." + tileset), std::string::npos) << saved;
        for (const std::string& drawn : {map, saved}) {
            EXPECT_EQ(tmxrasterizerDifference(dir.path(), {drawn}, name + ".png"), "") << drawn;
        }
        const auto back = runPavmap(dir.path(), {"import", saved, "-o", "back/" + world});
        ASSERT_EQ(back.status, 0) << back.errors;
        EXPECT_EQ(readBytes(dir / ("back/" + world)), readBytes(dir / world)) << world;
        EXPECT_EQ(readBytes(dir / "back/set.til"), readBytes(dir / "set.til"));
    }

    // The world: the three maps in name order, as render --world draws them.
    args = {"render"};
    args.insert(args.end(), worlds.begin(), worlds.end());
    args.insert(args.end(), {"--world", "game.png"});
    ASSERT_EQ(runPavmap(dir.path(), args).status, 0);
    EXPECT_EQ(tmxrasterizerDifference(dir.path(), {"maps/game.world"}, "game.png"), "");
    const nlohmann::json world = readJson(dir / "maps/game.world");
    ASSERT_EQ(world["maps"].size(), 3u);
    for (std::size_t k = 0; k < 3; ++k)
        EXPECT_EQ(world["maps"][k]["fileName"], std::string(1, char('a' + k)) + "." + notation);
}

INSTANTIATE_TEST_SUITE_P(Notations, TiledJudgesGame, ::testing::Values("tmx", "tmj"));

}  // namespace
}  // namespace pavmap_test
