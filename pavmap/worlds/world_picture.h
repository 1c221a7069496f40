// The picture of a whole world: every cell drawn from its tile, one row of
// palette indices at a time, so that no picture of the whole is ever held.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace pavmap {

struct PictureOptions {
    unsigned scale = 1;                  // each pixel repeated scale x scale times
    std::optional<std::uint8_t> empty;   // index for empty cells; none: transparent
    std::optional<std::uint8_t> grid;    // index of a one-pixel line between cells
    // transparentIndex is transparent whatever the cells: the world is one
    // of many in a picture with room between them.
    bool amongOthers = false;
};

// Cells that name a tile past the end of the set are drawn grey, as the
// editor draws them.
inline constexpr std::uint8_t missingTileIndex = 7;
// Empty cells of a transparent picture take one of the palette's eight blacks
// (224-231), which tRNS makes transparent; tile pixels of that index are drawn
// with another black, so every pixel keeps its colour.
inline constexpr std::uint8_t transparentIndex = 231;
inline constexpr std::uint8_t sameBlackIndex = 224;

class WorldPicture {
public:
    // `tiles` holds the first min(tileCount, 255) tiles of tileW x tileH,
    // tile after tile; the cells are cols x rows bytes, row by row.
    WorldPicture(const std::vector<std::uint8_t>& cells, std::uint16_t cols, std::uint16_t rows,
                 std::uint8_t tileW, std::uint8_t tileH, std::uint32_t tileCount,
                 const std::vector<std::uint8_t>& tiles, const PictureOptions& options);

    std::uint32_t width() const { return width_; }
    std::uint32_t height() const { return height_; }
    // The index to make transparent, when the picture needs one.
    std::optional<std::uint8_t> transparent() const { return transparent_; }

    // Hands every row, top to bottom, to `sink`; each is width() indices.
    void rows(const std::function<void(const std::uint8_t*)>& sink) const;
    // Row y (below height()) into `line`, width() indices.
    void row(std::uint32_t y, std::uint8_t* line) const;

private:
    void cellRow(std::uint32_t row, std::uint32_t tileRow, std::uint8_t* line) const;

    const std::vector<std::uint8_t>& cells_;
    std::uint16_t cols_, rows_;
    std::uint8_t tileW_, tileH_;
    PictureOptions options_;
    std::optional<std::uint8_t> transparent_;
    std::uint32_t width_ = 0, height_ = 0;
    // What each cell value shows: a tile, the grey block, the empty block;
    // look_[v] is the offset of its tileW x tileH pixels in blocks_.
    std::vector<std::uint8_t> blocks_;
    std::uint32_t look_[256] = {};
};

}  // namespace pavmap
