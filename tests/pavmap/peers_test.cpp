// Tiled's own programs judge the maps that pavmap exports: tmxrasterizer must
// draw, pixel for pixel, the picture that pavmap render writes, and Tiled's
// JSON export of our TMX must hold the layer data of our own JSON.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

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

std::string firstDifference(const Rgba& ours, const Rgba& theirs) {
    if (ours.width != theirs.width || ours.height != theirs.height) {
        std::ostringstream out;
        out << "sizes " << ours.width << " x " << ours.height << " and " << theirs.width << " x "
            << theirs.height;
        return out.str();
    }
    for (std::size_t i = 0; i < ours.pixels.size(); i += 4) {
        if (std::equal(&ours.pixels[i], &ours.pixels[i] + 4, &theirs.pixels[i])) continue;
        std::ostringstream out;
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
    test_support::RunOptions options;
    // Tiled's single-instance lock file goes into the test's folder too.
    options.environment = {"QT_QPA_PLATFORM=offscreen", "XDG_RUNTIME_DIR=" + dir, "TMPDIR=" + dir};
    return test_support::runProgram(program, args, dir, options);
}

nlohmann::json readJson(const std::string& path) {
    std::ifstream in(path);
    return nlohmann::json::parse(in);
}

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
    const auto raster = runTiled(TMXRASTERIZER_PATH, dir.path(),
                                 {"--scale", scale, "--no-smoothing", "world.tmx", "tiled.png"});
    ASSERT_EQ(raster.status, 0) << raster.errors;

    const auto ours = readRgba(dir / "world.png");
    const auto theirs = readRgba(dir / "tiled.png");
    ASSERT_TRUE(ours && theirs);
    EXPECT_EQ(firstDifference(*ours, *theirs), "");
}

TEST_P(TiledJudges, TiledsJsonOfOurTmxHoldsOurJsonsLayer) {
    ASSERT_EQ(runPavmap(dir.path(), {"export", "world.wld", "-o", "ours.tmx"}).status, 0);
    ASSERT_EQ(runPavmap(dir.path(), {"export", "world.wld", "-o", "ours.tmj"}).status, 0);
    const auto tiled = runTiled(TILED_PATH, dir.path(), {"--export-map", "json", "ours.tmx", "tiled.json"});
    ASSERT_EQ(tiled.status, 0) << tiled.errors;

    const nlohmann::json ours = readJson(dir / "ours.tmj");
    const nlohmann::json theirs = readJson(dir / "tiled.json");
    for (const char* key : {"width", "height", "tilewidth", "tileheight", "orientation"})
        EXPECT_EQ(ours[key], theirs[key]) << key;
    ASSERT_EQ(theirs["layers"].size(), 1u);
    for (const char* key : {"name", "type", "width", "height", "data"})
        EXPECT_EQ(ours["layers"][0][key], theirs["layers"][0][key]) << key;
    EXPECT_EQ(ours["tilesets"][0]["image"], theirs["tilesets"][0]["image"]);
    EXPECT_EQ(ours["tilesets"][0]["properties"], theirs["tilesets"][0]["properties"]);
}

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

    const auto raster = runTiled(TMXRASTERIZER_PATH, dir.path(), {"grouped.tmx", "tiled.png"});
    ASSERT_EQ(raster.status, 0) << raster.errors;
    const auto imported = runPavmap(dir.path(), {"import", "grouped.tmx", "-o", "back.wld"});
    ASSERT_EQ(imported.status, 0) << imported.errors;
    ASSERT_EQ(runPavmap(dir.path(), {"render", "back.wld", "-o", "back.png"}).status, 0);
    const auto ours = readRgba(dir / "back.png");
    const auto theirs = readRgba(dir / "tiled.png");
    ASSERT_TRUE(ours && theirs);
    EXPECT_EQ(firstDifference(*ours, *theirs), "");
}

TEST(TiledJudgesDemo, TmxRasterizerDrawsTheDemoWorldAsRenderDoes) {
    test_support::ScratchDir dir{"pavmap-peers"};
    for (const char* name : {"demo.wld", "demo.til"})
        std::filesystem::copy_file(std::string(SAMPLES_DIR) + "/" + name, dir / name);
    ASSERT_EQ(runPavmap(dir.path(), {"render", "demo.wld"}).status, 0);
    ASSERT_EQ(runPavmap(dir.path(), {"export", "demo.wld"}).status, 0);
    const auto raster = runTiled(TMXRASTERIZER_PATH, dir.path(), {"demo.tmx", "tiled.png"});
    ASSERT_EQ(raster.status, 0) << raster.errors;
    const auto ours = readRgba(dir / "demo.png");
    const auto theirs = readRgba(dir / "tiled.png");
    ASSERT_TRUE(ours && theirs);
    EXPECT_EQ(firstDifference(*ours, *theirs), "");
}

}  // namespace
}  // namespace pavmap_test
