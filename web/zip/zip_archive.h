// The page's backups: a folder of files as one zip archive and back. Written
// entries are deflated with zlib; read archives are held to what the page
// writes and what a backup can need. Every refusal names the entry at fault
// (or says what is wrong with the archive as a whole) and nothing is kept of
// an archive that is refused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace zip {

struct Entry {
    std::string name;
    std::vector<std::uint8_t> bytes;
};

// What an archive may hold. A tile set of 255 tiles of 255 x 255 pixels is
// under 16 MiB; a folder of a few hundred of them is far under the whole.
inline constexpr std::size_t maxEntries = 4096;
inline constexpr std::size_t maxEntryBytes = std::size_t(64) << 20;
inline constexpr std::size_t maxTotalBytes = std::size_t(256) << 20;
inline constexpr std::size_t maxArchiveBytes = maxTotalBytes;

class Refusal : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The archive of the entries, in their order, each deflated.
std::vector<std::uint8_t> write(const std::vector<Entry>& entries);

// The entries of an archive, in the order of its central directory. Refused
// (Refusal): anything but a single-part archive without zip64, an entry
// whose name is empty or holds a path ("/", "\", ".." alone, "."), a control
// character or a byte past 7 bits, or repeats another's; an encrypted entry,
// one stored other than plainly or deflated, one whose declared sizes pass
// the limits above or whose data does not give exactly its declared size and
// CRC-32.
std::vector<Entry> read(std::span<const std::uint8_t> archive);

}  // namespace zip
