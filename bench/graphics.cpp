// The drawing layer's speed: fillRect of the whole screen beside memset of the
// same rows, putBlock of the 100 x 24 popup beside memcpy of the same rows, and
// drawText of 40 characters, in nanoseconds a glyph.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "graphics/graphics.h"
#include "graphics/text.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"

namespace {

// Boots the headless machine into graphics mode ahead of a timed loop, so setup stays out of the
// figures. The memset and memcpy baselines write through the returned frame buffer; the drawing
// benchmarks ignore it.
std::uint8_t* freshScreen() {
    platform::headless::boot();
    setVideoMode(platform::modeGraphics);
    return platform::frameBuffer();
}

void fillRectWholeScreen(benchmark::State& state) {
    freshScreen();
    std::uint8_t colour = 0;
    for (auto _ : state) {
        // A new colour each pass, wrapping from 255 to 0, so a fill always changes the pixels left
        // by the previous one.
        drawColour = ++colour;
        fillRect(0, 0, 320, 200);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * 64000);
}
BENCHMARK(fillRectWholeScreen);

void memsetWholeScreenRows(benchmark::State& state) {
    std::uint8_t* window = freshScreen();
    std::uint8_t colour = 0;
    std::size_t width = 320;  // a run-time length, as fillRect has: no inlined stores
    benchmark::DoNotOptimize(width);
    for (auto _ : state) {
        ++colour;
        for (unsigned row = 0; row < 200; ++row) std::memset(window + row * 320, colour, width);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * 64000);
}
BENCHMARK(memsetWholeScreenRows);

// Columns 110 to 209 and rows 88 to 111, wholly inside the 320 x 200 screen.
constexpr std::uint16_t popupX = 110, popupY = 88, popupW = 100, popupH = 24;

void putBlockPopup(benchmark::State& state) {
    freshScreen();
    std::vector<std::uint8_t> storage(imageBlockSize(popupW, popupH));
    auto* block = reinterpret_cast<ImageBlock*>(storage.data());
    // Captured once, before timing, so each putBlock restores the pixels already there.
    getBlock(popupX, popupY, popupW, popupH, block);
    for (auto _ : state) {
        putBlock(popupX, popupY, block);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * popupW * popupH);
}
BENCHMARK(putBlockPopup);

void memcpyPopupRows(benchmark::State& state) {
    std::uint8_t* window = freshScreen();
    std::vector<std::uint8_t> pixels(popupW * popupH, 7);
    std::size_t width = popupW;  // a run-time length, as putBlock has
    benchmark::DoNotOptimize(width);
    for (auto _ : state) {
        // Source rows are packed 100 bytes apart, screen rows 320: row 0 lands at offset 88 * 320
        // + 110 = 28270.
        for (unsigned row = 0; row < popupH; ++row)
            std::memcpy(window + (popupY + row) * 320 + popupX, pixels.data() + row * width, width);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * popupW * popupH);
}
BENCHMARK(memcpyPopupRows);

void drawText40(benchmark::State& state) {
    freshScreen();
    fontPointer = builtinFont;
    const char* text = "Load TIL  Load WLD  The quick brown fox.";
    for (auto _ : state) {
        drawText(0, 96, text);
        benchmark::ClobberMemory();
    }
    // The 40 must match the length of text. kIsRate divides the glyphs by the elapsed seconds and
    // kInvert flips that into seconds a glyph: 1,000,000 passes in 2 s give 20 million glyphs a
    // second, shown as 50n.
    state.counters["per_glyph"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * 40, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(drawText40);

}  // namespace

BENCHMARK_MAIN();
