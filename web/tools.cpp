// The page's tools: pavmap's and pavconv's command lines, run on the files of
// the module's own in-memory folder. The page copies a job's inputs in, runs
// one command line and takes the outputs and the messages back.
#include <emscripten/emscripten.h>

#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include "converter/command_line.h"
#include "pavmap/command_line.h"
#include "zip/zip_command.h"

// Runs the command line of `count` words, packed one after another, each
// ended by a NUL; the first word names the program, pavmap, pavconv or
// pavzip (the page's backups).
// Returns the program's status, or -1 for a program of another name.
extern "C" EMSCRIPTEN_KEEPALIVE int pavtools_run(int count, char* words) {
    std::vector<char*> argv;
    for (int i = 0; i < count; ++i) {
        argv.push_back(words);
        words += std::strlen(words) + 1;
    }
    argv.push_back(nullptr);
    if (count < 1) return -1;
    const std::string_view program = argv[0];
    int status = -1;
    if (program == "pavmap")
        status = pavmap::runCommandLine(count, argv.data());
    else if (program == "pavconv")
        status = pavconv::runCommandLine(count, argv.data());
    else if (program == "pavzip")
        status = zip::runCommandLine(count, argv.data());
    // What the program printed reaches the page before the status does.
    std::fflush(stdout);
    std::fflush(stderr);
    return status;
}
