// pavmap import as a user runs it: a table of broken sheets and maps, each
// refused with its one-line reason and status, leaving the folder exactly as
// it was; and the command line's own mistakes.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <map>

#include "map_fixtures.h"
#include "formats/wld_file.h"
#include "map_files.h"
#include "support/scratch_dir.h"
#include "support/wine_programs.h"

namespace {

namespace fs = std::filesystem;
using namespace pavmap_test;

// Stands in for a file's bytes both in Case::files, where it asks for a folder to be made, and in
// what listing() returns. A fixture file holding exactly this text would be taken for a folder, so
// no content may equal it.
const std::string folderMark = "<folder>";

// Every entry of a folder by path: a file's bytes, or the folder mark.
std::map<std::string, std::string> listing(const fs::path& dir) {
    // Sorted by path, so two listings compare equal whatever order the file system hands entries
    // out in. Only names and bytes are kept: a file rewritten with the same bytes counts as
    // unchanged.
    std::map<std::string, std::string> entries;
    // The recursive walk also reaches files inside subfolders, so a stray output in a folder such
    // as "out" shows up in the comparison.
    for (const auto& item : fs::recursive_directory_iterator(dir))
        entries[item.path().lexically_relative(dir).string()] =
            item.is_directory() ? folderMark : readText(item.path());
    return entries;
}

// The writer puts its picture in a file, so the bytes take a detour through a scratch folder of
// their own. A case's folder therefore holds just what its table row lists.
std::string pngBytes(const PngPicture& picture) {
    test_support::ScratchDir scratch("pavmap-png");
    writePng(scratch / "p.png", picture);
    return readText(scratch / "p.png");
}

// A sheet of one flat colour. The pixel is red, green, blue, alpha from the top byte down:
// 0xAA0000FF is opaque #AA0000.
std::string rgbaPng(std::uint32_t w, std::uint32_t h, std::uint32_t pixel) {
    // The width is widened before multiplying, so the product is not worked out in 32 bits. The
    // parentheses matter too: this is a count and a value, not a list of two pixels.
    return pngBytes(rgbaPicture(w, h, std::vector<std::uint32_t>(std::size_t(w) * h, pixel)));
}

const std::string red = "0xAA0000FF";

// One refused run: what the folder holds, what is typed, and what must come back. The name becomes
// part of the gtest name, so it must be unique in the table and made of letters, digits or
// underscores.
struct Case {
    const char* name;
    // Keys are paths relative to the scratch folder; values are file bytes, or folderMark for a
    // folder.
    std::map<std::string, std::string> files;  // the folder before the run
    std::vector<std::string> args;             // after "import"
    // Compared whole and without its newline, so it includes the leading "pavmap: " or "pavmap
    // import: ".
    std::string message;                       // the first line of standard error
    // In this table 1 goes with a sheet, map or output that is refused, and 2 with a mistake in
    // the command line itself.
    int status;
};

// gtest finds this by argument lookup and prints the case's name when a test fails, in place of a
// dump of the struct's bytes, which would include whole PNG files.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// The cells of the 3 x 2 map, row by row: 1 2 0 above 4 3 1. With a first id of 1, id 1 is tile 0
// of the sheet and id 4 is tile 3; 0 is an empty cell.
const std::string csvData = "<data encoding=\"csv\">1,2,0,4,3,1</data>";

// A complete 3 x 2 map that is sound apart from the <data> element given, so a refusal can come
// from that element alone. The tileset keeps the default first id of 1.
std::string tmxWith(const std::string& data) { return tmx(3, 2, tmxTileset("four.png"), data); }

// The JSON twin of tmxWith. The argument is the list of layer members after its size, such as
// "data", "encoding" and "compression", without braces around them.
std::string tmjWith(const std::string& layer) { return tmj(3, 2, tmjTileset("four.png"), layer); }

// A sheet, a map of it, and a world and tile set of the same names from an
// earlier import, which a refused import must leave as they are.
std::map<std::string, std::string> withMap(const std::string& name, const std::string& text) {
    // The image name must match the one tmxWith and tmjWith write into the map. Since m.wld and
    // m.til are also the default outputs for m.tmx and m.tmj, a row that expects a complaint about
    // the map also checks that the complaint comes before the one about existing files. A run that
    // is meant to succeed on such a map needs --force.
    return {{"four.png", pngBytes(fourTileSheet())},
            {name, text},
            {"m.wld", "old world"},
            {"m.til", "old tiles"}};
}

// Changes the first match only. That is relied on: "width":3 is replaced in the map's own size,
// which comes ahead of the layer's, and the expected messages accordingly speak of the map
// "width".
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    // Without this, a change to the fixture's wording would leave the text as it was, and the case
    // would import a sound map while claiming to test a broken one. For the table the throw comes
    // while the rows are being built, before a test body runs.
    if (at == std::string::npos) throw std::logic_error("no " + from + " in the fixture");
    return text.replace(at, from.size(), to);
}

