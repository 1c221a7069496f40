// pavmap render, export, resize and info as a user runs them: what they write,
// what they print, and how they refuse what they cannot do.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <tuple>

#include <nlohmann/json.hpp>

#include "formats/palette.h"
#include "formats/version.h"
#include "map_files.h"
#include "pavmap/worlds/world_resize.h"
#include "support/scratch_dir.h"

namespace pavmap_test {
namespace {

namespace fs = std::filesystem;

// Lists folders as well as files, by path relative to `dir`. The set puts names in a fixed order,
// so two listings compare equal whatever order the directory iterator used. It sees names only: a
// file rewritten in place leaves the result unchanged.
std::set<std::string> filesIn(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(dir))
        names.insert(entry.path().lexically_relative(dir).string());
    return names;
}

// A 16 x 16 tile holding every palette index once, row by row.
void writeEveryIndexTile(const std::string& path) {
    // The 20 bytes ahead of the pixels stay zero except bytes 18 and 19, the tile's width and
    // height. Pixel (x, y) then holds index 16 * y + x.
    Bytes file(20, 0);
    file[18] = 16;
    file[19] = 16;
    for (unsigned i = 0; i < 256; ++i) file.push_back(std::uint8_t(i));
    // 276 is the 20 leading bytes plus 256 pixels. The count has to follow any change to either
    // part.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), 276);
}

// One refused command line. `what` becomes part of a test name, so it must be unique in the table
// and hold only letters, digits and underscores.
struct BadRun {
    const char* what;
    std::vector<std::string> args;
    int status;
    std::string message;  // a part of the one line on standard error
};

// Holds no state of its own: each row runs as a separate test and builds its own scratch folder,
// so rows can't affect one another.
class PavmapRefuses : public ::testing::TestWithParam<BadRun> {};

TEST_P(PavmapRefuses, WithItsReasonAndStatusAndWritesNothing) {
    test_support::ScratchDir dir{"pavmap-bad"};
    writeTiles(dir / "set.til", 8, 8, 4, 1);
    // Ten of the twelve cells are used. A cut to 2x2 from the top left keeps 0, 1, 255, 255 and so
    // loses 8 used cells, the number the resize_drops_cells row expects. Changing these cells
    // changes that message.
    writeWld(dir / "world.wld", "set.til", 4, 3, {0, 1, 2, 3, 255, 255, 0, 0, 1, 1, 2, 2});
    // Its tile set is never created. The file also serves as the existing output that resize must
    // not replace without --force.
    writeWld(dir / "lost.wld", "gone.til", 2, 2, {0, 0, 0, 0});
    writeWld(dir / "none.wld", "", 2, 2, {0, 0, 0, 0});
    // With every cell empty and a set of no tiles, neither the world nor the set offers a tile to
    // export.
    writeWld(dir / "empty.wld", "nothing.til", 2, 2, {255, 255, 255, 255});
    writeTiles(dir / "nothing.til", 8, 8, 0, 1);
    writeTiles(dir / "flat.til", 8, 0, 0, 1);
    // One byte short is the smallest cut that leaves the file unable to hold its 12 cells.
    Bytes cut = readBytes(dir / "world.wld");
    cut.pop_back();
    std::ofstream(dir / "cut.wld", std::ios::binary)
        .write(reinterpret_cast<const char*>(cut.data()), std::streamsize(cut.size()));
    // A folder with a world's extension gets past any check of the name alone. Rows use it both as
    // the world and as the tile set.
    fs::create_directory(dir / "folder.wld");
    // Some rows name world.wld as their output, and resize without -o writes back to its input.
    // The list of names would not show such an overwrite, so the bytes are kept too.
    const Bytes worldBefore = readBytes(dir / "world.wld");
    // Must come after the last fixture is written and before the run, or the fixtures themselves
    // would count as output.
    const auto before = filesIn(dir.path());

    const BadRun& run = GetParam();
    const auto result = runPavmap(dir.path(), run.args);
    EXPECT_EQ(result.status, run.status);
    EXPECT_NE(result.errors.find(run.message), std::string::npos) << result.errors;
    EXPECT_EQ(result.output, "");
    // Status 2 means the command line itself was wrong, and the usage text comes with it. Status 1
    // means a well-formed command failed, and gets just its reason.
    if (run.status == 2) {
        EXPECT_NE(result.errors.find("Usage: pavmap"), std::string::npos);
    } else {  // one line
        // The first newline must also be the last character. Empty text would pass here as well,
        // since npos equals size_t(0) - 1, but the message check above already fails on it.
        EXPECT_EQ(result.errors.find('\n'), result.errors.size() - 1) << result.errors;
    }
    EXPECT_EQ(filesIn(dir.path()), before);
    EXPECT_EQ(readBytes(dir / "world.wld"), worldBefore);
}

// In the rows with status 2 the arguments alone show the mistake: info_other_extension names a
// file that does not even exist and still gets 2, not 1. A new row's message must not be empty,
// because an empty string is found in any text.
const BadRun badRuns[] = {
    {"no_subcommand", {}, 2, "A subcommand is required"},
    {"unknown_subcommand", {"draw", "world.wld"}, 2, "'draw' is not a subcommand"},
    {"render_missing_world", {"render", "missing.wld"}, 1, "missing.wld: cannot open: No such file"},
    {"render_folder", {"render", "folder.wld"}, 1, "folder.wld: not a regular file"},
    {"render_cut_world", {"render", "cut.wld"}, 1, "cut.wld: Shorter than its cells"},
    {"render_missing_tile_set", {"render", "lost.wld"}, 1, "gone.til: No such file"},
    {"render_no_tile_set_named", {"render", "none.wld"}, 1, "none.wld: names no tile set"},
    {"render_zero_tile_size", {"render", "world.wld", "--tiles", "flat.til"}, 1,
     "flat.til: Tile width or height is 0"},
    {"render_tile_set_folder", {"render", "world.wld", "--tiles", "folder.wld"}, 1,
     "folder.wld: not a regular file"},
    {"render_scale_0", {"render", "world.wld", "--scale", "0"}, 2, "--scale"},
    {"render_scale_17", {"render", "world.wld", "--scale", "17"}, 2, "--scale"},
    {"render_empty_256", {"render", "world.wld", "--empty", "256"}, 2, "'256' is neither"},
    {"render_empty_word", {"render", "world.wld", "--empty", "none"}, 2, "'none' is neither"},
    {"render_onto_its_world", {"render", "world.wld", "-o", "world.wld"}, 1,
     "world.wld: is the input"},
    {"render_onto_its_tiles", {"render", "world.wld", "-o", "set.til"}, 1, "set.til: is the input"},
    {"render_into_missing_folder", {"render", "world.wld", "-o", "no/such.png"}, 1, "no/such.png"},
    {"export_other_extension", {"export", "world.wld", "-o", "map.xml"}, 2, "map.xml"},
    {"export_world_file_of_another_extension", {"export", "world.wld", "--world", "game.json"}, 2,
     "'game.json' does not end in .world"},
    {"render_world_and_o", {"render", "world.wld", "--world", "all.png", "-o", "one.png"}, 2,
     "--world and -o"},
    {"render_world_of_tile_sets", {"render", "set.til", "--world", "all.png"}, 2,
     "draws worlds, not tile sets"},
    {"render_jobs_0", {"render", "world.wld", "--jobs", "0"}, 2, "--jobs"},
    {"export_no_tiles_at_all", {"export", "empty.wld"}, 1, "nothing.til: Holds no tiles"},
    {"export_missing_world", {"export", "missing.wld"}, 1, "missing.wld"},
    {"resize_no_size", {"resize", "world.wld"}, 2, "--size"},
    {"resize_onto_another_world", {"resize", "world.wld", "--size", "4x4", "-o", "lost.wld"}, 1,
     "lost.wld already exists (--force replaces it)"},
    {"resize_zero", {"resize", "world.wld", "--size", "0x5"}, 2, "'0x5' is not"},
    {"resize_too_many_cells", {"resize", "world.wld", "--size", "256x256"}, 2, "'256x256' is not"},
    {"resize_one_number", {"resize", "world.wld", "--size", "5"}, 2, "'5' is not"},
    {"resize_bad_anchor", {"resize", "world.wld", "--size", "5x5", "--anchor", "middle"}, 2,
     "middle"},
    {"resize_drops_cells", {"resize", "world.wld", "--size", "2x2"}, 1,
     "world.wld: Shrinking to 2x2 would drop 8 cells"},
    {"info_other_extension", {"info", "world.png"}, 2, "neither a .wld nor a .til"},
    {"info_missing", {"info", "missing.til"}, 1, "missing.til: No such file"},
};

// Names each test after its row, as in
// Table/PavmapRefuses.WithItsReasonAndStatusAndWritesNothing/render_cut_world, so a single row can
// be picked with a filter.
INSTANTIATE_TEST_SUITE_P(Table, PavmapRefuses, ::testing::ValuesIn(badRuns),
                         [](const auto& info) { return std::string(info.param.what); });

TEST(PavmapRender, ShowsEveryPaletteIndexInTheColourTheWindowShows) {
    test_support::ScratchDir dir{"pavmap-render"};
    writeEveryIndexTile(dir / "all.til");
    writeWld(dir / "one.wld", "all.til", 1, 1, {0});
    // Without -o the picture takes the world's name with .png, which is where it is read back
    // below.
    const auto run = runPavmap(dir.path(), {"render", "one.wld"});
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.output + run.errors, "");  // silent without -v
    const auto picture = readRgba(dir / "one.png");
    ASSERT_TRUE(picture);
    // At a width of 16, picture pixel i is tile pixel i, which holds palette index i. The loop
    // below relies on this.
    ASSERT_EQ(picture->width, 16u);
    for (unsigned i = 0; i < 256; ++i) {
        // The picture has four bytes per pixel and the palette three per index, hence the two
        // different strides.
        const std::uint8_t* p = &picture->pixels[4 * i];
        for (unsigned k = 0; k < 3; ++k)
            EXPECT_EQ(p[k], palette::widenComponent(builtinPalette[3 * i + k])) << i;
        EXPECT_EQ(p[3], 255) << i;  // no cell is empty: nothing is transparent
    }
}

