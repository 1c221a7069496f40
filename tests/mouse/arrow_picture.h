// The cursor arrow as it should stand on the screen, drawn from its picture.
#pragma once

#include <cstdint>
#include <vector>

namespace test_support {

// The arrow as it looks, tip at the top left.
inline const char* const arrowPicture[8] = {
    "XXXX....", "XXX.....", "XXXX....", "X.XXX...", "...XXX..", "....XXX.", ".....X..", "........",
};

// The window as it should be with the arrow at (px, py) over `before`.
inline std::vector<std::uint8_t> withArrow(std::vector<std::uint8_t> before, unsigned px,
                                           unsigned py) {
    for (unsigned r = 0; r < 8; ++r)
        for (unsigned c = 0; c < 8; ++c)
            if (arrowPicture[r][c] == 'X' && px + c < 320 && py + r < 200)
                before[px + c + 320 * (py + r)] = 4;
    return before;
}

}  // namespace test_support
