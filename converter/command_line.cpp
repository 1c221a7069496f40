// pavconv <source file[.SPR]> [ <target file[.TIL]> ]
#include "converter/command_line.h"

#include <cstdio>
#include <string>

#include "converter/convert_files.h"
#include "converter/names.h"

namespace pavconv {

int runCommandLine(int argc, char** argv) {
    std::printf("SPR to TIL Converter Utility by Pavonel developers <pavonel@example.org> \n");
    if (argc < 2 || argc > 3) {
        std::printf("Usage:\n  pavconv <source file[.SPR]> [ <target file[.TIL]> ]\n");
        if (!reportWritten()) return failureStatus;
        return argc < 2 ? 0 : failureStatus;
    }

    // One name serves as the source and as the base of the target.
    std::string sourceName = argv[1];
    std::string targetName = argv[argc - 1];
    addExtension(sourceName, ".SPR", false);
    addExtension(targetName, ".TIL", sourceName == targetName);
    const int status = convertFiles(sourceName, targetName);
    return reportWritten() ? status : failureStatus;
}

}  // namespace pavconv
