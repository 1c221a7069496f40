// Tiled maps to worlds: every notation and layer-data encoding gives the same
// world and tile set; tileset layouts; the ids a world cell can and cannot hold.
#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "formats/palette.h"
#include "map_files.h"
#include "map_fixtures.h"
#include "pavmap/files/failure.h"
#include "pavmap/tiled/map_import.h"
#include "support/scratch_dir.h"

namespace {

using namespace pavmap_test;

// Entry i's colour lies at 3 * i to 3 * i + 2, as the spaced sheet below reads it. The variable
// takes the name of its namespace; palette:: still finds the namespace, since a name before :: is
// never looked up as a variable.
const palette::Widened palette = palette::widened(builtinPalette);

// A WLD as the editor writes it.
Bytes wld(const std::string& tileSet, std::uint16_t cols, std::uint16_t rows, const Bytes& cells) {
    // The name field is 48 bytes, padded with zeros; resize would cut a longer name without
    // complaint, so tests need short ones.
    Bytes out(tileSet.begin(), tileSet.end());
    out.resize(48, 0);
    // Sizes go low byte first, whatever the machine's own order: 3 becomes 3, 0 and 257 would
    // become 1, 1. With the name this makes 52 bytes before the first cell.
    for (std::uint16_t v : {cols, rows}) {
        out.push_back(std::uint8_t(v));
        out.push_back(std::uint8_t(v >> 8));
    }
    out.insert(out.end(), cells.begin(), cells.end());
    return out;
}

// A test puts its input files into the scratch folder, runs the import there and compares the
// bytes of the written files. googletest builds a new fixture for each test, so nothing carries
// over between tests, though the cases within one test share the folder.
class MapImportTest : public testing::Test {
protected:
    test_support::ScratchDir dir{"pavmap-map"};

    void put(const std::string& name, const std::string& text) {
        // Names may hold folders, as "tiles/four.tsx" does, and an ofstream does not create them.
        std::filesystem::create_directories(std::filesystem::path(dir / name).parent_path());
        // Binary mode keeps line ends as given. The temporary stream closes at the end of the
        // statement, so the file is complete before an import reads it.
        std::ofstream(dir / name, std::ios::binary) << text;
    }

    // Both paths are taken from the scratch folder. A pavmap::Failure passes through to the
    // caller, which the tests of refused maps rely on.
    pavmap::MapReport import(const std::string& map, const std::string& output = "world.wld") {
        pavmap::MapImport job;
        job.map = dir / map;
        job.output = dir / output;
        return pavmap::importMap(job, palette);
    }
};

// Changes the first match only. A missing `from` throws, because otherwise a changed fixture would
// leave the text as it was and the case would pass without testing its variation.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    if (at == std::string::npos) throw std::logic_error("no " + from + " in the fixture");
    return text.replace(at, from.size(), to);
}

// 3 x 2 cells: tiles 0 and 1, an empty cell; tiles 3, 2 and 0.
const std::vector<std::uint32_t> ids = {1, 2, 0, 4, 3, 1};
// With firstgid 1 a cell is its id less 1, so id 4 gives 3, while id 0, no tile, gives 255. Rows
// follow one another from the top.
const Bytes cells = {0, 1, 255, 3, 2, 0};

// One way to write the same 3 x 2 map: `files` maps names in the scratch folder to their text, and
// `map` is the one of them to import.
struct NotationCase {
    const char* name;
    std::map<std::string, std::string> files;
    const char* map;
};

