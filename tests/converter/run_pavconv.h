// Runs the real pavconv binary in a folder of its own.
#pragma once

#include <sys/resource.h>

#include <filesystem>
#include <string>
#include <vector>

struct RunResult {
    std::string output;  // all of standard output
    int status;          // exit status, or 128 + signal number
};

// Runs pavconv with `args` in the folder `dir`. With a `fileSizeLimit`, a
// write beyond that many bytes fails with EFBIG.
RunResult runPavconv(const std::filesystem::path& dir, const std::vector<std::string>& args,
                     rlim_t fileSizeLimit = RLIM_INFINITY);
