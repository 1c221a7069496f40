// Glyphs and text drawn into the frame buffer with a transparent background.
#include "graphics/text.h"

#include <array>
#include <bit>
#include <cstring>

#include "graphics/frame_window.h"
#include "graphics/graphics.h"
#include "platform/platform.h"

using namespace frame_window;

// There is no ROM character table on this machine, so the pointer starts null;
// start-up points it at builtinFont before any text is drawn.
const std::uint8_t* fontPointer = nullptr;

namespace {

// Codes 128 to 255 lie outside the 128-glyph font. They are drawn as this
// hollow box, so that a stray byte (say in a file name read from a world file)
// shows on the screen, and nothing past the font's last glyph is ever read.
constexpr std::uint8_t outsideFontGlyph[8] = {0x00, 0x7C, 0x44, 0x44, 0x44, 0x44, 0x7C, 0x00};

// For each glyph row byte, 0xFF in the bytes of the pixels it sets, laid out as
// the 8 pixels lie in memory: leftmost pixel at the lowest address.
constexpr std::array<std::uint64_t, 256> makeRowMasks() {
    std::array<std::uint64_t, 256> masks{};
    for (unsigned bits = 0; bits < 256; ++bits) {
        for (unsigned k = 0; k < 8; ++k) {
            if (!(bits & (0x80u >> k))) continue;
            const unsigned byteIndex = std::endian::native == std::endian::little ? k : 7 - k;
            masks[bits] |= std::uint64_t{0xFF} << (8 * byteIndex);
        }
    }
    return masks;
}
constexpr std::array<std::uint64_t, 256> rowMasks = makeRowMasks();

const std::uint8_t* glyphOf(std::uint8_t c) {
    return c < 128 ? fontPointer + 8 * c : outsideFontGlyph;
}

// One pass over the glyph's rows. A row that lies wholly before the window's end
// is merged as one 8-byte word: its set bits take the colour, its clear bits keep
// the bytes they had. A row that runs over offset 65 535 goes pixel by pixel with
// wrapped offsets.
void drawGlyph(std::uint8_t* window, std::uint16_t offset, const std::uint8_t* glyph,
               std::uint8_t colour) {
    const std::uint64_t paint = 0x0101010101010101ull * colour;
    for (int r = 0; r < 8; ++r, offset = nextRow(offset)) {
        const std::uint8_t bits = glyph[r];
        if (bits == 0) continue;
        if (offset <= platform::windowSize - 8) {
            const std::uint64_t mask = rowMasks[bits];
            std::uint64_t pixels;
            std::memcpy(&pixels, window + offset, 8);
            pixels = (pixels & ~mask) | (paint & mask);
            std::memcpy(window + offset, &pixels, 8);
        } else {
            for (unsigned k = 0; k < 8; ++k)
                if (bits & (0x80u >> k)) window[static_cast<std::uint16_t>(offset + k)] = colour;
        }
    }
}

}  // namespace

void drawChar(std::uint16_t x, std::uint16_t y, std::uint16_t c) {
    drawGlyph(platform::frameBuffer(), pixelOffset(x, y), glyphOf(static_cast<std::uint8_t>(c)),
              drawColour);
}

void drawText(std::uint16_t x, std::uint16_t y, const char* text) {
    std::uint8_t* const window = platform::frameBuffer();
    const std::uint8_t colour = drawColour;
    std::uint16_t offset = pixelOffset(x, y);
    for (; *text != '\0'; ++text, offset = static_cast<std::uint16_t>(offset + 8))
        drawGlyph(window, offset, glyphOf(static_cast<std::uint8_t>(*text)), colour);
}
