// The reading of external tileset files on arbitrary bytes, as a .tsx when
// they start with '<' and as a .tsj otherwise: either a Failure, or a tileset
// with an image of its own and the name of the file it came from. Nothing is
// read from the disk: the image is only named.
#include <cstdint>
#include <string>

#include "memory_file.h"
#include "pavmap/files/failure.h"
#include "pavmap/tiled/tmj_map.h"
#include "pavmap/tiled/tmx_map.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const bool xml = size > 0 && data[0] == '<';
    const std::string path = xml ? "t/s.tsx" : "t/s.tsj";
    pavmap::TiledTileset tileset;
    try {
        tileset = xml ? pavmap::tilesetFromTsx(text, path) : pavmap::tilesetFromTsj(text, path);
    } catch (const pavmap::Failure&) {
        return 0;
    }
    FUZZ_CHECK(tileset.where == path);
    // The image is found from the tileset file's folder, unless its path is
    // absolute.
    FUZZ_CHECK(!tileset.image.empty());
    FUZZ_CHECK(tileset.image.rfind("t/", 0) == 0 || tileset.image.front() == '/');
    return 0;
}