// Builds the whole table, fixtures included, each time it is called; the instantiation below calls
// it once and gtest keeps the rows. The locals are shared by many rows, so they must stay
// unchanged once the return statement begins.
std::vector<Case> cases() {
    // 4 x 2 pixels, so exactly two tiles at --tile 2x2, in a colour the palette has. Rows that use
    // it fail for the reason they name and not for size or colour.
    const std::string sheet = rgbaPng(4, 2, 0xAA0000FF);
    const std::string goodTmx = tmxWith(csvData);
    const std::string goodTmj = tmjWith("\"data\":[1,2,0,4,3,1]");
    // A name of 998 characters, in folders that are not there.
    std::string longPath;
    // 330 times 3 characters and the 8 of "four.png" make 998. Each folder name is just two
    // letters, so opening fails because "no" does not exist and not because one name is too long.
    // The expected message shows the first 200 characters and then "...".
    for (int k = 0; k < 330; ++k) longPath += "no/";
    longPath += "four.png";
    std::string badData = sheet;
    // The chunk's type takes 4 bytes and the zlib header 2, so this is the first byte of the
    // deflate stream. Its bits 1 and 2 give the block type. Flipping with 0x55 changes bit 2 but
    // not bit 1, which turns type 1 into the reserved type 3, hence "invalid block type". A
    // different compression choice in the writer would give another type and another message.
    badData[badData.find("IDAT") + 6] ^= 0x55;  // a byte of the compressed pixels
    std::string badCrc = sheet;
    // 8 bytes of signature, 8 for the chunk's length and type, and 13 of header data put the check
    // sum at offset 29. The header's own fields stay right, so the check sum is all there is to
    // complain about.
    badCrc[8 + 8 + 13] ^= 0x55;  // the header chunk's check sum
    // Pixels run row by row, so the fourth is (1, 1), the position the message has to give. The
    // other three are in the palette.
    PngPicture unknown = rgbaPicture(2, 2, {0xAA0000FF, 0xAA0000FF, 0xAA0000FF, 0x010203FF});
    // The six good ids as zlib data. Rows spoil it in two ways: cutting the last 6 bytes removes
    // the 4-byte check sum and 2 bytes of the stream before it, and naming it gzip makes the
    // header wrong.
    const std::string zlibIds = packed(idBytes({1, 2, 0, 4, 3, 1}), false);
    // Cells in the messages are (column, row) from 0, while "cell 2" is a plain index into the
    // data. Some numbers: 2147483650 is 0x80000000 + 2, Tiled's horizontal flip flag on id 2; id
    // 256 less the first id 1 is tile 255, one past the last a cell can hold; with a first id of
    // 3, id 2 lies below the tileset; 256 x 256 is 65536, one more than a world or a tile set
    // holds.
    return {
        // Sheets
        {"TruncatedSheet", {{"s.png", sheet.substr(0, sheet.size() / 2)}, {"s.til", "old"}},
         {"s.png", "--tile", "2x2"}, "pavmap: s.png: the file ends before its image data does", 1},
        {"NotAPng", {{"s.png", "GIF89a and so on"}}, {"s.png", "--tile", "2x2"},
         "pavmap: s.png: not a PNG file", 1},
        {"CorruptSheetData", {{"s.png", badData}}, {"s.png", "--tile", "2x2"},
         "pavmap: s.png: IDAT: invalid block type", 1},
        {"SheetHeaderWithWrongCheckSum", {{"s.png", badCrc}}, {"s.png", "--tile", "2x2"},
         "pavmap: s.png: IHDR: CRC error", 1},
        {"SheetIsAFolder", {{"s.png", folderMark}}, {"s.png", "--tile", "2x2"},
         "pavmap: s.png: not a regular file", 1},
        {"MissingSheet", {}, {"s.png", "--tile", "2x2"},
         "pavmap: s.png: cannot open: No such file or directory", 1},
        {"SheetOfWrongSize", {{"s.png", rgbaPng(5, 3, 0xAA0000FF)}}, {"s.png", "--tile", "2x2"},
         "pavmap: s.png: 5 x 3 pixels is not a whole number of tiles of 2 x 2 (--crop drops the "
         "remainder)", 1},
        {"SheetOfTooManyTiles", {{"s.png", rgbaPng(256, 256, 0xAA0000FF)}}, {"s.png", "--tile", "1x1"},
         "pavmap: s.png: holds 65536 tiles of 1 x 1, more than the 65535 a tile set holds", 1},
        {"ColourNotInThePalette", {{"s.png", pngBytes(unknown)}}, {"s.png", "--tile", "1x1"},
         "pavmap: s.png: pixel (1, 1) has colour #010203, which is not in the editor's palette "
         "(--nearest takes the nearest entry)", 1},
        {"SheetOutputInAMissingFolder", {{"s.png", sheet}}, {"s.png", "--tile", "2x2", "-o", "no/s.til"},
         "pavmap: no/s.til: cannot write: No such file or directory", 1},
        {"SheetOutputIsAFolder", {{"s.png", sheet}, {"out", folderMark}}, {"s.png", "--tile", "2x2", "-o", "out"},
         "pavmap: out: is a folder, not a file", 1},
        {"SheetOutputIsTheSheet", {{"s.png", sheet}}, {"s.png", "--tile", "2x2", "-o", "./s.png"},
         "pavmap: ./s.png: is the input s.png, which is never replaced", 1},

        // Maps
        {"TruncatedTmx", withMap("m.tmx", goodTmx.substr(0, goodTmx.size() / 2)), {"m.tmx"},
         "pavmap: m.tmx: not well-formed XML: Error parsing element attribute at byte 216", 1},
        {"TruncatedTmj", withMap("m.tmj", goodTmj.substr(0, goodTmj.size() / 2)), {"m.tmj"},
         "pavmap: m.tmj: not well-formed JSON", 1},
        {"UnknownEncoding", withMap("m.tmx", tmxWith("<data encoding=\"base32\">GEZDG===</data>")), {"m.tmx"},
         "pavmap: m.tmx: layer \"ground\": unknown layer data encoding \"base32\" (csv and base64 are supported)", 1},
        {"UnknownCompression",
         withMap("m.tmj", tmjWith("\"encoding\":\"base64\",\"compression\":\"zstd\",\"data\":\"KLUv/QBY\"")), {"m.tmj"},
         "pavmap: m.tmj: layer \"ground\": layer data compressed with \"zstd\" (only zlib and gzip are supported)", 1},
        {"NotBase64", withMap("m.tmx", tmxWith("<data encoding=\"base64\">AQAA*AAA</data>")), {"m.tmx"},
         "pavmap: m.tmx: layer \"ground\": the layer data is not valid base64", 1},
        {"BrokenZlib",
         withMap("m.tmx", tmxWith("<data encoding=\"base64\" compression=\"zlib\">" +
                                  base64(zlibIds.substr(0, zlibIds.size() - 6)) + "</data>")),
         {"m.tmx"}, "pavmap: m.tmx: layer \"ground\": the layer data is not valid zlib data", 1},
        {"GzipNamedButZlibGiven",
         withMap("m.tmj", tmjWith("\"encoding\":\"base64\",\"compression\":\"gzip\",\"data\":\"" + base64(zlibIds) + "\"")),
         {"m.tmj"}, "pavmap: m.tmj: layer \"ground\": the layer data is not valid gzip data (incorrect header check)", 1},
        {"TooFewCells", withMap("m.tmx", tmxWith("<data encoding=\"csv\">1,2,0,4,3</data>")), {"m.tmx"},
         "pavmap: m.tmx: layer \"ground\": the layer data holds 5 cells, the layer has 6", 1},
        {"TooManyPackedCells",
         withMap("m.tmx", tmxWith("<data encoding=\"base64\" compression=\"zlib\">" +
                                  base64(packed(idBytes({1, 2, 0, 4, 3, 1, 1}), false)) + "</data>")),
         {"m.tmx"}, "pavmap: m.tmx: layer \"ground\": the zlib data holds more than 6 cells", 1},
        {"NotANumber", withMap("m.tmx", tmxWith("<data encoding=\"csv\">1,2,x,4,3,1</data>")), {"m.tmx"},
         "pavmap: m.tmx: layer \"ground\": cell 2 of the layer data is \"x\", not a tile id", 1},
        {"LayerOfAnotherSize",
         withMap("m.tmx", replaced(goodTmx, "name=\"ground\" width=\"3\"", "name=\"ground\" width=\"2\"")), {"m.tmx"},
         "pavmap: m.tmx: layer \"ground\": it is 2 x 2 cells, the map 3 x 2", 1},
        {"TooManyCells", withMap("m.tmj", tmj(256, 256, tmjTileset("four.png"), "\"data\":[]")), {"m.tmj"},
         "pavmap: m.tmj: the map has 256 x 256 = 65536 cells, more than the 65535 a world holds", 1},
        {"TooManyTiles", withMap("m.tmx", replaced(goodTmx, "tilecount=\"4\"", "tilecount=\"256\"")), {"m.tmx"},
         "pavmap: m.tmx: the tileset has 256 tiles; a world can use at most 255", 1},
        {"TilesOfAnotherSize", withMap("m.tmj", replaced(goodTmj, "\"tilewidth\":2,\"tileheight\":2,\"tilecount\"",
                                                         "\"tilewidth\":4,\"tileheight\":2,\"tilecount\"")),
         {"m.tmj"}, "pavmap: m.tmj: the tileset's tiles are 4 x 2, the map's 2 x 2", 1},
        {"MapIsAFolder", {{"m.tmx", folderMark}}, {"m.tmx"}, "pavmap: m.tmx: not a regular file", 1},
        {"MissingTilesetImage", withMap("m.tmx", tmx(3, 2, tmxTileset("gone.png"), csvData)), {"m.tmx"},
         "pavmap: gone.png: cannot open: No such file or directory", 1},
        {"TilesetImageIsAFolder", withMap("m.tmx", tmx(3, 2, tmxTileset("dir.png"), csvData)), {"m.tmx"},
         "pavmap: dir.png: not a regular file", 1},
        {"MissingExternalTileset",
         withMap("m.tmj", tmj(3, 2, "{\"firstgid\":1,\"source\":\"t/gone.tsj\"}", "\"data\":[1,2,0,4,3,1]")), {"m.tmj"},
         "pavmap: t/gone.tsj: cannot open: No such file or directory", 1},
        {"SheetTooSmallForTheTileset",
         withMap("m.tmx", replaced(replaced(goodTmx, "tilecount=\"4\"", "tilecount=\"6\""), "columns=\"2\"", "columns=\"3\"")),
         {"m.tmx"}, "pavmap: four.png: 4 x 4 pixels cannot hold 6 tiles of 2 x 2 in 2 columns", 1},
        {"MarginLeavesNoColumn", withMap("m.tmx", replaced(goodTmx, "columns=\"2\"", "margin=\"5\"")),
         {"m.tmx"}, "pavmap: four.png: 4 x 4 pixels cannot hold 4 tiles of 2 x 2 in 0 columns", 1},
        {"FlippedTile", withMap("m.tmx", tmxWith("<data encoding=\"csv\">1,2147483650,0,4,3,1</data>")), {"m.tmx"},
         "pavmap: m.tmx: cell (1, 0) holds a flipped or rotated tile, which a world cannot show", 1},
        {"IdOfNoTileset", withMap("m.tmj", tmj(3, 2, tmjTileset("four.png", 3), "\"data\":[3,2,0,4,3,3]")), {"m.tmj"},
         "pavmap: m.tmj: cell (1, 0) holds tile id 2, which belongs to no tileset (the tileset starts at 3)", 1},
        {"TilePastWhatACellHolds", withMap("m.tmx", tmxWith("<data encoding=\"csv\">1,2,0,4,3,256</data>")), {"m.tmx"},
         "pavmap: m.tmx: cell (2, 1) holds tile 255 of the tileset; a world cell holds tiles 0 to 254", 1},
        {"TwoTileLayers", withMap("m.tmx", replaced(goodTmx, "</map>", "<layer name=\"b\" width=\"3\" height=\"2\">" + csvData + "</layer></map>")),
         {"m.tmx"}, "pavmap: m.tmx: the map has 2 tile layers (only one is supported)", 1},
        {"ObjectLayer", withMap("m.tmj", replaced(goodTmj, "\"layers\":[", "\"layers\":[{\"type\":\"objectgroup\",\"objects\":[]},")),
         {"m.tmj"}, "pavmap: m.tmj: the map has an object layer besides its tile layer (only one tile layer is supported)", 1},
        {"TwoTilesets", withMap("m.tmx", replaced(goodTmx, "<layer", tmxTileset("four.png", 5) + "<layer")), {"m.tmx"},
         "pavmap: m.tmx: the map has 2 tilesets (only one is supported)", 1},
        {"InfiniteMap", withMap("m.tmj", replaced(goodTmj, "\"infinite\":false", "\"infinite\":true")), {"m.tmj"},
         "pavmap: m.tmj: an infinite map (only maps of a fixed size are supported)", 1},
        {"IsometricMap", withMap("m.tmx", replaced(goodTmx, "\"orthogonal\"", "\"isometric\"")), {"m.tmx"},
         "pavmap: m.tmx: an isometric map (only orthogonal maps are supported)", 1},
        {"HexagonalMap", withMap("m.tmj", replaced(goodTmj, "\"orthogonal\"", "\"hexagonal\"")), {"m.tmj"},
         "pavmap: m.tmj: a hexagonal map (only orthogonal maps are supported)", 1},
        {"StaggeredMap", withMap("m.tmx", replaced(goodTmx, "\"orthogonal\"", "\"staggered\"")), {"m.tmx"},
         "pavmap: m.tmx: a staggered map (only orthogonal maps are supported)", 1},
        {"FractionInCsv", withMap("m.tmx", tmxWith("<data encoding=\"csv\">1,2,1.5,4,3,1</data>")), {"m.tmx"},
         "pavmap: m.tmx: layer \"ground\": cell 2 of the layer data is 1.5, not a whole number", 1},
        {"FractionInJson", withMap("m.tmj", tmjWith("\"data\":[1,2,1.5,4,3,1]")), {"m.tmj"},
         "pavmap: m.tmj: layer \"ground\": cell 2 of the layer data is 1.5, not a whole number", 1},
        {"NegativeInCsv", withMap("m.tmx", tmxWith("<data encoding=\"csv\">1,2,-3,4,3,1</data>")), {"m.tmx"},
         "pavmap: m.tmx: layer \"ground\": cell 2 of the layer data is -3, less than 0", 1},
        {"ObjectWhereANumberBelongs", withMap("m.tmj", replaced(goodTmj, "\"width\":3", "\"width\":{\"a\":[1,2]}")), {"m.tmj"},
         "pavmap: m.tmj: the map \"width\" is an object, not a number", 1},
        {"LongTextWhereANumberBelongs", withMap("m.tmj", replaced(goodTmj, "\"width\":3", "\"width\":\"" + std::string(100, 'w') + "\"")), {"m.tmj"},
         "pavmap: m.tmj: the map \"width\" is \"" + std::string(32, 'w') + "...\", not a number", 1},
        {"TileLayerInAHiddenGroup",
         withMap("m.tmx", replaced(replaced(goodTmx, " <layer", " <group name=\"outer\"><group name=\"g\" visible=\"0\"><layer"),
                                   "</layer>", "</layer></group></group>")),
         {"m.tmx"}, "pavmap: m.tmx: the tile layer is in the group layer \"g\", which is hidden (a world cannot show that)", 1},
        {"TileLayerInAnOffsetGroup",
         withMap("m.tmj", replaced(replaced(goodTmj, "\"layers\":[", "\"layers\":[{\"type\":\"group\",\"name\":\"g\",\"offsetx\":8,\"layers\":["),
                                   "]}", "]}]}")),
         {"m.tmj"}, "pavmap: m.tmj: the tile layer is in the group layer \"g\", which is offset (a world cannot show that)", 1},
        {"ThreeTileLayersInGroups",
         withMap("m.tmx", replaced(goodTmx, "</map>", "<group name=\"a\"><layer name=\"b\" width=\"3\" height=\"2\">" + csvData +
                                                      "</layer><group name=\"c\"><layer name=\"d\" width=\"3\" height=\"2\">" + csvData +
                                                      "</layer></group></group></map>")),
         {"m.tmx"}, "pavmap: m.tmx: the map has 3 tile layers (only one is supported)", 1},
        {"TilesetFileOfNeitherNotation",
         [&] {
             // The extra file needs a statement of its own, so a lambda called on the spot builds
             // the folder. The map itself is sound and points to t.tsx.
             auto files = withMap("m.tmx", tmx(3, 2, "<tileset firstgid=\"1\" source=\"t.tsx\"/>", csvData));
             // The name ends in .tsx, yet the expected message says the file is neither notation:
             // the content decides, not the ending.
             files["t.tsx"] = "tileset: four.png";
             return files;
         }(),
         {"m.tmx"}, "pavmap: t.tsx: neither XML (.tsx) nor JSON (.tsj), so not a Tiled tileset", 1},

        // Outputs already there
        {"WorldAndTileSetAlreadyThere", withMap("m.tmx", goodTmx), {"m.tmx"},
         "pavmap: m.wld and m.til already exist (--force replaces them)", 1},
        {"NamedTileSetAlreadyThere",
         withMap("m.tmx", replaced(goodTmx, "<tileset", "<properties><property name=\"tilTileSet\" value=\"m.til\"/></properties><tileset")),
         {"m.tmx", "-o", "new.wld"},
         "pavmap: m.til already exists (--force replaces it)", 1},
        {"SheetOutputAlreadyThere", {{"s.png", sheet}, {"s.til", "old"}}, {"s.png", "--tile", "2x2"},
         "pavmap: s.til already exists (--force replaces it)", 1},
        {"TilesetOfSeparateImages",
         withMap("m.tmx", tmx(3, 2, " <tileset firstgid=\"1\" name=\"loose\" tilewidth=\"2\" tileheight=\"2\" tilecount=\"1\" columns=\"0\">"
                                    "<tile id=\"0\"><image source=\"four.png\"/></tile></tileset>", csvData)),
         {"m.tmx"}, "pavmap: m.tmx: the tileset \"loose\" has no image of its own (tilesets of separate images are not supported)", 1},
        {"WorldNamedLikeItsTileSet", withMap("m.tmx", goodTmx), {"m.tmx", "-o", "m.til"},
         "pavmap: m.til: the world needs a name of its own beside its tile set m.til", 1},
        {"TileSetNameTooLongForTheWorld", withMap("m.tmx", goodTmx), {"m.tmx", "-o", std::string(44, 'w') + ".wld"},
         "pavmap: " + std::string(44, 'w') + ".wld: the tile set's name " + std::string(44, 'w') +
             ".til is longer than the 47 characters a world can name", 1},

        // Names a map gives other files: compared as files, not spellings; a
        // control character (NUL, a newline, an escape) refused; every name
        // shown on one line, its control characters escaped, a long one cut
        {"TileSetNamedAsTheWorldSpelledOtherwise",
         [&] {
             // The map asks for a tile set called w.wld, which belongs beside the world. The world
             // is given as out//w.wld, so the two paths differ as text and still name one file;
             // comparing strings would let one output overwrite the other.
             auto files = withMap("m.tmx", replaced(goodTmx, "<tileset",
                 "<properties><property name=\"tilTileSet\" value=\"w.wld\"/></properties><tileset"));
             // The folder has to exist, so that the clash of names is what stops the import and
             // not a missing output folder.
             files["out"] = folderMark;
             return files;
         }(),
         {"m.tmx", "-o", "out//w.wld"},
         std::string("pavmap: out//w.wld: the world needs a name of its own beside its tile set out") +
             (test_support::underWine() ? "\\" : "/") + "w.wld", 1},
        {"ImageNameHoldsNul", withMap("m.tmj", replaced(goodTmj, "\"four.png\"", "\"four.png\\u0000../x.png\"")),
         {"m.tmj"}, "pavmap: m.tmj: the name \"four.png\\x00../x.png\" holds a control character, which no file's name may", 1},
        {"TilesetSourceHoldsANewline",
         withMap("m.tmj", tmj(3, 2, "{\"firstgid\":1,\"source\":\"t\\nx.tsj\"}", "\"data\":[1,2,0,4,3,1]")),
         {"m.tmj"}, "pavmap: m.tmj: the name \"t\\nx.tsj\" holds a control character, which no file's name may", 1},
        {"ImageNameHoldsAnEscape", withMap("m.tmx", replaced(goodTmx, "\"four.png\"", "\"\x1b[2Jfour.png\"")),
         {"m.tmx"}, "pavmap: m.tmx: the name \"\\x1B[2Jfour.png\" holds a control character, which no file's name may", 1},
        // On Windows "C:four.png" is in drive C's current folder: refused
        // there; elsewhere a plain name like any other.
        {"ImageNameWithADrive", withMap("m.tmj", replaced(goodTmj, "\"four.png\"", "\"C:four.png\"")), {"m.tmj"},
         test_support::underWine() ? "pavmap: m.tmj: the name \"C:four.png\" names a drive but no folder on it"
                                   : "pavmap: C:four.png: cannot open: No such file or directory", 1},
        {"LongImageName", withMap("m.tmj", replaced(goodTmj, "\"four.png\"", "\"" + longPath + "\"")),
         {"m.tmj"}, "pavmap: " + longPath.substr(0, 200) + "...: cannot open: No such file or directory", 1},

        // Numbers in JSON: each refusal says what is wrong with the number
        {"FractionalSizeInJson", withMap("m.tmj", replaced(goodTmj, "\"width\":3", "\"width\":2.5")), {"m.tmj"},
         "pavmap: m.tmj: the map \"width\" is 2.5, not a whole number", 1},
        {"NegativeSizeInJson", withMap("m.tmj", replaced(goodTmj, "\"width\":3", "\"width\":-3")), {"m.tmj"},
         "pavmap: m.tmj: the map \"width\" is -3, less than 0", 1},
        {"PastFourBillionInJson", withMap("m.tmj", replaced(goodTmj, "\"width\":3", "\"width\":5e9")), {"m.tmj"},
         "pavmap: m.tmj: the map \"width\" is 5000000000.0, more than 4294967295", 1},
        {"PastWhatANumberHoldsInJson", withMap("m.tmj", replaced(goodTmj, "\"width\":3", "\"width\":1e400")),
         {"m.tmj"},
         "pavmap: m.tmj: holds the number 1e400, larger than any number can be read (a map's are at most 4294967295)", 1},

        // The command line
        {"SheetWithoutTileSize", {{"s.png", sheet}}, {"s.png"},
         "pavmap import: --tile WxH, the size of the sheet's tiles, is required", 2},
        {"TileSizeOutOfRange", {{"s.png", sheet}}, {"s.png", "--tile", "256x1"},
         "pavmap import: --tile: '256x1' is not WxH with W and H from 1 to 255", 2},
        {"TileSizeWithoutHeight", {{"s.png", sheet}}, {"s.png", "--tile", "16"},
         "pavmap import: --tile: '16' is not WxH with W and H from 1 to 255", 2},
        {"TileSizeForAMap", withMap("m.tmx", goodTmx), {"m.tmx", "--tile", "2x2"},
         "pavmap import: --tile and --crop: are for PNG sheets; a map gives its own tile size", 2},
        {"UnknownKindOfInput", {{"s.bmp", "BM"}}, {"s.bmp", "--tile", "2x2"},
         "pavmap import: input: 's.bmp' is neither a .png sheet nor a .tmx or .tmj map", 2},
        {"TransparentIndexOutOfRange", {{"s.png", sheet}}, {"s.png", "--tile", "2x2", "--transparent", "256"},
         "pavmap import: --transparent: Value 256 not in range 0 to 255", 2},
    };
}

