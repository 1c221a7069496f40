// The editor's palette as the files paint programs load, each format chosen by
// the file's extension. Every format holds the 256 entries in index order, a
// colour shared by several entries written once for each; the colours are the
// 8-bit widening the window shows.
#pragma once

#include <string>
#include <vector>

#include "pavmap/files/output_file.h"
#include "pavmap/colour/palette_match.h"

namespace pavmap {

// The extensions palette files are written for, lower case with the dot:
// .gpl (the palette text of GIMP, read by most paint programs), .pal (JASC
// palette text), .act (Adobe colour table), .hex (rrggbb a line) and .png (a
// 16 x 16 indexed swatch whose pixel k is entry k).
const std::vector<std::string>& paletteExtensions();

// The name a palette file gives entry `index`, where its format holds names.
std::string entryName(unsigned index);

// Writes `palette` into `file` as the format of `extension`, one of
// paletteExtensions(); `name` is the palette's own name where the format
// holds one; the caller commits the file. Throws Failure when it cannot be
// written.
void writePaletteFile(OutputFile& file, const std::string& extension,
                      const palette::Widened& palette, const std::string& name);

}  // namespace pavmap
