/*
 * Loads Tiled maps and holds the checks and conversions that do not depend on the notation.
 * readTiledMap picks the XML or JSON reader by extension; readTmx calls back into this code for
 * paths, tileset files and the check functions. worldCells is a separate, later step that turns
 * the ids of a checked map into world bytes. Problems are thrown as Failure with the file's name
 * in front.
 */
#include "pavmap/tiled_map.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "pavmap/failure.h"
#include "pavmap/map_export.h"
#include "pavmap/tmj_map.h"
#include "pavmap/tmx_map.h"
#include "pavmap/world_input.h"
#include "formats/wld_file.h"

namespace pavmap {

namespace {

// Column first, then row, both from 0: index 7 in a map 3 cells wide is cell (1, 2). `cols` must
// not be 0, which checkMapSize rules out.
std::string cellName(std::size_t k, std::uint32_t cols) {
    return "cell (" + std::to_string(k % cols) + ", " + std::to_string(k / cols) + ")";
}

}  // namespace

std::string readTextFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) throw Failure(path + ": cannot open: " + std::strerror(errno));
    struct stat st;
    // Opening a folder for reading succeeds on POSIX systems and only the read fails, so it is
    // caught here with a plainer message.
    if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        throw Failure(path + ": is a folder, not a file");
    }
    std::string text;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        // A signal interrupted the read before any data came, so it is simply tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // Saved before close, which may overwrite errno.
            const int error = errno;
            ::close(fd);
            throw Failure(path + ": cannot read: " + std::strerror(error));
        }
        // Only 0 means the end of the file; a read shorter than the buffer does not.
        if (n == 0) break;
        text.append(buffer, std::size_t(n));
    }
    ::close(fd);
    return text;
}

// The result is joined but not normalized: "maps/a.tmx" and "../img/t.png" give
// "maps/../img/t.png". When `from` has no folder the path stays relative to the working directory.
std::string besideFile(const std::string& from, const std::string& path) {
    const std::filesystem::path p(path);
    if (p.is_absolute()) return path;
    return (std::filesystem::path(from).parent_path() / p).string();
}

TiledTileset readTilesetFile(const std::string& path) {
    const std::string text = readTextFile(path);
    // The content decides the notation, not the extension. The set includes the three bytes of a
    // UTF-8 byte order mark, so '<' is found behind one; an empty file goes to the JSON reader.
    const std::size_t first = text.find_first_not_of(" \t\r\n\xEF\xBB\xBF");
    if (first != std::string::npos && text[first] == '<') return tilesetFromTsx(text, path);
    return tilesetFromTsj(text, path);
}

void checkMapSize(const TiledMap& map, const std::string& where) {
    // In 32 bits 65536 x 65536 would wrap to 0 and be reported as a map without cells.
    const std::uint64_t cells = std::uint64_t(map.cols) * map.rows;
    if (cells == 0) throw Failure(where + ": the map has no cells");
    if (cells > wld::maxCells)
        throw Failure(where + ": the map has " + std::to_string(map.cols) + " x " +
                          std::to_string(map.rows) + " = " + std::to_string(cells) +
                          " cells, more than the " + std::to_string(wld::maxCells) +
                          " a world holds");
    if (map.tileW < 1 || map.tileW > 255 || map.tileH < 1 || map.tileH > 255)
        throw Failure(where + ": tiles of " + std::to_string(map.tileW) + " x " +
                          std::to_string(map.tileH) +
                          " pixels (a tile set's tiles are 1 to 255 pixels each way)");
}

// The checks run in this order and the first that fails is the one reported; of several other
// layers only the first is named.
void checkLayerCounts(std::size_t tilesets, std::size_t tileLayers,
                      const std::vector<std::string>& otherLayers, const std::string& where) {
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
}

// Needs the map's tile size and the tileset's firstId filled in. Messages about the tileset itself
// name t.where, which is the tileset's own file when it has one, while firstgid is the map's and
// is reported under `where`.
void checkTileset(const TiledMap& map, const std::string& where) {
    const TiledTileset& t = map.tileset;
    if (t.firstId == 0) throw Failure(where + ": the tileset's firstgid is 0 (ids start at 1)");
    if (t.grid.tileW != map.tileW || t.grid.tileH != map.tileH)
        throw Failure(t.where + ": the tileset's tiles are " + std::to_string(t.grid.tileW) +
                          " x " + std::to_string(t.grid.tileH) + ", the map's " +
                          std::to_string(map.tileW) + " x " + std::to_string(map.tileH));
    // Compared only if the count was given, since grid.count is 0 without it and would refuse any
    // tileset with the property.
    if (t.ownTiles && t.hasCount && *t.ownTiles > t.grid.count)
        throw Failure(t.where + ": the tileset's " + tilCountProperty + " is " +
                      std::to_string(*t.ownTiles) + ", more than its " +
                      std::to_string(t.grid.count) + " tiles");
    // Tiles 0 to 254 fit a cell's byte, as 255 stands for an empty cell in worldCells.
    if (t.tilTiles() > 255)
        throw Failure(t.where + ": the tileset has " + std::to_string(t.tilTiles()) +
                          " tiles; a world can use at most 255");
    if (t.hasColumns && t.grid.columns == 0 && t.grid.count > 0)
        throw Failure(t.where + ": the tileset has tiles but no columns");
}

std::vector<std::uint8_t> worldCells(const TiledMap& map, const std::string& where) {
    const std::uint32_t first = map.tileset.firstId;
    std::vector<std::uint8_t> cells(map.ids.size());
    for (std::size_t k = 0; k < map.ids.size(); ++k) {
        const std::uint32_t id = map.ids[k];
        if (id == 0) {
            cells[k] = 255;
            continue;
        }
        // Tested before the range checks, because the flip bits would otherwise make the id look
        // like a huge tile number.
        if (id & flipBits)
            throw Failure(where + ": " + cellName(k, map.cols) +
                              " holds a flipped or rotated tile, which a world cannot show");
        // Keeps the unsigned subtraction below from wrapping: id 3 with a first id of 5 would
        // become 4294967294.
        if (id < first)
            throw Failure(where + ": " + cellName(k, map.cols) + " holds tile id " +
                              std::to_string(id) + ", which belongs to no tileset (the tileset starts at " +
                              std::to_string(first) + ")");
        // With a first id of 1, id 255 is tile 254, the last allowed; id 256 would be stored as
        // 255 and read as an empty cell.
        if (id - first > 254)
            throw Failure(where + ": " + cellName(k, map.cols) + " holds tile " +
                              std::to_string(id - first) +
                              " of the tileset; a world cell holds tiles 0 to 254");
        cells[k] = std::uint8_t(id - first);
    }
    return cells;
}

// The extension alone selects the reader, and an unknown one is refused before the file is opened.
TiledMap readTiledMap(const std::string& path) {
    const std::string ext = lowerExtension(path);
    if (ext == ".tmx") return readTmx(readTextFile(path), path);
    if (ext == ".tmj" || ext == ".json") return readTmj(readTextFile(path), path);
    throw Failure(path + ": not a Tiled map (.tmx or .tmj)");
}

}  // namespace pavmap