// The colour of picture pixel (x, y), as 0xRRGGBBAA.
std::uint32_t colourAt(const Rgba& picture, std::uint32_t x, std::uint32_t y) {
    // Widened before multiplying, so that the offset is not computed in 32 bits.
    const std::uint8_t* p = &picture.pixels[4 * (std::size_t(y) * picture.width + x)];
    // The first byte is cast before the shift: as a plain int, a value of 128 or more shifted by
    // 24 would run into the sign bit.
    return std::uint32_t(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
}

// Packed in the same order as colourAt, with full opacity, so the two results can be compared
// directly.
std::uint32_t paletteColour(unsigned index) {
    const std::uint8_t* e = builtinPalette + 3 * index;
    return std::uint32_t(palette::widenComponent(e[0])) << 24 |
           palette::widenComponent(e[1]) << 16 | palette::widenComponent(e[2]) << 8 | 0xFF;
}

TEST(PavmapRender, EmptyCellsGreyCellsScaleAndGrid) {
    test_support::ScratchDir dir{"pavmap-render"};
    writeEveryIndexTile(dir / "all.til");
    // An empty cell, tile 0, and tile 9 past the end of the one-tile set.
    writeWld(dir / "w.wld", "all.til", 3, 1, {255, 0, 9});
    struct Case {
        std::vector<std::string> args;
        std::uint32_t width, height;
        // (x, y) and the colour expected there
        std::vector<std::tuple<std::uint32_t, std::uint32_t, std::uint32_t>> pixels;
    };
    // Empty cells are expected as four zero bytes, transparent black. Cells past the end of the
    // set are filled with index 7.
    const std::uint32_t clear = 0, red = paletteColour(4), grey = paletteColour(7);
    // Three 16-pixel cells make 48. Pixel (23, 14) is (7, 14) in the middle cell, index 14 * 16 +
    // 7 = 231. Scale 2 starts that cell at x = 32 and gives each index a 2 x 2 block. Grid lines
    // lie only between cells and stay one pixel wide at any scale: 48 + 2 = 50 with lines at x =
    // 16 and 33, and at scale 3, 3 * 48 + 2 = 146 with the first line at x = 48. Without
    // --grid-index the line uses index 8.
    const Case cases[] = {
        {{}, 48, 16, {{0, 0, clear}, {15, 15, clear}, {17, 0, paletteColour(1)},
                      {16 + 7, 14, paletteColour(231)}, {32, 0, grey}, {47, 15, grey}}},
        {{"--empty", "4"}, 48, 16, {{0, 0, red}, {15, 15, red}, {32, 0, grey}}},
        {{"--scale", "2"}, 96, 32, {{32, 0, paletteColour(0)}, {33, 1, paletteColour(0)},
                                    {34, 0, paletteColour(1)}, {95, 31, grey}}},
        {{"--grid", "--grid-index", "4"}, 50, 16, {{16, 0, red}, {33, 15, red}, {17, 0, paletteColour(0)},
                                                  {34, 0, grey}, {15, 0, clear}}},
        {{"--grid", "--scale", "3", "--empty", "2"}, 146, 48, {{48, 47, paletteColour(8)},
                                                              {49, 0, paletteColour(0)}}},
    };
    for (const Case& c : cases) {
        // Every case writes the same out.png, so from the second on the run also shows that render
        // replaces an existing picture without being told to.
        std::vector<std::string> args = {"render", "w.wld", "-o", "out.png"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const auto run = runPavmap(dir.path(), args);
        ASSERT_EQ(run.status, 0) << run.errors;
        const auto picture = readRgba(dir / "out.png");
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->width, c.width) << args.back();
        EXPECT_EQ(picture->height, c.height) << args.back();
        for (const auto& [x, y, colour] : c.pixels)
            EXPECT_EQ(colourAt(*picture, x, y), colour) << args.back() << " at " << x << ", " << y;
    }
}

TEST(PavmapRender, FindsTheTileSetAsTheEditorDoesThenBesideTheWorld) {
    test_support::ScratchDir dir{"pavmap-render"};
    fs::create_directory(dir / "maps");
    // The only all.til so far lies beside the world, so the second run, started from the parent
    // folder, cannot find one in its current folder.
    writeEveryIndexTile(dir / "maps/all.til");
    writeWld(dir / "maps/w.wld", "all.til", 1, 1, {0});
    // From the world's own folder, and from its parent: beside the world.
    EXPECT_EQ(runPavmap(dir / "maps", {"render", "w.wld"}).status, 0);
    EXPECT_EQ(runPavmap(dir.path(), {"render", "maps/w.wld", "-o", "b.png"}).status, 0);
    // The first run had no -o, so its picture went beside the world, into maps.
    EXPECT_EQ(readBytes(dir / "maps/w.png"), readBytes(dir / "b.png"));
    // A set of that name in the current folder comes first, as in the editor.
    writeTiles(dir / "all.til", 16, 16, 1, 3);
    ASSERT_EQ(runPavmap(dir.path(), {"render", "maps/w.wld", "-o", "c.png"}).status, 0);
    EXPECT_NE(readBytes(dir / "c.png"), readBytes(dir / "b.png"));
    // --tiles overrides both.
    ASSERT_EQ(runPavmap(dir.path(), {"render", "maps/w.wld", "-o", "d.png", "--tiles", "maps/all.til"}).status, 0);
    EXPECT_EQ(readBytes(dir / "d.png"), readBytes(dir / "b.png"));
}

TEST(PavmapRender, VerboseCountsCellsPastTheEndOfTheSet) {
    test_support::ScratchDir dir{"pavmap-render"};
    writeTiles(dir / "set.til", 8, 8, 3, 1);
    // With 3 tiles the valid numbers are 0 to 2. So 3, 4 and 200 are past the end, 3 being the
    // first such number, while 255 is an empty cell and is not counted.
    writeWld(dir / "w.wld", "set.til", 3, 2, {0, 3, 4, 255, 2, 200});
    const auto run = runPavmap(dir.path(), {"render", "w.wld", "-v"});
    // Cells past the end are worth a note but are not an error.
    ASSERT_EQ(run.status, 0);
    EXPECT_NE(run.errors.find("3 cells name tiles past the end of set.til (3 tiles)"),
              std::string::npos) << run.errors;
}

TEST(PavmapInfo, WorldAndTileSetAsTextAndJson) {
    test_support::ScratchDir dir{"pavmap-info"};
    // Width and height differ so that swapping them would show.
    writeTiles(dir / "set.til", 7, 5, 3, 1);
    writeWld(dir / "w.wld", "set.til", 3, 2, {0, 3, 4, 255, 2, 200});
    const auto text = runPavmap(dir.path(), {"info", "w.wld"});
    ASSERT_EQ(text.status, 0);
    EXPECT_NE(text.output.find("3 x 2 cells"), std::string::npos) << text.output;
    EXPECT_NE(text.output.find("6: 2 used, 1 empty, 3 past the end of the set"), std::string::npos)
        << text.output;

    const auto json = runPavmap(dir.path(), {"info", "w.wld", "--json"});
    ASSERT_EQ(json.status, 0);
    const auto world = nlohmann::json::parse(json.output);
    EXPECT_EQ(world["cols"], 3);
    EXPECT_EQ(world["rows"], 2);
    EXPECT_EQ(world["tileSetName"], "set.til");
    EXPECT_EQ(world["tileSet"]["tileCount"], 3);
    // The list of pairs becomes a JSON object, and the comparison covers all of it: an added or
    // missing count fails too.
    EXPECT_EQ(world["cells"], (nlohmann::json{{"total", 6}, {"used", 2}, {"empty", 1}, {"pastEnd", 3}}));

    const auto tiles = nlohmann::json::parse(runPavmap(dir.path(), {"info", "set.til", "--json"}).output);
    EXPECT_EQ(tiles["tileWidth"], 7);
    EXPECT_EQ(tiles["tileHeight"], 5);
    EXPECT_EQ(tiles["tileCount"], 3);

    // Without its tile set a world still shows its sizes and cells.
    fs::remove(dir / "set.til");
    const auto lost = nlohmann::json::parse(runPavmap(dir.path(), {"info", "w.wld", "--json"}).output);
    EXPECT_TRUE(lost["tileSet"].is_null());
    // Without the tile count, 3, 4 and 200 cannot be told from valid tiles. They count as used,
    // giving 2 + 3 = 5, and pastEnd is null rather than 0.
    EXPECT_EQ(lost["cells"]["used"], 5);
    EXPECT_TRUE(lost["cells"]["pastEnd"].is_null());
}

TEST(WorldResize, CellsKeepTheirColumnAndRowFromTheAnchor) {
    using pavmap::Anchor;
    using pavmap::Side;
    // A 3 x 2 world: 1 2 3 / 4 5 6.
    const Bytes cells = {1, 2, 3, 4, 5, 6};
    const std::uint8_t e = 255;
    struct Case {
        const char* anchor;
        std::uint16_t cols, rows;
        Bytes expected;
        std::uint32_t dropped;
    };
    // Centring puts half the difference on the near side: 3 x 2 in 5 x 4 shifts by one column and
    // one row. An odd difference rounds down, so centre 1x1 skips (3 - 1) / 2 = 1 column and (2 -
    // 1) / 2 = 0 rows and keeps the 2. The 6x1 case grows one way while it shrinks the other,
    // losing 4, 5 and 6.
    const Case cases[] = {
        {"top-left", 4, 3, {1, 2, 3, e, 4, 5, 6, e, e, e, e, e}, 0},
        {"bottom-right", 4, 3, {e, e, e, e, e, 1, 2, 3, e, 4, 5, 6}, 0},
        {"centre", 5, 4, {e, e, e, e, e, e, 1, 2, 3, e, e, 4, 5, 6, e, e, e, e, e, e}, 0},
        {"top-left", 2, 1, {1, 2}, 4},
        {"bottom-right", 2, 1, {5, 6}, 4},
        {"centre", 1, 1, {2}, 5},
        {"top", 3, 3, {1, 2, 3, 4, 5, 6, e, e, e}, 0},
        {"right", 4, 2, {e, 1, 2, 3, e, 4, 5, 6}, 0},
        {"top-left", 6, 1, {1, 2, 3, e, e, e}, 3},
    };
    for (const Case& c : cases) {
        Anchor anchor;
        // The anchor is an out parameter with no value of its own beforehand, so an unknown name
        // has to stop the test here.
        ASSERT_TRUE(pavmap::anchorByName(c.anchor, anchor));
        const auto resized = pavmap::resizeCells(cells, 3, 2, c.cols, c.rows, anchor);
        EXPECT_EQ(resized.cells, c.expected) << c.anchor << " " << c.cols << "x" << c.rows;
        EXPECT_EQ(resized.droppedUsed, c.dropped) << c.anchor << " " << c.cols << "x" << c.rows;
    }
    // Empty cells outside the new size are no loss.
    const auto fine = pavmap::resizeCells({1, 255, 255, 255}, 2, 2, 1, 1, Anchor{});
    // Three cells are cut off, but all are 255, and only used cells count as dropped.
    EXPECT_EQ(fine.droppedUsed, 0u);
    // A centred shrink and the grow back meet again.
    const Bytes row = {1, 2, 3, 4, 5};
    Anchor centre;
    pavmap::anchorByName("centre", centre);
    // Five to two skips (5 - 2) / 2 = 1 cell and keeps 2 and 3. Growing back puts 1 empty cell in
    // front, so both return to their old columns. If the two directions rounded the odd difference
    // differently, they would land one column off.
    const auto small = pavmap::resizeCells(row, 5, 1, 2, 1, centre);
    const auto back = pavmap::resizeCells(small.cells, 2, 1, 5, 1, centre);
    EXPECT_EQ(back.cells, (Bytes{255, 2, 3, 255, 255}));
}

TEST(PavmapResize, WritesTheWorldWithItsTileSetNameAndCropsOnlyWhenAsked) {
    test_support::ScratchDir dir{"pavmap-resize"};
    // No such tile set is ever created: resize has to carry the name over without needing the
    // file. The space checks that the name survives whole.
    writeWld(dir / "w.wld", "my tiles.til", 3, 2, {1, 2, 3, 4, 5, 6});
    ASSERT_EQ(runPavmap(dir.path(), {"resize", "w.wld", "--size", "4x2", "-o", "big.wld"}).status, 0);
    Bytes expected;
    writeWld(dir / "expected.wld", "my tiles.til", 4, 2, {1, 2, 3, 255, 4, 5, 6, 255});
    // Compares whole files, so the header and the tile set name must match as well as the cells.
    EXPECT_EQ(readBytes(dir / "big.wld"), readBytes(dir / "expected.wld"));

    // Without -o the world is replaced in place. It is still 3 x 2 here because the first run
    // wrote to big.wld, so keeping one of six used cells drops 5.
    const auto crop = runPavmap(dir.path(), {"resize", "w.wld", "--size", "1x1", "--crop", "-v"});
    ASSERT_EQ(crop.status, 0) << crop.errors;
    EXPECT_NE(crop.errors.find("dropped 5 cells"), std::string::npos) << crop.errors;
    writeWld(dir / "expected.wld", "my tiles.til", 1, 1, {1});
    EXPECT_EQ(readBytes(dir / "w.wld"), readBytes(dir / "expected.wld"));
}

TEST(PavmapProgram, PrintsTheBuildsVersionAndEachSubcommandsHelpEndsWithExamples) {
    test_support::ScratchDir dir{"pavmap-help"};
    const auto version = runPavmap(dir.path(), {"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.output, std::string("pavmap ") + pavonel::version + "\n");
    for (const std::string command : {"render", "export", "resize", "info", "import", "palette"}) {
        const auto help = runPavmap(dir.path(), {command, "--help"});
        EXPECT_EQ(help.status, 0) << command;
        // The last lines are "Examples:" and one to three runs of this subcommand.
        const std::size_t at = help.output.rfind("\nExamples:\n");
        ASSERT_NE(at, std::string::npos) << help.output;
        // 11 is the length of "\nExamples:\n", so the text starts at the first example. A blank
        // line after the examples would count as a line and fail the prefix check below.
        std::istringstream tail(help.output.substr(at + 11));
        std::vector<std::string> lines;
        for (std::string line; std::getline(tail, line);) lines.push_back(line);
        EXPECT_TRUE(lines.size() >= 1 && lines.size() <= 3) << help.output;
        for (const std::string& line : lines)
            EXPECT_EQ(line.rfind("  pavmap " + command + " ", 0), 0u) << line;
    }
    // Neither --version nor any --help may leave a file behind.
    EXPECT_TRUE(filesIn(dir.path()).empty());
}

}  // namespace
}  // namespace pavmap_test
