// Draws Pavonel's one icon, for every front, in the editor's own palette: a
// dark rounded square holding a corner of a world (water, a beach, grass and
// a tree, three cells by three) with the editor's white highlight round the
// middle cell.
//
//   make_icons <directory>   writes, under <directory>,
//     hicolor/<N>x<N>/apps/pavonel.png   the desktop's, at each size of the
//                                        hicolor theme used here
//     hicolor/scalable/apps/pavonel.svg  the desktop's scalable one
//     page/icon-<N>.png                  the page's, 192 and 512 pixels
//     windows/pavonel.ico                the Windows programs', at the
//                                        desktop's sizes
//
// Every pixel is the palette entry of the shape under the pixel's centre, so
// the pictures are indexed in the palette as pavmap writes them, outside the
// rounded square transparent. The SVG draws the same shapes; the .ico holds
// the same pixels as the desktop's pictures, as 8-bit bitmaps with the
// palette and a transparency mask, which every Windows shows.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "formats/palette.h"
#include "pavmap/files/output_file.h"
#include "pavmap/png/indexed_png.h"

namespace {

// Palette entries (see formats/palette.cpp).
constexpr std::uint8_t outside = 224;    // one of the eight blacks, made transparent
constexpr std::uint8_t frame = 159;      // the darkest blue
constexpr std::uint8_t water = 146;
constexpr std::uint8_t sand = 67;
constexpr std::uint8_t grass = 101;
constexpr std::uint8_t tree = 108;
constexpr std::uint8_t highlight = 15;   // white, as the editor outlines a cell

// Shapes in a square of side 1. The frame has rounded corners; the world's
// cells lie on a 3 x 3 grid inside it.
constexpr double frameInset = 1.0 / 32;
constexpr double frameRadius = 5.0 / 32;
constexpr double gridStart = 4.0 / 32;
constexpr double cell = 8.0 / 32;
constexpr std::uint8_t world[3][3] = {
    {water, water, sand},
    {water, sand, grass},
    {sand, grass, tree},
};

bool insideFrame(double x, double y) {
    const double lo = frameInset + frameRadius, hi = 1 - frameInset - frameRadius;
    if (x < frameInset || x > 1 - frameInset || y < frameInset || y > 1 - frameInset) return false;
    const double cx = x < lo ? lo : x > hi ? hi : x;
    const double cy = y < lo ? lo : y > hi ? hi : y;
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= frameRadius * frameRadius;
}

// The entry at point (x, y); `line` is the highlight's width, at least a
// pixel at every size.
std::uint8_t entryAt(double x, double y, double line) {
    if (!insideFrame(x, y)) return outside;
    const double gx = (x - gridStart) / cell, gy = (y - gridStart) / cell;
    if (gx < 0 || gy < 0 || gx >= 3 || gy >= 3) return frame;
    // The highlight: a ring on the middle cell's border, half inside it.
    const double inner = line / 2 / cell;
    const bool nearBox = gx > 1 - inner && gx < 2 + inner && gy > 1 - inner && gy < 2 + inner;
    const bool insideBox = gx > 1 + inner && gx < 2 - inner && gy > 1 + inner && gy < 2 - inner;
    if (nearBox && !insideBox) return highlight;
    return world[int(gy)][int(gx)];
}

// The icon at `size` x `size` pixels, row by row from the top.
std::vector<std::uint8_t> draw(unsigned size) {
    const double line = std::max(1.0, size / 32.0) / size;
    std::vector<std::uint8_t> pixels(std::size_t(size) * size);
    for (unsigned y = 0; y < size; ++y)
        for (unsigned x = 0; x < size; ++x)
            pixels[y * size + x] = entryAt((x + 0.5) / size, (y + 0.5) / size, line);
    return pixels;
}

void writePng(const std::filesystem::path& path, unsigned size) {
    std::filesystem::create_directories(path.parent_path());
    pavmap::OutputFile file(path.string(), {});
    pavmap::IndexedPng png(file, size, size, outside);
    const std::vector<std::uint8_t> pixels = draw(size);
    for (unsigned y = 0; y < size; ++y) png.writeRow(&pixels[y * size]);
    png.finish();
    file.commit();
}

// Writes `size` bytes at `data` as the file `path`, making its folders.
void writeFile(const std::filesystem::path& path, const void* data, std::size_t size) {
    std::filesystem::create_directories(path.parent_path());
    pavmap::OutputFile file(path.string(), {});
    file.write(data, size);
    file.finish();
    file.commit();
}

// Little-endian fields of the .ico's headers.
void put16(std::vector<std::uint8_t>& out, unsigned v) {
    out.push_back(std::uint8_t(v));
    out.push_back(std::uint8_t(v >> 8));
}
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    put16(out, v & 0xffff);
    put16(out, v >> 16);
}

