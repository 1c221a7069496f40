// pavmap render of the largest world a WLD file holds (255 x 257 = 65 535
// cells of the demo's 16 x 16 tiles: 4080 x 4112 pixels), run as a user runs
// it, beside
//   - libpng alone writing the same picture, already assembled in memory, with
//     the same settings (palette, tRNS, compression level, filters) and, like
//     pavmap's safe replacement, flushed to the disk: what assembling the
//     picture and starting the program cost on top;
//   - tmxrasterizer drawing the map that pavmap exports from the world.
// Then the peak memory of the render beside the picture's own bytes.
#include <benchmark/benchmark.h>
#include <png.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "formats/palette.h"
#include "formats/wld_file.h"
#include "checked_run.h"
#include "goals.h"
#include "pavmap/png/indexed_png.h"
#include "pavmap/worlds/world_picture.h"
#include "support/file_bytes.h"
#include "support/scratch_dir.h"

namespace {

constexpr std::uint16_t cols = 255, rows = 257;

const test_support::ScratchDir& folder() {
    static const test_support::ScratchDir dir("pavmap-bench");
    return dir;
}

struct Scene {
    std::vector<std::uint8_t> cells;
    std::vector<std::uint8_t> tiles;  // the demo's, after its 20-byte header
    std::uint32_t tileCount = 0;
};

// The world: the demo's tiles strewn at random, one cell in ten empty; written
// with the tile set beside it.
const Scene& scene() {
    static const Scene made = [] {
        Scene s;
        const auto til = test_support::readBytes(DEMO_TILES);
        s.tiles.assign(til.begin() + 20, til.end());
        s.tileCount = std::uint32_t(s.tiles.size() / 256);
        std::mt19937 random(5);
        s.cells.resize(std::size_t(cols) * rows);
        for (auto& c : s.cells)
            c = random() % 10 == 0 ? 255 : std::uint8_t(random() % s.tileCount);
        test_support::writeBytes(folder() / "demo.til", til);
        if (wld::writeFile((folder() / "big.wld").c_str(), "demo.til", cols, rows, s.cells.data()))
            throw std::runtime_error("cannot write the world");
        return s;
    }();
    return made;
}

void run(const std::string& program, const std::vector<std::string>& args,
         const std::vector<std::string>& environment = {}) {
    checkedRun(program, args, folder().path(), environment);
}

void pavmapRender(benchmark::State& state) {
    scene();
    for (auto _ : state) run(PAVMAP_PATH, {"render", "big.wld", "-o", "pavmap.png"});
}

void libpngAlone(benchmark::State& state) {
    const Scene& s = scene();
    const pavmap::WorldPicture picture(s.cells, cols, rows, 16, 16, s.tileCount, s.tiles, {});
    std::vector<std::uint8_t> pixels;
    pixels.reserve(std::size_t(picture.width()) * picture.height());
    picture.rows([&](const std::uint8_t* row) { pixels.insert(pixels.end(), row, row + picture.width()); });
    const auto colours = palette::widened(builtinPalette);
    png_color entries[256];
    for (unsigned i = 0; i < 256; ++i) entries[i] = {colours[3 * i], colours[3 * i + 1], colours[3 * i + 2]};
    std::vector<png_byte> alpha(pavmap::transparentIndex + 1, 255);
    alpha.back() = 0;
    const std::string path = folder() / "libpng.png";

    for (auto _ : state) {
        std::FILE* file = std::fopen(path.c_str(), "wb");
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        if (setjmp(png_jmpbuf(png))) throw std::runtime_error("libpng failed");
        png_init_io(png, file);
        png_set_compression_level(png, pavmap::png_settings::compressionLevel);
        png_set_filter(png, PNG_FILTER_TYPE_BASE, pavmap::png_settings::filters);
        png_set_IHDR(png, info, picture.width(), picture.height(), 8, PNG_COLOR_TYPE_PALETTE,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_set_PLTE(png, info, entries, 256);
        png_set_tRNS(png, info, alpha.data(), int(alpha.size()), nullptr);
        png_write_info(png, info);
        for (std::uint32_t y = 0; y < picture.height(); ++y)
            png_write_row(png, pixels.data() + std::size_t(y) * picture.width());
        png_write_end(png, info);
        png_destroy_write_struct(&png, &info);
        std::fflush(file);
        fsync(fileno(file));
        std::fclose(file);
    }
}

void tmxrasterizer(benchmark::State& state) {
    scene();
    run(PAVMAP_PATH, {"export", "big.wld", "-o", "big.tmx"});
    const std::vector<std::string> environment = {"QT_QPA_PLATFORM=offscreen",
                                                  "XDG_RUNTIME_DIR=" + folder().path().string()};
    for (auto _ : state) run(TMXRASTERIZER_PATH, {"big.tmx", "tiled.png"}, environment);
}

BENCHMARK(pavmapRender)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(libpngAlone)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(tmxrasterizer)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// The peak resident memory of one render, in bytes, from wait4.
long peakMemory() {
    scene();
    pid_t pid = -1;
    try {
        pid = test_support::startProgram(PAVMAP_PATH, {"render", "big.wld", "-o", "memory.png"}, folder().path());
    } catch (const std::runtime_error&) {
        return -1;
    }
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || status != 0) return -1;
    return usage.ru_maxrss * 1024L;
}

}  // namespace

int main(int argc, char** argv) {
    // Before the benchmarks: a child forked later would count the memory they
    // hold in this process as its own.
    const long peak = peakMemory();
    const int status = bench_goals::run(
        argc, argv,
        {{"pavmap render of 4080 x 4112 pixels in the time of libpng alone writing them",
          "pavmapRender/real_time", "libpngAlone/real_time", 1.3},
         {"pavmap render in a tenth of tmxrasterizer's time on the exported map",
          "pavmapRender/real_time", "tmxrasterizer/iterations:1/real_time", 0.1}});
    const double image = double(cols) * 16 * rows * 16;
    if (peak > 0)
        std::printf("goal: peak memory of pavmap render within the picture's %.1f MB (<= 1.50 x): "
                    "%.1f MB, %.2f x, %s\n",
                    image / 1e6, peak / 1e6, peak / image, peak <= 1.5 * image ? "holds" : "does not hold");
    return status;
}
