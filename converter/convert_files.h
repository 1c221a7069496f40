// pavconv's work on named files: opening, refusing a target that is the
// source itself, converting, and its messages on standard output.
#pragma once

#include <string>

namespace pavconv {

inline constexpr int failureStatus = 255;

// Opens the existing file `name` for reading. On failure prints
// "Can't open: <name>\nError: <cause>\n" and returns -1.
int openOrReport(const std::string& name);

// Converts the SPR file `sourceName` into the TIL file `targetName` (both
// already completed), reporting on standard output. The target is written as
// a new file beside the old one and takes its place only once the conversion
// and its report are complete: any failure, or a kill, leaves an existing
// target as it was. A target that exists and is not a regular file is
// refused. Returns the exit status: 0, or failureStatus.
int convertFiles(const std::string& sourceName, const std::string& targetName);

// Whether everything printed on standard output has reached it.
bool reportWritten();

}  // namespace pavconv
