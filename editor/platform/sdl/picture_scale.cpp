/*
 * Tables of span boundaries, built whenever the box is set, say where each picture column and row
 * begins in the window. The rectangle reported and the pixels drawn both come from them, so the
 * two agree. The box must be set before either is asked for, as the tables start empty.
 */
#include "platform/sdl/picture_scale.h"

#include <cstring>

namespace platform::sdl {
namespace {

// starts[k] = the first of the n window pixels that samples picture pixel k or
// a later one, for the m picture pixels; starts[m] = n.
std::vector<int> spanStarts(int m, int n) {
    std::vector<int> starts(m + 1, n);
    if (n <= 0) return starts;
    // In 16.16 fixed point, starting half a step in: 320 pixels over 640 give step 32768 and
    // positions 16384, 49152, 81920, so picture pixel 1 starts at window pixel 2.
    const std::uint32_t step = (static_cast<std::uint32_t>(m) << 16) / n;
    std::uint32_t position = step / 2;
    int next = 0;
    for (int i = 0; i < n; ++i, position += step) {
        // When shrinking, one sample can pass several picture pixels: 320 over 160 samples pixel 1
        // first, so starts[0] and starts[1] are both 0 and pixel 0 gets an empty span.
        const int sampled = static_cast<int>(position >> 16);
        while (next <= sampled && next < m) starts[next++] = i;
    }
    return starts;
}

}  // namespace

void PictureScale::setBox(const Letterbox& box) {
    box_ = box;
    columnStart_ = spanStarts(screenWidth, box.width);
    rowStart_ = spanStarts(screenHeight, box.height);
}

FrameRect PictureScale::windowRect(const FrameRect& r) const {
    const int left = columnStart_[r.x], right = columnStart_[r.x + r.width];
    const int top = rowStart_[r.y], bottom = rowStart_[r.y + r.height];
    return {box_.x + left, box_.y + top, right - left, bottom - top};
}

void PictureScale::draw(const std::uint8_t* frame, const std::uint32_t* colours, const FrameRect& r,
                        void* pixels, int pitch) const {
    const int left = columnStart_[r.x], right = columnStart_[r.x + r.width];
    const std::size_t lineBytes = static_cast<std::size_t>(right - left) * sizeof(std::uint32_t);
    if (lineBytes == 0) return;
    auto windowRow = [&](int y) {
        // The pitch counts bytes, so the row is found before the cast to 32-bit pixels.
        return reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(pixels) +
                                                static_cast<std::ptrdiff_t>(box_.y + y) * pitch) +
               box_.x + left;
    };
    for (int row = r.y; row < r.y + r.height; ++row) {
        const int top = rowStart_[row], bottom = rowStart_[row + 1];
        // A picture row no window row samples has no line to write.
        if (top == bottom) continue;
        // The first window row of this picture row, pixel by pixel; the others copy it.
        std::uint32_t* line = windowRow(top);
        const std::uint8_t* source = frame + row * screenWidth;
        std::uint32_t* out = line;
        for (int c = r.x; c < r.x + r.width; ++c) {
            const std::uint32_t colour = colours[source[c]];
            for (int n = columnStart_[c + 1] - columnStart_[c]; n > 0; --n) *out++ = colour;
        }
        for (int y = top + 1; y < bottom; ++y) std::memcpy(windowRow(y), line, lineBytes);
    }
}

}  // namespace platform::sdl