std::vector<NotationCase> notationCases() {
    // The base64 cases share these bytes and so differ only in packing; the flag of packed() is
    // false for zlib and true for gzip.
    const std::string raw = idBytes(ids);
    // The external tilesets go into tiles/ while the sheet stays one folder up, so "../four.png"
    // is found only if the path is taken from the tileset's folder and not from the map's.
    const std::string tsx =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tileset version=\"1.8\" name=\"four\" "
        "tilewidth=\"2\" tileheight=\"2\" tilecount=\"4\" columns=\"2\">\n <image "
        "source=\"../four.png\" width=\"4\" height=\"4\"/>\n</tileset>\n";
    const std::string tsj =
        "{\"type\":\"tileset\",\"name\":\"four\",\"tilewidth\":2,\"tileheight\":2,\"tilecount\":4,"
        "\"columns\":2,\"image\":\"../four.png\",\"imagewidth\":4,\"imageheight\":4}";
    // The empty cell is written as a tile element with no gid at all, so a missing attribute has
    // to read as id 0.
    const std::string xmlTiles = [] {
        std::string data = "<data>";
        for (std::uint32_t id : ids) data += id ? "<tile gid=\"" + std::to_string(id) + "\"/>" : "<tile/>";
        return data + "</data>";
    }();
    // These name the sheet as lying beside the map; the case with its map in maps/ needs a tileset
    // of its own that points one folder up.
    const std::string ts = tmxTileset("four.png"), js = tmjTileset("four.png");
    // The plain base64 TMX case has line breaks and spaces around its text, which the reader has
    // to skip. In the group cases the inner replacement opens the groups and the outer one closes
    // them again.
    return {
        {"TMX, CSV", {{"m.tmx", tmx(3, 2, ts, "<data encoding=\"csv\">\n1,2,0,\n4,3,1\n</data>")}}, "m.tmx"},
        {"TMX, base64", {{"m.tmx", tmx(3, 2, ts, "<data encoding=\"base64\">\n   " + base64(raw) + "\n  </data>")}}, "m.tmx"},
        {"TMX, base64 and zlib",
         {{"m.tmx", tmx(3, 2, ts, "<data encoding=\"base64\" compression=\"zlib\">" + base64(packed(raw, false)) + "</data>")}},
         "m.tmx"},
        {"TMX, base64 and gzip",
         {{"m.tmx", tmx(3, 2, ts, "<data encoding=\"base64\" compression=\"gzip\">" + base64(packed(raw, true)) + "</data>")}},
         "m.tmx"},
        {"TMX, a tile element a cell", {{"m.tmx", tmx(3, 2, ts, xmlTiles)}}, "m.tmx"},
        {"TMX, external .tsx beside its image",
         {{"tiles/four.tsx", tsx},
          {"m.tmx", tmx(3, 2, " <tileset firstgid=\"1\" source=\"tiles/four.tsx\"/>", "<data encoding=\"csv\">1,2,0,4,3,1</data>")}},
         "m.tmx"},
        {"TMX in a folder of its own",
         {{"maps/m.tmx", tmx(3, 2, tmxTileset("../four.png"), "<data encoding=\"csv\">1,2,0,4,3,1</data>")}},
         "maps/m.tmx"},
        {"TMJ, array", {{"m.tmj", tmj(3, 2, js, "\"data\":[1,2,0,4,3,1]")}}, "m.tmj"},
        // Groups that change nothing of the picture only organise the layers.
        {"TMX, the tile layer in nested groups",
         {{"m.tmx", replaced(replaced(tmx(3, 2, tmxTileset("four.png"), "<data encoding=\"csv\">1,2,0,4,3,1</data>"),
                                      " <layer", " <group name=\"a\"><group name=\"b\" opacity=\"1\" visible=\"1\" "
                                                 "tintcolor=\"#ffffff\"><layer"),
                             "</layer>", "</layer></group><group name=\"empty\"/></group>")}},
         "m.tmx"},
        {"TMJ, the tile layer in nested groups",
         {{"m.tmj", replaced(replaced(tmj(3, 2, js, "\"data\":[1,2,0,4,3,1]"), "\"layers\":[",
                                      "\"layers\":[{\"type\":\"group\",\"name\":\"a\",\"layers\":[{\"type\":\"group\","
                                      "\"name\":\"b\",\"offsetx\":0,\"opacity\":1,\"visible\":true,\"layers\":["),
                             "]}", "]}]}]}")}},
         "m.tmj"},
        {"TMJ, finite as the number 0",
         {{"m.tmj", replaced(tmj(3, 2, js, "\"data\":[1,2,0,4,3,1]"), "\"infinite\":false", "\"infinite\":0")}},
         "m.tmj"},
        {"TMJ, base64", {{"m.tmj", tmj(3, 2, js, "\"encoding\":\"base64\",\"data\":\"" + base64(raw) + "\"")}}, "m.tmj"},
        {"TMJ, base64 and zlib",
         {{"m.tmj", tmj(3, 2, js, "\"encoding\":\"base64\",\"compression\":\"zlib\",\"data\":\"" + base64(packed(raw, false)) + "\"")}},
         "m.tmj"},
        {"TMJ, base64 and gzip",
         {{"m.tmj", tmj(3, 2, js, "\"encoding\":\"base64\",\"compression\":\"gzip\",\"data\":\"" + base64(packed(raw, true)) + "\"")}},
         "m.tmj"},
        {"TMJ, external .tsj",
         {{"tiles/four.tsj", tsj}, {"m.tmj", tmj(3, 2, "{\"firstgid\":1,\"source\":\"tiles/four.tsj\"}", "\"data\":[1,2,0,4,3,1]")}},
         "m.tmj"},
        {"TMJ, external .tsx",
         {{"tiles/four.tsx", tsx}, {"m.tmj", tmj(3, 2, "{\"firstgid\":1,\"source\":\"tiles/four.tsx\"}", "\"data\":[1,2,0,4,3,1]")}},
         "m.tmj"},
    };
}

