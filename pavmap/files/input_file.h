// Opening what pavmap reads. Only regular files are read: a FIFO would make an
// open or a read wait for ever, and a device or a socket may never end. Text
// inputs (maps and tileset files) are read whole, up to a size no map within
// pavmap's own limits comes near. Every refusal is a Failure naming the file.
#pragma once

#include <cstddef>
#include <string>

namespace pavmap {

// The largest map or tileset file read: 65 535 cells take well under 1 MiB
// even as XML tile elements, and a tileset far less.
inline constexpr std::size_t maxTextBytes = std::size_t(64) << 20;

// Opens `path` for reading; the descriptor blocks on reads as usual.
int openInput(const std::string& path);

// The whole of the text file at `path`; a file larger than maxTextBytes, or one
// that grows past it while it is read, is refused.
std::string readTextInput(const std::string& path);

}  // namespace pavmap
