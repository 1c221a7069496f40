// pavmap import of a 4096 x 4096 sheet of 32 x 32 tiles, indexed and RGBA,
// beside libpng decoding the same file row by row with nothing else done; an
// RGBA sheet off the palette imported with --nearest and with both dithers beside
// that decode plus the safe write of the TIL; then the peak resident memory of
// the pavmap program importing each, beside the 16 MiB of palette indices the
// sheet holds. Each goal is printed with its ratio and whether it holds;
// nothing fails on a figure.
#include <benchmark/benchmark.h>
#include <png.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "formats/palette.h"
#include "formats/til_format.h"
#include "pavmap/files/output_file.h"
#include "pavmap/sheets/sheet_import.h"
#include "pavmap/png_writer.h"
#include "support/run_program.h"
#include "support/scratch_dir.h"

namespace {

constexpr std::uint32_t side = 4096;
constexpr std::uint32_t tile = 32;
const char* const kinds[] = {"indexed", "rgba", "rgba-off-palette"};
const char* const matchings[] = {"exact", "nearest", "dither=ordered", "dither=diffusion"};

test_support::ScratchDir& folder() {
    static test_support::ScratchDir dir("pavmap-bench");
    return dir;
}

std::string sheetPath(int kind) { return folder() / (std::string(kinds[kind]) + ".png"); }

// Tile-like pictures: each tile its own ramp of entries with a little texture,
// in palette colours, so that the first two sheets import exactly; the third
// has each entry's colour a little off, as a drawing made without the
// palette file, still few colours, each of which --nearest must move.
void writeSheets() {
    const auto rgb = palette::widened(builtinPalette);
    for (int kind = 0; kind < 3; ++kind) {
        pavmap_test::PngPicture p;
        p.width = p.height = side;
        p.colourType = kind == 0 ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB_ALPHA;
        if (kind == 0)
            for (int i = 0; i < 256; ++i) p.palette.push_back({rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]});
        p.samples.reserve(std::size_t(side) * side * (kind == 0 ? 1 : 4));
        for (std::uint32_t y = 0; y < side; ++y)
            for (std::uint32_t x = 0; x < side; ++x) {
                const std::uint32_t t = (y / tile) * (side / tile) + x / tile;
                const std::uint32_t entry =
                    (t * 7 + (x % tile) / 4 + (y % tile) / 4 * 3 + ((x * y) >> 5 & 3)) % 256;
                if (kind == 0) {
                    p.samples.push_back(std::uint16_t(entry));
                } else {
                    for (int c = 0; c < 3; ++c) {
                        const int off = kind == 2 ? int(entry * 7 + c * 3) % 11 - 5 : 0;
                        p.samples.push_back(std::uint16_t(std::clamp(rgb[3 * entry + c] + off, 0, 255)));
                    }
                    p.samples.push_back(255);
                }
            }
        pavmap_test::writePng(sheetPath(kind), p);
    }
}

// libpng alone: every row of the sheet decoded into one row buffer.
bool decodeRows(png_structp png, png_infop info, std::FILE* file, std::vector<png_byte>& row) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_init_io(png, file);
    png_read_info(png, info);
    row.resize(png_get_rowbytes(png, info));
    const png_uint_32 height = png_get_image_height(png, info);
    for (png_uint_32 y = 0; y < height; ++y) png_read_row(png, row.data(), nullptr);
    return true;
}

void libpngDecode(benchmark::State& state) {
    const std::string path = sheetPath(int(state.range(0)));
    std::vector<png_byte> row;
    for (auto _ : state) {
        std::FILE* file = std::fopen(path.c_str(), "rb");
        png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        if (!file || !decodeRows(png, info, file, row)) state.SkipWithError("libpng failed");
        png_destroy_read_struct(&png, &info, nullptr);
        if (file) std::fclose(file);
        benchmark::DoNotOptimize(row.data());
    }
    state.SetLabel(kinds[state.range(0)]);
}
BENCHMARK(libpngDecode)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

void pavmapImport(benchmark::State& state) {
    pavmap::SheetImport job;
    job.sheet = sheetPath(int(state.range(0)));
    job.output = folder() / "out.til";
    job.tileW = job.tileH = tile;
    job.matching = pavmap::Matching(state.range(1));
    job.force = true;  // every run replaces the last one's TIL
    job.differences = false;  // as pavmap import without -v
    const palette::Widened palette = palette::widened(builtinPalette);
    for (auto _ : state) benchmark::DoNotOptimize(pavmap::importSheet(job, palette).tiles);
    state.SetLabel(std::string(kinds[state.range(0)]) + " " + matchings[state.range(1)]);
}
BENCHMARK(pavmapImport)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({2, 1})
    ->Args({2, 2})
    ->Args({2, 3})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Writing the 16 MiB TIL that the import writes, through the same safe
// replacement, with nothing else done: the part of the import that is the
// disk's, not the decoding's.
void durableWrite(benchmark::State& state) {
    const std::vector<std::uint8_t> bytes(til::headerSize + std::size_t(side) * side, 7);
    const std::size_t band = std::size_t(side) * tile;
    for (auto _ : state) {
        pavmap::OutputFile out(folder() / "alone.til", {});
        out.write(bytes.data(), til::headerSize);
        for (std::size_t at = til::headerSize; at < bytes.size(); at += band) out.write(&bytes[at], band);
        out.commit();
    }
}
BENCHMARK(durableWrite)->Unit(benchmark::kMillisecond)->UseRealTime();