// Holds no state: each case makes its own scratch folder in the test body, so cases can run alone
// or in any order.
class ImportRefusal : public testing::TestWithParam<Case> {};

// Lays out the case's folder, lists it, runs pavmap inside it and lists it again. The first
// listing must come after all the set-up and before the run, or the set-up itself would count as a
// change.
TEST_P(ImportRefusal, SaysWhyAndLeavesTheFolderAsItWas) {
    const Case& c = GetParam();
    test_support::ScratchDir dir("pavmap-cli");
    for (const auto& [name, content] : c.files) {
        // A plain file stream does not make folders, so entries with the mark are made here. Files
        // are written in binary, since newline translation on Windows would damage PNG data; each
        // temporary stream closes at the end of its statement, before pavmap starts.
        if (content == folderMark)
            fs::create_directories(dir / name);
        else
            std::ofstream(dir / name, std::ios::binary) << content;
    }
    // Made for every case, for the one whose tileset image is a folder: withMap has no place for
    // an extra entry. It is there before the first listing, so it makes no difference to the
    // others.
    fs::create_directory(dir / "dir.png");
    const auto before = listing(dir.path());
    // The program runs with the scratch folder as its current folder, which is why the expected
    // messages can use bare names such as s.png.
    const test_support::RunResult run = runPavmap(dir.path(), [&] {
        std::vector<std::string> args = {"import"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        return args;
    }());
    // Only the first line is checked; lines after it are left open. If there is no newline, find
    // gives npos and the whole text is compared.
    EXPECT_EQ(run.errors.substr(0, run.errors.find('\n')), c.message);
    EXPECT_EQ(run.status, c.status);
    // A refusal goes to standard error alone, so that nothing reading standard output mistakes it
    // for a result.
    EXPECT_EQ(run.output, "");
    // Catches more than a replaced output: a half-written file, a temporary one left behind or a
    // folder made on the way would each make the listings differ.
    EXPECT_EQ(listing(dir.path()), before);
}

// Names each test after its row, as in
// Import/ImportRefusal.SaysWhyAndLeavesTheFolderAsItWas/TruncatedSheet, so one case can be picked
// with a filter and keeps its name when rows are added before it.
INSTANTIATE_TEST_SUITE_P(Import, ImportRefusal, testing::ValuesIn(cases()),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

// What an import finds in its way: files that hold what it would write stay as
// they are, others are replaced only with --force.
TEST(ImportOutputs, SameBytesStayOthersNeedForce) {
    // The four steps build on one another in a single folder: a forced import, the same import
    // again, an edit of the world, and an import that must refuse to undo it.
    test_support::ScratchDir dir("pavmap-force");
    for (const auto& [name, content] : withMap("m.tmx", tmxWith(csvData)))
        std::ofstream(dir / name, std::ios::binary) << content;

    // The folder starts with "old world" and "old tiles", so this first run needs --force. The
    // later steps compare with what it wrote, hence ASSERT.
    const auto forced = runPavmap(dir.path(), {"import", "m.tmx", "--force"});
    ASSERT_EQ(forced.status, 0) << forced.errors;
    const std::string world = readText(dir / "m.wld");
    EXPECT_EQ(readBytes(dir / "m.til"), fourTileTil());

    // No --force, and both outputs exist. It succeeds only because the import yields the same
    // bytes a second time, so this also checks that nothing in the output varies from run to run.
    const auto again = runPavmap(dir.path(), {"import", "m.tmx"});
    EXPECT_EQ(again.status, 0) << again.errors;
    EXPECT_EQ(readText(dir / "m.wld"), world);

    std::string edited = world;
    // The length stays the same and one byte changes, so a check by size alone would not notice.
    // The new value must differ from the one the import writes there, or there would be no edit to
    // protect.
    edited.back() = char(3);  // an edit made in the editor since
    std::ofstream(dir / "m.wld", std::ios::binary) << edited;
    const auto refused = runPavmap(dir.path(), {"import", "m.tmx"});
    EXPECT_EQ(refused.status, 1);
    // m.til still has the bytes the import would write, so only the world is named; when both
    // differ, the message lists both. The comparison takes in all of standard error, so nothing
    // may follow this line.
    EXPECT_EQ(refused.errors, "pavmap: m.wld already exists (--force replaces it)\n");
    EXPECT_EQ(readText(dir / "m.wld"), edited);
}

// Whole numbers written otherwise (30.0, 3e1, -0), in JSON values and in CSV
// layer data, are those numbers: the map imports as if written plainly.
TEST(ImportOutputs, WholeNumbersWrittenOtherwiseAreTaken) {
    // The same map in ordinary spelling. What it imports to is the yardstick for each row below.
    const std::string plain = tmjWith("\"data\":[1,2,0,4,3,1]");
    // The file name picks the notation, and so the reader under test. 3.0 and 2e0 stand for 3 and
    // 2, and -0 for 0, which must pass as an empty cell or a zero margin and not be refused as
    // negative.
    const struct {
        std::string name, text;
    } rows[] = {
        {"m.tmj", replaced(replaced(replaced(plain, "\"width\":3", "\"width\":3.0"), "\"height\":2", "\"height\":2e0"),
                           "\"data\":[1,2,0,4,3,1]", "\"data\":[1.0,2e0,-0,4,3,1]")},
        {"m.tmj", replaced(plain, "\"columns\":2", "\"columns\":2.0,\"margin\":-0")},
        {"m.tmx", replaced(tmxWith(csvData), "1,2,0,4,3,1", "1.0,2e0,-0,4,3,1")},
    };
    test_support::ScratchDir dir("pavmap-numbers");
    // Beside good.tmj this also writes the old m.wld and m.til. They do not stand in the way of
    // good.wld and good.til, so the reference import below needs no --force.
    for (const auto& [name, content] : withMap("good.tmj", plain))
        std::ofstream(dir / name, std::ios::binary) << content;
    ASSERT_EQ(runPavmap(dir.path(), {"import", "good.tmj"}).status, 0);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        std::ofstream(dir / row.name, std::ios::binary) << row.text;
        // --force is needed for each row: m.wld and m.til are there from the set-up, and later
        // from the row before.
        const auto run = runPavmap(dir.path(), {"import", row.name, "--force"});
        ASSERT_EQ(run.status, 0) << run.errors;
        // The odd spelling must not even cause a warning. For "columns":2.0 that also means the
        // value is read as 2, which agrees with the image.
        EXPECT_EQ(run.errors, "");
        EXPECT_EQ(readBytes(dir / "m.til"), readBytes(dir / "good.til"));
        // The worlds differ only in the tile set they name.
        EXPECT_EQ(readText(dir / "m.wld").substr(wld::nameSize), readText(dir / "good.wld").substr(wld::nameSize));
    }
}

// The tileset's columns come from its image, as Tiled takes them: columns
// that disagree cut nothing from other places, with a warning; a count of
// columns too large for 32 bits of tiles takes the image's count.
TEST(ImportOutputs, ColumnsComeFromTheImage) {
    const std::string good = tmxWith(csvData);
    // The image is 4 pixels wide and its tiles 2, so it holds 2 columns whatever the map says. The
    // second row gives 67108865, which is 2 to the power 26 plus 1, and also drops tilecount, so
    // the map no longer states how many tiles there are. Both rows must still cut the same four
    // tiles.
    const struct {
        std::string map;
        std::string warning;
    } rows[] = {
        {replaced(good, "columns=\"2\"", "columns=\"3\""),
         "pavmap: warning: m.tmx: the tileset gives 3 columns, its image holds 2; the image's are taken, as Tiled takes them\n"},
        {replaced(replaced(good, "columns=\"2\"", "columns=\"67108865\""), "tilecount=\"4\" ", ""),
         "pavmap: warning: m.tmx: the tileset gives 67108865 columns, its image holds 2; the image's are taken, as Tiled takes them\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.warning);
        // A new folder for each row, so that the tile set written by the first cannot pass for the
        // result of the second.
        test_support::ScratchDir dir("pavmap-columns");
        for (const auto& [name, content] : withMap("m.tmx", row.map))
            std::ofstream(dir / name, std::ios::binary) << content;
        const auto run = runPavmap(dir.path(), {"import", "m.tmx", "--force"});
        ASSERT_EQ(run.status, 0) << run.errors;
        // Compares the whole text, so the warning must appear once and alone. A wrong column count
        // that is only warned about still gives status 0; it is refused when the tiles do not fit,
        // as with 6 tiles in SheetTooSmallForTheTileset.
        EXPECT_EQ(run.errors, row.warning);
        EXPECT_EQ(readBytes(dir / "m.til"), fourTileTil());
    }
}

// A map from elsewhere may name any path as its tile set; only a plain file
// name is written, beside the world. A name with a folder, or with a control
// character, is not: the import warns, quoting it on one line, and writes
// MAP.til. (On Windows a drive or a device in the name counts too: the Wine
// stage checks that.)
TEST(ImportOutputs, ATileSetNameThatIsNoPlainNameIsNotFollowed) {
    // The name as the map holds it, and as the warning must quote it: the newline and the escape
    // become visible text, so a map cannot break the line or steer the terminal.
    const struct {
        std::string name, shown;
    } rows[] = {
        {"../evil.til", "../evil.til"},
        {"evil\n.til", "evil\\n.til"},
        {"e\x1b[2Jvil.til", "e\\x1B[2Jvil.til"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.shown);
        test_support::ScratchDir dir("pavmap-name");
        // The map sits one level down, so that "../evil.til", if it were followed, would land in
        // the scratch folder, where the last check looks for it.
        fs::create_directory(dir / "in");
        std::ofstream(dir / "in/four.png", std::ios::binary) << pngBytes(fourTileSheet());
        // dump() quotes the name and escapes its control characters; put in raw, a newline would
        // make the JSON malformed, and the map would be refused before its tile set name was
        // looked at.
        std::ofstream(dir / "in/m.tmj", std::ios::binary)
            << replaced(tmjWith("\"data\":[1,2,0,4,3,1]"), "\"tilesets\"",
                        "\"properties\":[{\"name\":\"tilTileSet\",\"type\":\"string\",\"value\":" +
                            nlohmann::json(row.name).dump() + "}],\"tilesets\"");
        // Run from the folder above, so the outputs must go beside the map and not into the
        // current folder. The folder is new, so --force is not needed.
        const auto run = runPavmap(dir.path(), {"import", "in/m.tmj"});
        ASSERT_EQ(run.status, 0) << run.errors;
        EXPECT_EQ(run.errors,
                  "pavmap: warning: in/m.tmj: the map names its tile set \"" + row.shown +
                      "\", which is not a file name of its own; the tile set is in/m.til\n");
        EXPECT_EQ(readBytes(dir / "in/m.til"), fourTileTil());
        // The four are four.png, m.tmj, m.wld and m.til. A fifth would be a file written under the
        // name the map gave, whatever that name looks like on disk.
        EXPECT_EQ(std::distance(fs::directory_iterator(dir / "in"), fs::directory_iterator()), 4);
        EXPECT_FALSE(fs::exists(dir / "evil.til"));
    }
}

}  // namespace
