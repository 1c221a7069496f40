// pavmap SUBCOMMAND ...: worlds out to pictures and Tiled maps, and back.
#include "pavmap/command_line.h"

int main(int argc, char** argv) { return pavmap::runCommandLine(argc, argv); }
