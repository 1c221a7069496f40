// pavzip, the page's backup tool in its tools module, on the files of the
// folder it runs in:
//
//   pavzip pack ARCHIVE FILE...   the files into a new zip archive
//   pavzip unpack ARCHIVE         the archive's files beside it, the archive
//                                 itself gone (unless it holds a file of its
//                                 name); a refused archive writes nothing
//
// It prints one line saying why it refused, and ends with status 1 then; 2
// for a command line it does not know.
#pragma once

namespace zip {

int runCommandLine(int argc, char** argv);

}  // namespace zip
