// Small SPR files and the TIL files they must give, made by the tests.
#pragma once

#include <cstdint>
#include <string>

namespace spr_fixtures {

// File contents, byte for byte.
using Bytes = std::string;

// Pixel j of sprite k: every sprite differs, and each runs through all 256
// byte values (CR, LF and 1Ah included) when it is large enough.
inline char pixel(int k, int j) { return char((k * 37 + j * 11 + 1) & 0xff); }

inline Bytes pixels(int k, int size) {
    Bytes p;
    for (int j = 0; j < size; ++j) p += pixel(k, j);
    return p;
}

// `count` sprites of width x height. Sprites after the first carry the size
// bytes laterWidth and laterHeight, which a converter must not look at.
inline Bytes spr(int width, int height, int count, int laterWidth = -1, int laterHeight = -1) {
    Bytes file;
    for (int k = 0; k < count; ++k) {
        file += char(k == 0 || laterWidth < 0 ? width : laterWidth);
        file += char(k == 0 || laterHeight < 0 ? height : laterHeight);
        file += pixels(k, width * height);
    }
    return file;
}

inline Bytes tilHeader(int width, int height) {
    return Bytes("TILE FILE\0\0\0\0\0\0\0\0\1", 18) + char(width) + char(height);
}

// The tile set of the first `count` sprites that spr() makes.
inline Bytes til(int width, int height, int count) {
    Bytes file = tilHeader(width, height);
    for (int k = 0; k < count; ++k) file += pixels(k, width * height);
    return file;
}

}  // namespace spr_fixtures
