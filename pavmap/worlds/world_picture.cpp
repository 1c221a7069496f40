/*
 * Turns cell bytes into picture rows through a table built once. The constructor lays the
 * placeable tiles, a grey block and an empty block end to end in blocks_ and stores each byte
 * value's offset in look_, so drawing needs no special case for missing or empty cells. cellRow
 * draws one pixel row of a row of cells; row uses it for a single y, rows for the whole picture in
 * order. The cells are held by reference, so the caller's vector must outlive the object.
 */
#include "pavmap/worlds/world_picture.h"

#include <algorithm>
#include <cstring>

#include "pavmap/worlds/cell_counts.h"

namespace pavmap {

WorldPicture::WorldPicture(const std::vector<std::uint8_t>& cells, std::uint16_t cols,
                           std::uint16_t rows, std::uint8_t tileW, std::uint8_t tileH,
                           std::uint32_t tileCount, const std::vector<std::uint8_t>& tiles,
                           const PictureOptions& options)
    : cells_(cells), cols_(cols), rows_(rows), tileW_(tileW), tileH_(tileH), options_(options) {
    const bool hasEmpty = std::find(cells.begin(), cells.end(), emptyCell) != cells.end();
    // Among other worlds the index is reserved even when no cell is empty.
    if ((hasEmpty && !options.empty) || options.amongOthers) transparent_ = transparentIndex;
    const std::uint32_t gridLine = options.grid ? 1 : 0;
    // Lines lie only between cells, hence the one taken off: 2 columns of 16 pixels at scale 3
    // with a grid give 2 * 49 - 1 = 97.
    width_ = cols * (tileW * options.scale + gridLine) - gridLine;
    height_ = rows * (tileH * options.scale + gridLine) - gridLine;

    const std::uint32_t size = std::uint32_t(tileW) * tileH;
    const std::uint32_t placeable = std::min(tileCount, wld::placeableTiles);
    blocks_.assign(tiles.begin(), tiles.begin() + std::ptrdiff_t(placeable) * size);
    // Must run before the empty block is appended, or its 231 would turn into 224 and empty cells
    // would come out opaque.
    if (transparent_) std::replace(blocks_.begin(), blocks_.end(), *transparent_, sameBlackIndex);
    const std::uint32_t grey = std::uint32_t(blocks_.size());
    blocks_.insert(blocks_.end(), size, missingTileIndex);
    const std::uint32_t empty = std::uint32_t(blocks_.size());
    blocks_.insert(blocks_.end(), size, options.empty.value_or(transparentIndex));
    for (unsigned value = 0; value < 256; ++value)
        look_[value] = value == emptyCell ? empty : value < placeable ? value * size : grey;
}

namespace {

// One tile row per cell of a world row, unscaled and without grid lines: the
// common case, with the row's width known to the compiler for common tile
// widths, so that each copy is a few moves rather than a call.
template <unsigned width>
void copyCells(const std::uint8_t* cell, std::uint32_t cols, const std::uint8_t* blocks,
               const std::uint32_t* look, unsigned runtimeWidth, std::uint8_t* line) {
    const unsigned w = width ? width : runtimeWidth;
    for (std::uint32_t c = 0; c < cols; ++c, line += w) std::memcpy(line, blocks + look[cell[c]], w);
}

}  // namespace

void WorldPicture::cellRow(std::uint32_t row, std::uint32_t tileRow, std::uint8_t* line) const {
    const std::uint8_t* cell = cells_.data() + std::size_t(row) * cols_;
    // look_ points at a block's first pixel; adding the tile row here once makes the same offsets
    // reach that row in every block.
    const std::uint8_t* blocks = blocks_.data() + tileRow * tileW_;
    const unsigned scale = options_.scale;
    if (scale == 1 && !options_.grid) {
        switch (tileW_) {
        case 8: return copyCells<8>(cell, cols_, blocks, look_, 0, line);
        case 16: return copyCells<16>(cell, cols_, blocks, look_, 0, line);
        case 32: return copyCells<32>(cell, cols_, blocks, look_, 0, line);
        default: return copyCells<0>(cell, cols_, blocks, look_, tileW_, line);
        }
    }
    for (std::uint32_t c = 0; c < cols_; ++c) {
        const std::uint8_t* source = blocks + look_[cell[c]];
        if (scale == 1) {
            std::memcpy(line, source, tileW_);
            line += tileW_;
        } else {
            for (unsigned x = 0; x < tileW_; ++x, line += scale) std::memset(line, source[x], scale);
        }
        if (options_.grid && c + 1 < cols_) *line++ = *options_.grid;
    }
}

void WorldPicture::row(std::uint32_t y, std::uint8_t* line) const {
    const std::uint32_t drawn = tileH_ * options_.scale;
    const std::uint32_t band = drawn + (options_.grid ? 1 : 0);
    // With 16-pixel tiles at scale 2 and a grid, band is 33: y = 32 is a line, y = 40 is tile row
    // 3 of cell row 1. Without a grid the remainder stays below drawn, so the unset option is not
    // read.
    if (y % band == drawn) {
        std::memset(line, *options_.grid, width_);
        return;
    }
    cellRow(y / band, y % band / options_.scale, line);
}

void WorldPicture::rows(const std::function<void(const std::uint8_t*)>& sink) const {
    // One buffer serves every tile row, so the sink must use or copy a row before it returns.
    std::vector<std::uint8_t> line(width_);
    const std::vector<std::uint8_t> gridLine(options_.grid ? width_ : 0, options_.grid.value_or(0));
    for (std::uint32_t r = 0; r < rows_; ++r) {
        for (std::uint32_t y = 0; y < tileH_; ++y) {
            cellRow(r, y, line.data());
            for (unsigned s = 0; s < options_.scale; ++s) sink(line.data());
        }
        if (options_.grid && r + 1 < rows_) sink(gridLine.data());
    }
}

}  // namespace pavmap
