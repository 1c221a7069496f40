// Small Tiled maps for the import tests: one tileset image and the same map
// in each notation and layer-data encoding Tiled writes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "png_writer.h"

namespace pavmap_test {

// Little-endian 32-bit ids, as base64 layer data holds them before packing.
std::string idBytes(const std::vector<std::uint32_t>& ids);
std::string base64(const std::string& bytes);
// zlib or gzip (`gzip` true) packing of `bytes`.
std::string packed(const std::string& bytes, bool gzip);
std::string csv(const std::vector<std::uint32_t>& ids);

// A sheet in the editor's palette: 2 columns and 2 rows of 2 x 2 tiles,
// pixel (x, y) of entry 100 + 16 * y + x.
PngPicture fourTileSheet();
// The TIL cut from it: tile 0 is 100 101 116 117, and so on.
std::vector<std::uint8_t> fourTileTil();

// The text of a TMX map of `cols` x `rows` cells of 2 x 2 tiles with one
// tileset element `tileset` and one layer whose <data> element is `data`.
std::string tmx(std::uint32_t cols, std::uint32_t rows, const std::string& tileset,
                const std::string& data);
// The embedded tileset of the four-tile sheet at `image`.
std::string tmxTileset(const std::string& image, std::uint32_t firstId = 1);

// The same as JSON: `layer` holds the members of the layer past its size.
std::string tmj(std::uint32_t cols, std::uint32_t rows, const std::string& tileset,
                const std::string& layer);
std::string tmjTileset(const std::string& image, std::uint32_t firstId = 1);

}  // namespace pavmap_test
