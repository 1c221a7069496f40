// The picture scaled into window pixels by nearest neighbour: which window
// columns and rows show each picture column and row, and the conversion of a
// rectangle of palette indices into 32-bit window pixels.
//
// Window pixel i of a span of n pixels that shows m picture pixels samples
// picture pixel (m * 65536 / n * i + m * 65536 / n / 2) / 65536, the fixed-point
// stepping the window's presentation has always used, so that every boundary
// between two picture pixels falls on the window pixel it always did.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/host/frame_changes.h"
#include "platform/host/letterbox.h"

namespace platform::sdl {

class PictureScale {
public:
    // For the picture at this place and size in the window.
    void setBox(const Letterbox& box);
    const Letterbox& box() const { return box_; }

    // The window pixels (x, y, width, height) that show a rectangle of the picture.
    FrameRect windowRect(const FrameRect& picture) const;

    // Writes the window pixels of a rectangle of the picture: frame holds
    // palette indices, 320 to a row; colours the 32-bit pixel of each index;
    // pixels the window's pixels, pitch bytes to a row.
    void draw(const std::uint8_t* frame, const std::uint32_t* colours, const FrameRect& picture,
              void* pixels, int pitch) const;

private:
    Letterbox box_{};
    // The first window column (row) showing each picture column (row), with the
    // end of the picture after the last: picture column c fills window columns
    // columnStart_[c] to columnStart_[c + 1] - 1, which is none when the window
    // is narrower than the picture and skips it.
    std::vector<int> columnStart_, rowStart_;
};

}  // namespace platform::sdl
