// A program a benchmark times or prepares with, run in `dir` as a user runs
// it; one that fails ends the benchmark program with what it printed.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/run_program.h"

inline void checkedRun(const std::string& program, const std::vector<std::string>& args,
                       const std::filesystem::path& dir, const std::vector<std::string>& environment = {}) {
    test_support::RunOptions options;
    options.environment = environment;
    const auto result = test_support::runProgram(program, args, dir, options);
    if (result.status != 0) throw std::runtime_error(program + " failed: " + result.errors);
}
