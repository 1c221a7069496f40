// pavconv <source file[.SPR]> [ <target file[.TIL]> ]
// Converts an SPR sprite file into a TIL tile set for the editor.
#include <cstdio>
#include <string>

#include "converter/convert_files.h"
#include "converter/names.h"

int main(int argc, char** argv) {
    std::printf("SPR to TIL Converter Utility by Pavonel developers <pavonel@example.org> \n");
    if (argc < 2 || argc > 3) {
        std::printf("Usage:\n  pavconv <source file[.SPR]> [ <target file[.TIL]> ]\n");
        if (!pavconv::reportWritten()) return pavconv::failureStatus;
        return argc < 2 ? 0 : pavconv::failureStatus;
    }

    // One name serves as the source and as the base of the target.
    std::string sourceName = argv[1];
    std::string targetName = argv[argc - 1];
    pavconv::addExtension(sourceName, ".SPR", false);
    pavconv::addExtension(targetName, ".TIL", sourceName == targetName);
    const int status = pavconv::convertFiles(sourceName, targetName);
    return pavconv::reportWritten() ? status : pavconv::failureStatus;
}