TEST_F(MapImportTest, EveryNotationAndEncodingGivesTheSameWorld) {
    writePng(dir / "four.png", fourTileSheet());
    for (const NotationCase& c : notationCases()) {
        SCOPED_TRACE(c.name);
        // Files of earlier cases stay in the folder, and a map of the same name is overwritten.
        for (const auto& [name, text] : c.files) put(name, text);
        const pavmap::MapReport report = import(c.map);
        EXPECT_EQ(report.cols, 3u);
        EXPECT_EQ(report.rows, 2u);
        EXPECT_EQ(report.tiles, 4u);
        EXPECT_EQ(pavmap_test::readBytes(dir / "world.wld"), wld("world.til", 3, 2, cells));
        EXPECT_EQ(pavmap_test::readBytes(dir / "world.til"), fourTileTil());
        // Without removing both outputs, a case that wrote nothing could pass on the files of the
        // case before it.
        std::filesystem::remove(dir / "world.wld");
        std::filesystem::remove(dir / "world.til");
    }
}

TEST_F(MapImportTest, TheWorldNamesItsTileSetBesideIt) {
    writePng(dir / "four.png", fourTileSheet());
    put("m.tmj", tmj(3, 2, tmjTileset("four.png"), "\"data\":[1,2,0,4,3,1]"));
    std::filesystem::create_directory(dir / "out");
    const pavmap::MapReport report = import("m.tmj", "out/castle.wld");
    // The report gives the tile set's full path, but the world holds only the bare name
    // "castle.til", without the folder.
    EXPECT_EQ(report.tileSet, dir / "out/castle.til");
    EXPECT_EQ(pavmap_test::readBytes(dir / "out/castle.wld"), wld("castle.til", 3, 2, cells));
    EXPECT_EQ(pavmap_test::readBytes(dir / "out/castle.til"), fourTileTil());
}

TEST_F(MapImportTest, IdsPastTheTilesetStayAsCellsUpTo254) {
    // firstgid 5: id 5 is tile 0; 15 is tile 10, past the set's 4 tiles; 259
    // is tile 254, the last a cell holds.
    writePng(dir / "four.png", fourTileSheet());
    // The next id, 260, would come to 255, which already means an empty cell.
    put("m.tmx", tmx(2, 2, tmxTileset("four.png", 5), "<data encoding=\"csv\">5,15,0,259</data>"));
    const pavmap::MapReport report = import("m.tmx");
    EXPECT_EQ(pavmap_test::readBytes(dir / "world.wld"), wld("world.til", 2, 2, {0, 10, 255, 254}));
    // Cells 10 and 254 count as past the end; the empty cell, though stored as 255, does not.
    EXPECT_EQ(report.pastEnd, 2u);
}

TEST_F(MapImportTest, TilesetMarginSpacingAndColourKey) {
    // A 7 x 7 image with a margin and spacing of 1: the tiles stand at 1 and
    // 4; every other pixel has a colour of no palette entry, so reading one
    // would refuse the map. Columns and count are left out, as older files
    // do, and follow from the image. Pixels of the key colour, entry 4's,
    // become entry 0.
    PngPicture p;
    p.colourType = PNG_COLOR_TYPE_RGB;
    p.width = p.height = 7;
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 7; ++x) {
            // Rows and columns 0, 3 and 6 are margin or spacing; 1, 2 and 4, 5 belong to tiles.
            const bool inTile = (x % 3) != 0 && (y % 3) != 0;
            // Each tile pixel gets an entry of its own, from 117 at (1, 1) to 185 at (5, 5), so a
            // shifted cut shows in the bytes. Only (2, 2), the last pixel of tile 0, has the key
            // colour.
            const int i = (x == 2 && y == 2) ? 4 : 100 + 16 * y + x;
            for (int c = 0; c < 3; ++c) p.samples.push_back(inTile ? palette[3 * i + c] : 1);
        }
    writePng(dir / "spaced.png", p);
    put("m.tmx", tmx(1, 1,
                     " <tileset firstgid=\"1\" name=\"spaced\" tilewidth=\"2\" tileheight=\"2\" "
                     "spacing=\"1\" margin=\"1\">\n  <image source=\"spaced.png\" trans=\"AA0000\"/>\n"
                     " </tileset>",
                     "<data encoding=\"csv\">4</data>"));
    EXPECT_EQ(import("m.tmx").tiles, 4u);
    const Bytes four = fourTileTil();
    // The first 20 bytes, ahead of the pixels, are the same as for the plain sheet, which also has
    // four 2 x 2 tiles.
    Bytes expected(four.begin(), four.begin() + 20);
    for (int k = 0; k < 4; ++k) {
        // Tiles run left to right, then down: tile 3 starts at (4, 4) with entry 168. Tile 0 comes
        // out as 117, 118, 133 and 0, the last being the keyed pixel.
        const int x0 = 1 + 3 * (k % 2), y0 = 1 + 3 * (k / 2);
        for (int dy = 0; dy < 2; ++dy)
            for (int dx = 0; dx < 2; ++dx)
                expected.push_back(x0 + dx == 2 && y0 + dy == 2 ? 0 : std::uint8_t(100 + 16 * (y0 + dy) + x0 + dx));
    }
    EXPECT_EQ(pavmap_test::readBytes(dir / "world.til"), expected);
}

