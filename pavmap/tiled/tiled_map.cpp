/*
 * Holds the rules a Tiled map must meet whatever its notation, and picks the reader for a map or
 * tileset file: a map by its extension, an external tileset by its first character. The JSON
 * reader calls back into the checks in a fixed order: checkMapSize before any cell is allocated,
 * checkLayerCounts before the layer and tileset are picked, and checkTileset once firstId is set.
 * worldCells works on the resulting ids, which still carry their flag bits. A check that does not
 * pass throws a Failure naming the file.
 */
#include "pavmap/tiled/tiled_map.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "pavmap/files/failure.h"
#include "pavmap/files/input_file.h"
#include "pavmap/tiled/tmj_map.h"
#include "pavmap/tiled/tmx_map.h"
#include "pavmap/worlds/world_input.h"
#include "pavmap/files/path_names.h"
#include "formats/wld_file.h"

namespace pavmap {

namespace {

// Column and row count from 0: with 10 columns, k = 23 is cell (3, 2). `cols` must not be 0, which
// checkMapSize rules out.
std::string cellName(std::size_t k, std::uint32_t cols) {
    return "cell (" + std::to_string(k % cols) + ", " + std::to_string(k / cols) + ")";
}

}  // namespace

bool tintChanges(const std::string& tint) {
    std::string digits = !tint.empty() && tint[0] == '#' ? tint.substr(1) : tint;
    // The cast matters for bytes above 127: where char is signed they are negative, and tolower is
    // undefined for them.
    for (char& c : digits) c = char(std::tolower(static_cast<unsigned char>(c)));
    // Eight digits start with the alpha, so "#80ffffff" counts as a change although its colour is
    // white. A lone "#" leaves no digits and counts as no tint.
    return !digits.empty() && digits != "ffffff" && digits != "ffffffff";
}

std::string quoted(const std::string& text) { return "\"" + shownText(text, 32) + "\""; }

std::string orientationRefusal(const std::string& orientation) {
    const std::string known[] = {"isometric", "staggered", "hexagonal"};
    for (const std::string& k : known)
        if (orientation == k)
            return (k == "isometric" ? "an " : "a ") + k +
                   " map (only orthogonal maps are supported)";
    return "a map of orientation " + quoted(orientation) + " (only orthogonal maps are supported)";
}

std::string numberProblem(double value, const std::string& shown) {
    // Fractions are tested first, so -2.5 is called not a whole number rather than less than 0.
    // After "" a cast to 32 bits is exact.
    if (value != std::trunc(value)) return "is " + shown + ", not a whole number";
    if (value < 0) return "is " + shown + ", less than 0";
    if (value > 4294967295.0) return "is " + shown + ", more than 4294967295";
    return "";
}

std::string validUtf8(const std::string& bytes) {
    // nlohmann's replacing dump does the decoding; the quotes it adds go.
    const std::string quoted =
        nlohmann::json(bytes).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    // Parsing undoes the escapes as well as the quotes, so a backslash or quote mark in `bytes`
    // comes back as it was.
    return nlohmann::json::parse(quoted).get<std::string>();
}

std::string besideFile(const std::string& from, const std::string& path) {
    // A NUL would end the name where the system reads it, so another file
    // than the one named would be read; a newline or an escape is no name.
    if (hasControlCharacter(path))
        fail(from, "the name " + quoted(path) + " holds a control character, which no file's name may");
    const std::filesystem::path p(path);
    // On Windows "C:x.png" is x.png in whatever folder is current on drive C,
    // neither beside the map nor a whole path of its own.
    if (p.has_root_name() && !p.has_root_directory())
        fail(from, "the name " + quoted(path) + " names a drive but no folder on it");
    if (p.is_absolute()) return path;
    // The dots of a relative name stay: from "maps/a.tmj", "../t.png" becomes "maps/../t.png".
    return (std::filesystem::path(from).parent_path() / p).string();
}

TiledTileset readTilesetFile(const std::string& path) {
    const std::string text = readTextInput(path);
    // The bytes of a UTF-8 byte order mark are skipped like blanks. A file that holds nothing else
    // leaves `start` at 0 and is refused below.
    const std::size_t first = text.find_first_not_of(" \t\r\n\xEF\xBB\xBF");
    const char start = first == std::string::npos ? 0 : text[first];
    if (start == '<') return tilesetFromTsx(text, path);
    if (start == '{') return tilesetFromTsj(text, path);
    throw Failure(path + ": neither XML (.tsx) nor JSON (.tsj), so not a Tiled tileset");
}

void checkMapSize(const TiledMap& map, const std::string& where) {
    // Multiplied in 64 bits: 65536 x 65536 would wrap to 0 in 32 and be reported as a map without
    // cells.
    const std::uint64_t cells = std::uint64_t(map.cols) * map.rows;
    if (cells == 0) throw Failure(where + ": the map has no cells");
    if (cells > wld::maxCells)
        throw Failure(where + ": the map has " + std::to_string(map.cols) + " x " +
                          std::to_string(map.rows) + " = " + std::to_string(cells) +
                          " cells, more than the " + std::to_string(wld::maxCells) +
                          " a world holds");
    // cutTileset narrows both sizes to one byte for the TIL's header, so a larger one has to stop
    // here.
    if (map.tileW < 1 || map.tileW > 255 || map.tileH < 1 || map.tileH > 255)
        throw Failure(where + ": tiles of " + std::to_string(map.tileW) + " x " +
                          std::to_string(map.tileH) +
                          " pixels (a tile set's tiles are 1 to 255 pixels each way)");
}

void checkLayerCounts(std::size_t tilesets, std::size_t tileLayers,
                      const std::vector<std::string>& otherLayers,
                      const std::vector<LayerGroup>& groups, const std::string& where) {
    if (tilesets == 0) throw Failure(where + ": the map has no tileset");
    if (tilesets > 1)
        throw Failure(where + ": the map has " + std::to_string(tilesets) +
                          " tilesets (only one is supported)");
    if (tileLayers == 0) throw Failure(where + ": the map has no tile layer");
    if (tileLayers > 1)
        throw Failure(where + ": the map has " + std::to_string(tileLayers) +
                          " tile layers (only one is supported)");
    if (!otherLayers.empty())
        throw Failure(where + ": the map has " + otherLayers.front() +
                          " besides its tile layer (only one tile layer is supported)");
    // The groups belong to one tile layer, so they are looked at after the counts have shown that
    // there is just one.
    for (const LayerGroup& g : groups) {
        // One reason is enough: a group both hidden and tinted is reported as hidden. nullptr
        // marks a group that merely organises.
        const char* change = g.hidden        ? "hidden"
                             : g.translucent ? "partly transparent"
                             : g.offset      ? "offset"
                             : g.tinted      ? "tinted"
                                             : nullptr;
        if (change)
            throw Failure(where + ": the tile layer is in the group layer " + quoted(g.name) +
                          ", which is " + change + " (a world cannot show that)");
    }
}

// Call it once the tileset's firstId is the one the map gives; the default of 1 would pass
// unnoticed.
void checkTileset(const TiledMap& map, const std::string& where) {
    const TiledTileset& t = map.tileset;
    if (t.firstId == 0) throw Failure(where + ": the tileset's firstgid is 0 (ids start at 1)");
    if (t.grid.tileW != map.tileW || t.grid.tileH != map.tileH)
        throw Failure(t.where + ": the tileset's tiles are " + std::to_string(t.grid.tileW) +
                          " x " + std::to_string(t.grid.tileH) + ", the map's " +
                          std::to_string(map.tileW) + " x " + std::to_string(map.tileH));
    // Without a tile count there is nothing to compare with yet; cutTileset makes the same test
    // against the image's tiles.
    if (t.ownTiles && t.hasCount && *t.ownTiles > t.grid.count)
        throw Failure(t.where + ": the tileset's " + tilCountProperty + " is " +
                      std::to_string(*t.ownTiles) + ", more than its " +
                      std::to_string(t.grid.count) + " tiles");
    // A sheet of 300 tiles passes when 200 of them are the tile set's own. A count left out is 0
    // here and passes too; cutTileset tests the limit again.
    if (t.tilTiles() > wld::placeableTiles)
        throw Failure(t.where + ": the tileset has " + std::to_string(t.tilTiles()) +
                          " tiles; a world can use at most " + std::to_string(wld::placeableTiles));
    if (t.hasColumns && t.grid.columns == 0 && t.grid.count > 0)
        throw Failure(t.where + ": the tileset has tiles but no columns");
}

std::vector<std::uint8_t> worldCells(const TiledMap& map, const std::string& where) {
    const std::uint32_t first = map.tileset.firstId;
    std::vector<std::uint8_t> cells(map.ids.size());
    for (std::size_t k = 0; k < map.ids.size(); ++k) {
        const std::uint32_t id = map.ids[k];
        // Tested first, because 0 is also below `first` and would be refused as an id of no
        // tileset.
        if (id == 0) {
            cells[k] = cellOf(id, first);
            continue;
        }
        // Comes before the range tests: flag bits make the number huge, and it would be reported
        // as a tile far past the end.
        if (id & flipBits)
            throw Failure(where + ": " + cellName(k, map.cols) +
                              " holds a flipped or rotated tile, which a world cannot show");
        if (id < first)
            throw Failure(where + ": " + cellName(k, map.cols) + " holds tile id " +
                              std::to_string(id) + ", which belongs to no tileset (the tileset starts at " +
                              std::to_string(first) + ")");
        // The subtraction cannot wrap after the test above. With `first` 1, id 255 is tile 254,
        // the last one allowed; id 256 would become 255, the empty cell.
        if (id - first >= wld::placeableTiles)
            throw Failure(where + ": " + cellName(k, map.cols) + " holds tile " +
                              std::to_string(id - first) + " of the tileset; a world cell holds tiles 0 to " +
                              std::to_string(wld::placeableTiles - 1));
        cells[k] = cellOf(id, first);
    }
    return cells;
}

TiledMap readTiledMap(const std::string& path) {
    const std::string ext = lowerExtension(path);
    if (ext == ".tmx") return readTmx(readTextInput(path), path);
    if (ext == ".tmj" || ext == ".json") return readTmj(readTextInput(path), path);
    throw Failure(path + ": not a Tiled map (.tmx or .tmj)");
}

}  // namespace pavmap
