// Keeping boxes and their texts inside the 320 x 200 picture.
#include "dialogs/screen_fit.h"

#include <algorithm>

#include "graphics/graphics.h"
#include "graphics/text.h"
#include "platform/platform.h"

namespace {
constexpr std::uint16_t glyphSize = 8;
constexpr std::uint16_t maxLineChars = platform::screenWidth / glyphSize;
}  // namespace

// On a 320-pixel screen, size 50 at 300 moves to 250, and at 270, just touching the edge, to 220.
// Size 100 at 600 is still outside at 500, so it ends at 220.
std::uint16_t placeOnScreen(std::uint16_t pos, std::uint16_t size, std::uint16_t screen) {
    if (pos + size < screen) return pos;
    pos = size <= pos ? static_cast<std::uint16_t>(pos - size) : 0;
    if (pos + size > screen) pos = size < screen ? static_cast<std::uint16_t>(screen - size) : 0;
    return pos;
}

// The early return keeps the subtraction below from wrapping.
std::uint16_t visiblePart(std::uint16_t pos, std::uint16_t size, std::uint16_t screen) {
    if (pos >= screen) return 0;
    return std::min<std::uint16_t>(size, static_cast<std::uint16_t>(screen - pos));
}

// The sum is taken in 32 bits, so 65000 + 1000 gives 65535 instead of wrapping to 464.
std::uint16_t grownSize(std::uint16_t size, std::uint32_t extra) {
    return static_cast<std::uint16_t>(std::min<std::uint32_t>(size + extra, 0xFFFF));
}

// Copies the piece to add the terminator drawText needs. At most 40 characters pass the limits, so
// the buffer always has room for it; at x 245 only 75 / 8 = 9 fit.
void drawTextCut(std::uint16_t x, std::uint16_t y, const char* text, std::uint16_t length) {
    char line[maxLineChars + 1];
    const std::uint16_t fits = x < platform::screenWidth
                                   ? static_cast<std::uint16_t>((platform::screenWidth - x) / glyphSize)
                                   : 0;
    const std::uint16_t n = std::min({length, fits, maxLineChars});
    std::copy(text, text + n, line);
    line[n] = '\0';
    drawText(x, y, line);
}

std::uint16_t drawLinesAbove(std::uint16_t x, std::uint16_t y, const char* text,
                             std::uint16_t bottom) {
    drawColour = 14;
    std::uint16_t drawn = 0;
    const char* line = text;
    for (;;) {
        const char* end = line;
        while (*end && *end != '\r') ++end;
        const unsigned lineY = y + 9u * drawn;
        // With y 11 and bottom 200, the line at 191 is the last drawn, which makes 21 lines.
        if (lineY + glyphSize > bottom) break;
        drawTextCut(x, static_cast<std::uint16_t>(lineY), line,
                    static_cast<std::uint16_t>(std::min<std::size_t>(end - line, 0xFFFF)));
        ++drawn;
        // Stopping only at the terminator lets a trailing CR count one more, empty line, as
        // countLines does.
        if (!*end) break;
        line = end + 1;
    }
    return drawn;
}
