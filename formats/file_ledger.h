// What this process last read or wrote under each name, so that a save can
// tell whether someone else changed the file meanwhile (another editor in the
// same folder, another tab of the page), and keep that file before replacing
// it. A file is judged by its bytes, which are kept here: the files this
// guards (worlds, at most 65 587 bytes) are small, and comparing bytes is the
// one sure test (a size, a time or an identity can agree across a change, and
// differ where nothing changed).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Files longer than this are not noted: a later save of theirs keeps nothing.
inline constexpr std::size_t ledgerLimit = std::size_t(1) << 17;

// Notes the bytes of the file just opened as `fd` under `path` (the seam's
// openRegular calls it); the file's position is left at its start.
void noteRead(const char* path, int fd);

// Notes that this process has just written `bytes` under `path`.
void noteWritten(const char* path, const std::vector<std::uint8_t>& bytes);

// Before a save replaces `path`: when the file there differs from what this
// process last read or wrote there, it is first copied, as it is, under a new
// name in its folder: the name with "-2" (the lowest number that is free)
// before its extension, cut so that it has at most `longestName` characters
// where the name allows. The copy is told of on standard error (and on the
// page, in its notice), and its name given in `kept`. A file never noted, or
// gone, is not kept. 0, or the errno of a copy that could not be made (then
// nothing was kept and the save should not go ahead).
int keepIfChanged(const char* path, std::size_t longestName, std::string& kept);

// Tells of a kept copy: `line` (one line, its end included) on standard
// error, and in the page also in its notice beside the canvas, which names
// both files. One source per place: formats/desktop/kept_notice.cpp on the desktop,
// formats/web/kept_notice.cpp in the page.
void tellKeptCopy(const std::string& saved, const std::string& kept, const std::string& line);
