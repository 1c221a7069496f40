// pavconv's command line as a whole: the banner, the usage, the completion of
// the names and the conversion, with its report on standard output. The
// program's main is this alone; the page runs the same command lines on the
// files of its folder.
#pragma once

namespace pavconv {

// Runs one command line (argv[0] is the program's name) and returns the exit
// status.
int runCommandLine(int argc, char** argv);

}  // namespace pavconv
