// Runs the real pavconv binary in a folder of its own.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

struct RunResult {
    std::string output;  // all of standard output
    int status;          // exit status, or 128 + signal number
};

// Starts pavconv with `args` in the folder `dir`, its standard output on the
// open file `out`. With a `fileSizeLimit`, a write beyond that many bytes
// fails with EFBIG. A pavconv still running when the test ends is killed.
pid_t startPavconv(const std::filesystem::path& dir, const std::vector<std::string>& args,
                   int out, rlim_t fileSizeLimit = RLIM_INFINITY);

// Waits for a started pavconv: its exit status, or 128 + signal number.
int waitPavconv(pid_t pid);

// Runs pavconv to its end and takes its standard output, or sends that to the
// file `outputPath` when one is given (the output is then empty).
RunResult runPavconv(const std::filesystem::path& dir, const std::vector<std::string>& args,
                     rlim_t fileSizeLimit = RLIM_INFINITY, const char* outputPath = nullptr);
