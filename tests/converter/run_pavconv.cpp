/*
 * Runs the converter to its end, either through runProgram or, given an output path, by starting
 * it on an opened descriptor and waiting.
 */
#include "run_pavconv.h"

#include <fcntl.h>
#include <unistd.h>

#include <stdexcept>

RunResult runPavconv(const std::filesystem::path& dir, const std::vector<std::string>& args,
                     rlim_t fileSizeLimit, const char* outputPath) {
    test_support::RunOptions options;
    options.fileSizeLimit = fileSizeLimit;
    if (!outputPath) return test_support::runProgram(PAVCONV_PATH, args, dir, options);
    // Without O_CREAT or O_TRUNC, the file must already exist and is not emptied first.
    const int out = open(outputPath, O_WRONLY | O_CLOEXEC);
    if (out < 0) throw std::runtime_error("cannot open the output file");
    options.output = out;
    pid_t pid;
    try {
        pid = test_support::startProgram(PAVCONV_PATH, args, dir, options);
    } catch (...) {
        // This function owns the descriptor, so a failed start must close it too.
        close(out);
        throw;
    }
    close(out);
    RunResult result;
    result.status = test_support::waitProgram(pid);
    return result;
}
