// The world view's invariants, for the unit tests and the fuzzers alike: whole
// tiles, inside the 240 x 200 area and inside the world, and every cell shown
// inside the world.
#pragma once

#include <algorithm>
#include <string>

#include "tiles/tile_set.h"
#include "world/world_view.h"

namespace test_support {

// What is wrong with the view, or an empty text when nothing is.
inline std::string viewInvariantFault(const WorldView& v, const TileSet& tiles) {
    const unsigned tw = tiles.tileW, th = tiles.tileH;
    if (v.w % tw || v.h % th) return "not whole tiles";
    if (v.w > std::min(240u, v.cols * tw) || v.h > std::min(200u, v.rows * th))
        return "view " + std::to_string(v.w) + " x " + std::to_string(v.h) + " too large";
    if (v.origin % v.cols + v.w / tw > v.cols || v.origin / v.cols + v.h / th > v.rows)
        return "origin " + std::to_string(v.origin) + " shows cells outside";
    return {};
}

}  // namespace test_support
