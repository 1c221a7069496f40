// Starting the program a probe measures, for the side-by-side probes.
#pragma once

#include <sys/types.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "support/run_program.h"

// Starts argv[0] (found on PATH) with the null-terminated argv, its standard
// streams on /dev/null; it goes with the probe, however the probe ends. Its
// pid, or -1 when it could not be started.
inline pid_t startQuietChild(char* const argv[]) {
    std::vector<std::string> args;
    for (char* const* a = argv + 1; *a; ++a) args.emplace_back(*a);
    test_support::RunOptions quiet;
    quiet.input = quiet.output = quiet.errors = test_support::nullStream;
    quiet.searchPath = true;
    try {
        return test_support::startProgram(argv[0], args, {}, quiet);
    } catch (const std::runtime_error&) {
        return -1;
    }
}
