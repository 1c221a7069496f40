// The same tests for the Windows build's programs: with PAVONEL_WINE_PROGRAMS
// naming a folder of .exe files, a test runs the program of that name from
// there under Wine in place of the Linux build's (scripts/test.sh does so
// with a selection of the tables of cases).
#pragma once

#include <string>
#include <vector>

namespace test_support {

// Whether the programs under test are the Windows build's, under Wine.
bool underWine();

// The words that start `program` (a path in the Linux build): the path
// itself, or Wine and the .exe of the same name.
std::vector<std::string> commandFor(const std::string& program);

// What a program printed, with the lines ended as on Linux: a Windows
// program's standard streams end them with CR LF.
std::string linuxLines(std::string text);

}  // namespace test_support
