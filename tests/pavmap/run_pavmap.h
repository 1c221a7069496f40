// Runs the real pavmap binary in a folder, as a user would.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace pavmap_test {

struct RunResult {
    std::string out, err;  // all of standard output and standard error
    int status;            // exit status, or 128 + signal number
};

RunResult runPavmap(const std::filesystem::path& dir, const std::vector<std::string>& args);

}  // namespace pavmap_test
