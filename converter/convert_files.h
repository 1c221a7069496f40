// pavconv's work on named files: opening, refusing a target that is the
// source itself, converting, and its messages on standard output.
#pragma once

#include <string>

namespace pavconv {

inline constexpr int failureStatus = 255;

// Opens `name` with the open(2) `flags`: with O_CREAT the file is created, or
// emptied when it exists, readable and writable. On failure prints
// "Can't open: <name>\nError: <cause>\n" and returns -1.
int openOrReport(const std::string& name, int flags);

// Converts the SPR file `sourceName` into the TIL file `targetName` (both
// already completed), reporting on standard output. Whatever goes wrong after
// the target was created, the target is deleted if it is a regular file (a
// device or a pipe given as the target stays). Returns the exit status:
// 0, or failureStatus.
int convertFiles(const std::string& sourceName, const std::string& targetName);

}  // namespace pavconv
