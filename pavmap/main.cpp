// pavmap SUBCOMMAND ...: worlds out to pictures and Tiled maps, and back.
#include "pavmap/command_line.h"
#include "formats/file_system.h"

int main(int argc, char** argv) {
    char** arguments = commandLineArguments(argc, argv);
    return pavmap::runCommandLine(argc, arguments);
}
