// The parts of a file's name that pavmap derives outputs from: its last name,
// its extension.
#pragma once

#include <string>

namespace pavmap {

// `path` with its extension (the part after the last dot of the last name, if
// any) replaced by `extension`, which starts with a dot.
std::string withExtension(const std::string& path, const std::string& extension);

// The last name of `path` without its extension.
std::string baseName(const std::string& path);

// Whether `name` holds a control character (NUL included), which no name a
// file gives another file may hold.
bool hasControlCharacter(const std::string& name);

// The extension of `path`, dot included, in lower case; empty when it has none.
std::string lowerExtension(const std::string& path);

}  // namespace pavmap
