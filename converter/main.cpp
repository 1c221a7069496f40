// pavconv <source file[.SPR]> [ <target file[.TIL]> ]
// Converts an SPR sprite file into a TIL tile set for the editor.
#include "converter/command_line.h"

int main(int argc, char** argv) { return pavconv::runCommandLine(argc, argv); }
