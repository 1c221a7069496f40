// pavmap's command line as a whole: the subcommands, their parsing, and the
// messages and status of a run. The program's main is this alone; the page
// runs the same command lines on the files of its folder.
#pragma once

namespace pavmap {

// Runs one command line (argv[0] is the program's name). Status 0 after work
// done (silent unless -v), 1 when the work fails (one line naming the file on
// standard error), 2 for a bad command line (one line, then the usage).
int runCommandLine(int argc, char** argv);

}  // namespace pavmap
