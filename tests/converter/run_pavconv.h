// Runs the real pavconv binary in a folder of its own.
#pragma once

#include <sys/resource.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/run_program.h"

using test_support::RunResult;

// Runs pavconv to its end and takes its standard output, or sends that to the
// file `outputPath` when one is given (the output is then empty). With a
// `fileSizeLimit`, a write beyond that many bytes fails with EFBIG.
RunResult runPavconv(const std::filesystem::path& dir, const std::vector<std::string>& args,
                     rlim_t fileSizeLimit = RLIM_INFINITY, const char* outputPath = nullptr);