// One image of the .ico: a bitmap header (twice the height, for the picture
// and its mask), the palette as blue, green, red and a zero, the pixels'
// entries from the bottom row up, then the mask, a bit a pixel, set where
// the icon is transparent, each of its rows padded to 4 bytes (the entries'
// rows need no padding: every size is a multiple of 4).
std::vector<std::uint8_t> icoImage(unsigned size) {
    const std::vector<std::uint8_t> pixels = draw(size);
    const auto rgb = palette::widened(builtinPalette);
    const unsigned maskRow = (size + 31) / 32 * 4;
    std::vector<std::uint8_t> out;
    put32(out, 40);
    put32(out, size);
    put32(out, 2 * size);
    put16(out, 1);  // planes
    put16(out, 8);  // bits a pixel
    put32(out, 0);  // not compressed
    put32(out, size * size + maskRow * size);
    put32(out, 0);
    put32(out, 0);
    put32(out, palette::entries);
    put32(out, 0);
    for (unsigned e = 0; e < palette::entries; ++e)
        out.insert(out.end(), {rgb[3 * e + 2], rgb[3 * e + 1], rgb[3 * e], 0});
    for (unsigned y = size; y-- > 0;)
        out.insert(out.end(), pixels.begin() + y * size, pixels.begin() + (y + 1) * size);
    for (unsigned y = size; y-- > 0;) {
        std::vector<std::uint8_t> row(maskRow);
        for (unsigned x = 0; x < size; ++x)
            if (pixels[y * size + x] == outside) row[x / 8] |= std::uint8_t(0x80 >> (x % 8));
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

// The .ico: its header, a directory entry for each size, then the images.
void writeIco(const std::filesystem::path& path, const std::vector<unsigned>& sizes) {
    std::vector<std::vector<std::uint8_t>> images;
    for (unsigned size : sizes) images.push_back(icoImage(size));
    std::vector<std::uint8_t> out;
    put16(out, 0);
    put16(out, 1);  // icons
    put16(out, unsigned(sizes.size()));
    std::uint32_t offset = 6 + 16 * std::uint32_t(sizes.size());
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        out.push_back(std::uint8_t(sizes[i] % 256));  // 256 is written 0
        out.push_back(std::uint8_t(sizes[i] % 256));
        out.push_back(0);  // a full palette of 256 colours
        out.push_back(0);
        put16(out, 1);
        put16(out, 8);
        put32(out, std::uint32_t(images[i].size()));
        put32(out, offset);
        offset += std::uint32_t(images[i].size());
    }
    for (const auto& image : images) out.insert(out.end(), image.begin(), image.end());
    writeFile(path, out.data(), out.size());
}

std::string colour(std::uint8_t entry) {
    const auto rgb = palette::widened(builtinPalette);
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", rgb[3 * entry], rgb[3 * entry + 1],
                  rgb[3 * entry + 2]);
    return text;
}

void writeSvg(const std::filesystem::path& path) {
    // The unit square drawn on a canvas of 256 units.
    auto u = [](double v) { return std::to_string(int(v * 256 + 0.5)); };
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" "
                      "viewBox=\"0 0 256 256\">\n";
    svg += "  <rect x=\"" + u(frameInset) + "\" y=\"" + u(frameInset) + "\" width=\"" +
           u(1 - 2 * frameInset) + "\" height=\"" + u(1 - 2 * frameInset) + "\" rx=\"" +
           u(frameRadius) + "\" fill=\"" + colour(frame) + "\"/>\n";
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            svg += "  <rect x=\"" + u(gridStart + c * cell) + "\" y=\"" + u(gridStart + r * cell) +
                   "\" width=\"" + u(cell) + "\" height=\"" + u(cell) + "\" fill=\"" +
                   colour(world[r][c]) + "\"/>\n";
    svg += "  <rect x=\"" + u(gridStart + cell) + "\" y=\"" + u(gridStart + cell) +
           "\" width=\"" + u(cell) + "\" height=\"" + u(cell) + "\" fill=\"none\" stroke=\"" +
           colour(highlight) + "\" stroke-width=\"8\"/>\n";
    svg += "</svg>\n";
    writeFile(path, svg.data(), svg.size());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_icons <directory>\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    const std::vector<unsigned> desktopSizes = {16, 32, 48, 64, 128, 256};
    try {
        for (unsigned size : desktopSizes) {
            const std::string name = std::to_string(size) + "x" + std::to_string(size);
            writePng(dir / "hicolor" / name / "apps" / "pavonel.png", size);
        }
        writeSvg(dir / "hicolor" / "scalable" / "apps" / "pavonel.svg");
        for (unsigned size : {192u, 512u})
            writePng(dir / "page" / ("icon-" + std::to_string(size) + ".png"), size);
        writeIco(dir / "windows" / "pavonel.ico", desktopSizes);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_icons: %s\n", e.what());
        return 1;
    }
    return 0;
}
