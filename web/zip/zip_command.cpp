/*
 * Turns the command line into a pack or unpack run over whole files held in memory. Both commands
 * finish reading and converting before they touch anything on disk, and a Refusal thrown at any
 * step ends in runCommandLine as one printed line and status 1.
 */
#include "zip/zip_command.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "zip/zip_archive.h"

namespace zip {
namespace {

std::vector<std::uint8_t> readFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    if (!in) throw Refusal(name + ": cannot be read");
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    // tellg gives -1 on failure, so the sign is tested before the unsigned cast, and the limit
    // before the buffer is allocated.
    if (size < 0 || std::uint64_t(size) > maxArchiveBytes) throw Refusal(name + ": larger than a backup may be");
    in.seekg(0);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) throw Refusal(name + ": cannot be read");
    return bytes;
}

void writeFile(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // A failed open or write leaves the stream in error, so this one test after flushing covers
    // them too.
    if (!out.flush()) throw Refusal(name + ": cannot be written");
}

}  // namespace

int runCommandLine(int argc, char** argv) {
    const std::string_view command = argc > 1 ? argv[1] : "";
    try {
        if (command == "pack" && argc >= 3) {
            std::vector<Entry> entries;
            for (int k = 3; k < argc; ++k) entries.push_back({argv[k], readFile(argv[k])});
            writeFile(argv[2], write(entries));
            return 0;
        }
        if (command == "unpack" && argc == 3) {
            const std::string archive = argv[2];
            const std::vector<Entry> entries = read(readFile(archive));
            // Removed only after read accepts it, and before the writes, so an entry with the
            // archive's own name survives.
            std::remove(archive.c_str());
            for (const Entry& e : entries) writeFile(e.name, e.bytes);
            return 0;
        }
    } catch (const Refusal& refusal) {
        std::printf("%s\n", refusal.what());
        return 1;
    }
    std::printf("pavzip: pack ARCHIVE FILE... or unpack ARCHIVE\n");
    return 2;
}

}  // namespace zip
