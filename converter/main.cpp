// pavconv <source file[.SPR]> [ <target file[.TIL]> ]
// Converts an SPR sprite file into a TIL tile set for the editor.
#include "converter/command_line.h"
#include "formats/file_system.h"

int main(int argc, char** argv) {
    char** arguments = commandLineArguments(argc, argv);
    return pavconv::runCommandLine(argc, arguments);
}
