// Runs a program to its end in a folder, with what it prints kept.
#pragma once

#include <sys/resource.h>

#include <filesystem>
#include <string>
#include <vector>

namespace test_support {

struct RunResult {
    std::string output;  // all of standard output
    std::string errors;  // all of standard error
    int status = 0;      // exit status, or 128 + signal number
};

struct RunOptions {
    // A write beyond this many bytes fails with EFBIG.
    rlim_t fileSizeLimit = RLIM_INFINITY;
    // An allocation that would take the program's address space past this
    // many bytes fails.
    rlim_t addressSpaceLimit = RLIM_INFINITY;
    // NAME=VALUE settings added to the environment, in place of any variable
    // of the same name.
    std::vector<std::string> environment;
};

// Runs `program` with `args` in the folder `dir`; throws std::runtime_error
// when it cannot be started.
RunResult runProgram(const std::string& program, const std::vector<std::string>& args,
                     const std::filesystem::path& dir, const RunOptions& options = {});

}  // namespace test_support
