// A full redraw of the world view (15 x 12 tiles of 16 x 16, as a scroll does
// it, with the cursor shown over an arrow button) beside memcpy of the same
// 46 080 bytes.
#include <benchmark/benchmark.h>

#include <vector>

#include "main_screen_fixture.h"
#include "platform/machine.h"

namespace {

void viewRedraw(benchmark::State& state) {
    startMainScreen();
    platform::machine::mouseMoveTo(2 * 283, 88);  // over the scroll-right arrow
    for (auto _ : state) {
        mainWorldView->draw();
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * 240 * 192);
}
BENCHMARK(viewRedraw);

void memcpyOfTheView(benchmark::State& state) {
    const std::vector<std::uint8_t> source(240 * 192, 7);
    std::vector<std::uint8_t> target(240 * 192);
    for (auto _ : state) {
        std::memcpy(target.data(), source.data(), source.size());
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * 240 * 192);
}
BENCHMARK(memcpyOfTheView);

}  // namespace

BENCHMARK_MAIN();
