// A full redraw of the world view, as a scroll does it, with the cursor shown
// over an arrow button, beside memcpy of the same bytes: 15 x 12 tiles of
// 16 x 16 (the demo set, 46 080 bytes) and 30 x 25 tiles of 8 x 8 (48 000).
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>
#include <vector>

#include "formats/til_format.h"
#include "goals.h"
#include "main_screen_fixture.h"
#include "platform/machine.h"
#include "support/scratch_dir.h"

namespace {

// A set of 18 tiles of 8 x 8 in a folder of the benchmark's own.
std::string eightPixelSet() {
    static const test_support::ScratchDir folder("pavonel-bench");
    const std::string path = folder / "eight.til";
    const auto header = til::encodeHeader(8, 8);
    std::vector<std::uint8_t> bytes(header.begin(), header.end());
    for (unsigned i = 0; i < 18 * 64; ++i) bytes.push_back(std::uint8_t(16 + i * 5 % 200));
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path;
}

// The main screen showing the set at `path` in a world of cols x rows, every
// cell a tile (so that a redraw copies tiles, not grey rectangles), laid out.
bool showSet(const std::string& path, std::uint16_t cols, std::uint16_t rows) {
    startMainScreen();
    if (mainTileSet->fileName == nullptr || path != mainTileSet->fileName) {
        if (mainTileSet->load(test_support::nearText(path)) != 0) return false;
    }
    if (mainWorldView->cols != cols || mainWorldView->rows != rows) mainWorldView->resize(cols, rows);
    // Not a world to keep: the exit asks no save question that nobody would answer.
    mainWorldView->modified = 0;
    for (unsigned i = 0; i < unsigned(cols) * rows; ++i)
        mainWorldView->cells[i] = std::uint8_t(i % mainTileSet->count);
    mainWorldView->layout();
    return mainTileSet->count > 0 && mainWorldView->cols == cols && mainWorldView->rows == rows;
}

void redraw(benchmark::State& state, std::size_t bytes) {
    platform::machine::mouseMoveTo(2 * 283, 88);  // over the scroll-right arrow
    for (auto _ : state) {
        mainWorldView->draw();
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations() * bytes));
}

void viewRedraw16(benchmark::State& state) {
    if (!showSet(PAVONEL_SAMPLES_DIR "/demo.til", 20, 40)) return state.SkipWithError("no demo set");
    redraw(state, 240 * 192);
}
BENCHMARK(viewRedraw16);

void viewRedraw8(benchmark::State& state) {
    if (!showSet(eightPixelSet(), 30, 25)) return state.SkipWithError("no set of 8 x 8 tiles");
    redraw(state, 240 * 200);
}
BENCHMARK(viewRedraw8);

void memcpyOf(benchmark::State& state) {
    const std::vector<std::uint8_t> source(std::size_t(state.range(0)), 7);
    std::vector<std::uint8_t> target(source.size());
    for (auto _ : state) {
        std::memcpy(target.data(), source.data(), source.size());
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(memcpyOf)->Arg(240 * 192)->Arg(240 * 200);

}  // namespace

int main(int argc, char** argv) {
    return bench_goals::run(
        argc, argv,
        {{"a full view redraw of 16 x 16 tiles in the time of a memcpy of its 46 080 bytes",
          "viewRedraw16", "memcpyOf/46080", 2.0},
         {"a full view redraw of 8 x 8 tiles in the time of a memcpy of its 48 000 bytes",
          "viewRedraw8", "memcpyOf/48000", 3.0}});
}