// The maps of a batch share the tiles of an image, under any of its names,
// where they cut and match it alike, and only there; a failure is not kept.
TEST_F(MapImportTest, AnImageIsCutOnceForEachWayOfCuttingAndMatchingIt) {
    writePng(dir / "four.png", fourTileSheet());
    // A hard link is a second path to the same file, so a cache keyed on the path's text would cut
    // the image twice.
    std::filesystem::create_hard_link(dir / "four.png", dir / "also.png");
    pavmap::TiledTileset tileset;
    tileset.grid.tileW = tileset.grid.tileH = 2;
    tileset.image = dir / "four.png";
    pavmap::TilesetTilesCache cache;
    const pavmap::TileMatching exact;
    // The checks below compare the returned pointers, not the tiles: an equal pointer shows that
    // the earlier cut was reused.
    const auto tiles = cache.tiles(tileset, palette, exact);
    EXPECT_EQ(tiles->til, fourTileTil());
    EXPECT_EQ(tiles->imageColumns, 2u);

    pavmap::TiledTileset alias = tileset;
    alias.image = dir / "also.png";
    alias.grid.columns = 5;  // told of by each map, cut as the image has it
    alias.hasColumns = true;
    EXPECT_EQ(cache.tiles(alias, palette, exact), tiles);
    pavmap::TiledTileset fewer = tileset;
    // A stated count changes which tiles are cut, unlike the stated columns above, so it needs a
    // result of its own.
    fewer.hasCount = true;
    fewer.grid.count = 3;
    const auto three = cache.tiles(fewer, palette, exact);
    EXPECT_NE(three, tiles);
    EXPECT_EQ(three->tiles, 3u);
    pavmap::TileMatching nearest;
    nearest.matching = pavmap::Matching::nearest;
    // The sheet is the same and only the matching differs; sharing here would hand one map tiles
    // matched by another's rule.
    EXPECT_NE(cache.tiles(tileset, palette, nearest), tiles);

    put("broken.png", "not a picture");
    tileset.image = dir / "broken.png";
    // The path stays the same for the next call, so a remembered failure would make that call
    // throw as well.
    EXPECT_THROW(cache.tiles(tileset, palette, exact), pavmap::Failure);
    writePng(dir / "broken.png", fourTileSheet());  // the same file, mended
    EXPECT_EQ(cache.tiles(tileset, palette, exact)->til, fourTileTil());
}

TEST_F(MapImportTest, ATilesetsOwnTileCountKeepsTheTilesThatFollowOut) {
    // An exported sheet holds the tile set's own tiles, then grey ones for
    // cells past its end; Tiled, saving it again, counts the whole grid. The
    // property says how many are the tile set's.
    writePng(dir / "four.png", fourTileSheet());
    const std::string tsx = replaced(tmxTileset("four.png"), "columns=\"2\">",
                                     "columns=\"2\">\n  <properties><property name=\"tilTileCount\" "
                                     "type=\"int\" value=\"3\"/></properties>");
    // Ids 1 and 4 are tiles 0 and 3. The sheet has a tile 3, but with a count of 3 the last is
    // tile 2, so one cell is past the end.
    put("m.tmx", tmx(2, 1, tsx, "<data encoding=\"csv\">1,4</data>"));
    EXPECT_EQ(import("m.tmx").pastEnd, 1u);
    const Bytes four = fourTileTil();
    // One 2 x 2 tile less is 4 bytes off the end; the bytes ahead of the pixels are expected
    // unchanged.
    EXPECT_EQ(pavmap_test::readBytes(dir / "world.til"), Bytes(four.begin(), four.end() - 4));

    // A count of 5 is more than the sheet's 4 tiles, and the import has to refuse it rather than
    // cut it down to 4.
    const std::string tsj = replaced(tmjTileset("four.png"), "\"margin\"",
                                     "\"properties\":[{\"name\":\"tilTileCount\",\"type\":\"int\","
                                     "\"value\":5}],\"margin\"");
    put("m.tmj", tmj(2, 1, tsj, "\"data\":[1,4]"));
    EXPECT_THROW(import("m.tmj"), pavmap::Failure);
}

}  // namespace
