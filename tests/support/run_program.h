// Starting a program as a child of the caller, and running one to its end in a
// folder with what it prints kept: one way for every test and probe.
//
// A child goes with its parent however the parent ends (a signal of the
// caller's choice is sent to it then), so that a program that hangs never
// outlives the test that started it.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

namespace test_support {

struct RunResult {
    std::string output;  // all of standard output
    std::string errors;  // all of standard error
    int status = 0;      // exit status, or 128 + signal number
};

// A child's standard stream: the caller's own, /dev/null, or else a descriptor
// the caller opened (which stays the caller's to close).
inline constexpr int callersStream = -1;
inline constexpr int nullStream = -2;

struct RunOptions {
    // A write beyond this many bytes fails with EFBIG.
    rlim_t fileSizeLimit = RLIM_INFINITY;
    // An allocation that would take the program's address space past this
    // many bytes fails.
    rlim_t addressSpaceLimit = RLIM_INFINITY;
    // NAME=VALUE settings added to the environment, in place of any variable
    // of the same name.
    std::vector<std::string> environment;
    // The standard streams of a program that startProgram starts; runProgram
    // takes output and errors itself.
    int input = callersStream, output = callersStream, errors = callersStream;
    // A program named without a slash is looked for on PATH.
    bool searchPath = false;
    // What the program is sent when the caller ends.
    int parentDeathSignal = SIGKILL;
};

// Starts `program` with `args` in the folder `dir` (the caller's own when
// empty); its process id. Throws std::runtime_error when it cannot be started;
// a program that cannot be run ends at once with status 127.
pid_t startProgram(const std::string& program, const std::vector<std::string>& args,
                   const std::filesystem::path& dir, const RunOptions& options = {});
// Waits for a started program to end: its exit status, or 128 + signal number.
int waitProgram(pid_t pid);

// Runs `program` with `args` in the folder `dir` to its end; throws
// std::runtime_error when it cannot be started.
RunResult runProgram(const std::string& program, const std::vector<std::string>& args,
                     const std::filesystem::path& dir, const RunOptions& options = {});

}  // namespace test_support
