// The Tiled map import on arbitrary bytes, as a .tmx when they start with '<'
// and as a .tmj otherwise: reading either refuses the map with a Failure or
// gives a map a world can hold, and building the world from it either refuses
// or gives cells that are the map's ids less the tileset's first id (255 for
// id 0) and a TIL of whole tiles, at most 255 of them, and never more than
// the tileset's image holds. No file name a map gives holds a control
// character.
//
// The fuzzer runs in a temporary folder holding the tileset files the seeds
// name: sheet.png (the import tests' sheet of four 2 x 2 tiles in the
// editor's palette), sheet.tsx and sheet.tsj describing it.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "formats/palette.h"
#include "formats/til_format.h"
#include "formats/wld_file.h"
#include "memory_file.h"
#include "pavmap/map_fixtures.h"
#include "pavmap/files/failure.h"
#include "pavmap/files/path_names.h"
#include "pavmap/tiled/map_import.h"
#include "pavmap/tiled/tmj_map.h"
#include "pavmap/tiled/tmx_map.h"
#include "support/scratch_dir.h"

namespace {

// Removed with everything in it when the fuzzer ends.
std::optional<test_support::ScratchDir> folder;

void put(const char* name, const std::string& bytes) {
    std::FILE* file = std::fopen(name, "wb");
    if (!file || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) std::abort();
    std::fclose(file);
}

const palette::Widened& editorPalette() {
    static const palette::Widened palette = palette::widened(builtinPalette);
    return palette;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    folder.emplace("pavonel-fuzz-map");
    if (chdir(folder->path().c_str()) != 0) std::abort();
    pavmap_test::writePng("sheet.png", pavmap_test::fourTileSheet());
    put("sheet.tsx",
        "<tileset name=\"s\" tilewidth=\"2\" tileheight=\"2\" tilecount=\"4\" columns=\"2\">"
        "<image source=\"sheet.png\" width=\"4\" height=\"4\"/></tileset>");
    put("sheet.tsj",
        "{\"name\":\"s\",\"tilewidth\":2,\"tileheight\":2,\"tilecount\":4,\"columns\":2,"
        "\"image\":\"sheet.png\",\"imagewidth\":4,\"imageheight\":4}");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const bool xml = size > 0 && data[0] == '<';
    pavmap::TiledMap map;
    try {
        map = xml ? pavmap::readTmx(text, "m.tmx") : pavmap::readTmj(text, "m.tmj");
    } catch (const pavmap::Failure&) {
        return 0;
    }
    const std::uint64_t cells = std::uint64_t(map.cols) * map.rows;
    FUZZ_CHECK(cells >= 1 && cells <= wld::maxCells);
    FUZZ_CHECK(map.ids.size() == cells);
    FUZZ_CHECK(map.tileW >= 1 && map.tileW <= 255 && map.tileH >= 1 && map.tileH <= 255);
    FUZZ_CHECK(map.tileset.grid.tileW == map.tileW && map.tileset.grid.tileH == map.tileH);
    FUZZ_CHECK(map.tileset.firstId >= 1);
    FUZZ_CHECK(!pavmap::hasControlCharacter(map.tileset.image));

    pavmap::ImportedWorld world;
    try {
        world = pavmap::buildWorld(map, xml ? "m.tmx" : "m.tmj", editorPalette(),
                                       size % 2 ? pavmap::Matching::nearest : pavmap::Matching::exact, 0);
    } catch (const pavmap::Failure&) {
        return 0;
    }
    FUZZ_CHECK(world.cells.size() == cells);
    for (std::size_t k = 0; k < cells; ++k) {
        const std::uint32_t id = map.ids[k];
        FUZZ_CHECK(id == 0 ? world.cells[k] == 255
                           : world.cells[k] < 255 && world.cells[k] == id - map.tileset.firstId);
    }
    FUZZ_CHECK(world.tiles <= 255);
    // sheet.png holds four tiles of 2 x 2, fewer with a margin or spacing.
    FUZZ_CHECK(map.tileset.image != "sheet.png" || map.tileW != 2 || map.tileH != 2 || world.tiles <= 4);
    FUZZ_CHECK(world.til.size() ==
               til::headerSize + std::size_t(world.tiles) * map.tileW * map.tileH);
    FUZZ_CHECK(world.til[til::widthOffset] == map.tileW && world.til[til::heightOffset] == map.tileH);
    return 0;
}
