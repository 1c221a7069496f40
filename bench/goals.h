// Goals of a benchmark program: each compares the median real time of one of
// its benchmarks with that of another (or their single runs, when the program
// runs without repetitions). The program's main runs the benchmarks with the
// usual console report, then prints each goal with its ratio and whether it
// holds. A goal is a statement, not a test: it never fails the run.
#pragma once

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace bench_goals {

struct Goal {
    std::string text;      // what is promised, as printed
    std::string measured;  // the benchmark measured ...
    std::string anchor;    // ... against this one
    double most;           // the ratio measured / anchor that holds the goal
};

// The console report, keeping each benchmark's median (or only) real time.
class Reporter : public benchmark::ConsoleReporter {
public:
    Reporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_None) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            const std::string name = run.run_name.str();
            if (run.run_type == Run::RT_Aggregate ? run.aggregate_name == "median"
                                                  : !medians.count(name))
                medians[name] = run.GetAdjustedRealTime() *
                                benchmark::GetTimeUnitMultiplier(benchmark::kNanosecond) /
                                benchmark::GetTimeUnitMultiplier(run.time_unit);
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> medians;  // ns
};

inline int run(int argc, char** argv, const std::vector<Goal>& goals) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    for (const Goal& goal : goals) {
        const auto measured = reporter.medians.find(goal.measured);
        const auto anchor = reporter.medians.find(goal.anchor);
        if (measured == reporter.medians.end() || anchor == reporter.medians.end()) continue;
        const double ratio = measured->second / anchor->second;
        std::printf("goal: %s (<= %.2f x): %.2f x, %s\n", goal.text.c_str(), goal.most, ratio,
                    ratio <= goal.most ? "holds" : "does not hold");
    }
    return 0;
}

}  // namespace bench_goals
