// Completion of the file names that pavconv is given.
#pragma once

#include <string>
#include <string_view>

namespace pavconv {

// Completes `name` in place and returns it. The last "." anywhere in the name
// counts, a dot in a directory part included. Without a dot, `ext` is
// appended; with one, the name is cut at it and `ext` appended when `replace`
// is set, and left unchanged otherwise.
std::string& addExtension(std::string& name, std::string_view ext, bool replace);

}  // namespace pavconv