// Keeps the median of every benchmark (or its only run) by name.
class Medians : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.aggregate_name == "median" || run.run_type == Run::RT_Iteration)
                if (run.aggregate_name == "median" || !times.count(key(run)))
                    times[key(run)] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    static std::string key(const Run& run) {
        return run.run_name.function_name + "/" + run.run_name.args;
    }
    std::map<std::string, double> times;  // in the benchmarks' unit, ms
};

// Starts pavmap for the memory figures from a small process forked before
// the benchmark grows: a child's peak memory counts from the size of the
// process it was forked from, so forking from the benchmark itself would
// report the benchmark's memory. The spawner reads a sheet's kind, runs
// `pavmap import` of that sheet and answers its peak resident bytes.
class Spawner {
public:
    Spawner() {
        int request[2], answer[2];
        if (pipe(request) != 0 || pipe(answer) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            close(request[1]);
            close(answer[0]);
            serve(request[0], answer[1]);
        }
        close(request[0]);
        close(answer[1]);
        request_ = request[1];
        answer_ = answer[0];
    }
    ~Spawner() {
        close(request_);
        close(answer_);
        if (pid_ > 0) waitpid(pid_, nullptr, 0);
    }

    long peakMemory(int kind) {
        const char k = char(kind);
        long peak = -1;
        if (write(request_, &k, 1) != 1 || read(answer_, &peak, sizeof peak) != sizeof peak) return -1;
        return peak;
    }

private:
    [[noreturn]] static void serve(int request, int answer) {
        char kind;
        while (read(request, &kind, 1) == 1) {
            const std::string sheet = sheetPath(kind), out = folder() / "child.til";
            long peak = -1;
            pid_t pid = -1;
            try {
                pid = test_support::startProgram(PAVMAP_PATH, {"import", sheet, "--tile", "32x32", "-o", out, "--force"}, {});
            } catch (const std::runtime_error&) {
            }
            int status = 0;
            rusage usage{};
            if (pid > 0 && wait4(pid, &status, 0, &usage) == pid && WIFEXITED(status) &&
                WEXITSTATUS(status) == 0)
                peak = usage.ru_maxrss * 1024L;
            if (write(answer, &peak, sizeof peak) != sizeof peak) break;
        }
        _exit(0);
    }

    pid_t pid_ = -1;
    int request_ = -1, answer_ = -1;
};

void goal(const std::string& what, double ratio, double limit) {
    std::printf("%-66s ratio %5.2f  goal <= %.1f: %s\n", what.c_str(), ratio, limit,
                ratio <= limit ? "holds" : "DOES NOT HOLD");
}

}  // namespace

int main(int argc, char** argv) {
    folder();
    Spawner spawner;
    writeSheets();
    benchmark::Initialize(&argc, argv);
    Medians reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    const double imageBytes = double(side) * side;  // the palette indices the sheet holds
    std::printf("\nGoals (pavmap import of a %u x %u sheet of %u x %u tiles):\n", side, side, tile, tile);
    const double disk = reporter.times["durableWrite/"];
    for (int kind = 0; kind < 2; ++kind) {
        const std::string arg = "/" + std::to_string(kind);
        const double ours = reporter.times["pavmapImport" + arg + "/0"];
        const double theirs = reporter.times["libpngDecode" + arg];
        if (ours > 0 && theirs > 0) {
            goal(std::string(kinds[kind]) + ": import " + std::to_string(int(ours)) +
                     " ms beside libpng's decode " + std::to_string(int(theirs)) + " ms",
                 ours / theirs, 1.5);
            std::printf("  (of which at most %d ms is the safe write of the 16 MiB TIL alone; "
                        "without it the ratio is %.2f)\n",
                        int(disk), (ours - disk) / theirs);
            if (kind == 1)
                goal("rgba exact: import beside libpng's decode plus the safe write",
                     ours / (theirs + disk), 1.2);
        }
        const long peak = spawner.peakMemory(kind);
        if (peak > 0)
            goal(std::string(kinds[kind]) + ": peak memory " + std::to_string(peak / 1024) +
                     " KiB beside the image's " + std::to_string(long(imageBytes) / 1024) + " KiB",
                 peak / imageBytes, 1.5);
        else
            std::printf("%s: pavmap import failed; no memory figure\n", kinds[kind]);
    }
    // The sheet off the palette, by the nearest entry and dithered.
    const double offDecode = reporter.times["libpngDecode/2"];
    for (const auto& [matching, limit] : {std::pair{1, 1.5}, std::pair{2, 3.0}, std::pair{3, 3.0}}) {
        const double ours = reporter.times["pavmapImport/2/" + std::to_string(matching)];
        if (ours > 0 && offDecode > 0)
            goal(std::string("rgba off the palette, --") + matchings[matching] + ": import " +
                     std::to_string(int(ours)) + " ms beside decode plus write " +
                     std::to_string(int(offDecode + disk)) + " ms",
                 ours / (offDecode + disk), limit);
    }
    benchmark::Shutdown();
    return 0;
}
