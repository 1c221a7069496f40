// The page's backup archives read from arbitrary bytes: an archive is either
// refused or read, and what is read, written again, reads back the same.
#include "memory_file.h"
#include "zip/zip_archive.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<zip::Entry> entries;
    try {
        entries = zip::read({data, size});
    } catch (const zip::Refusal&) {
        return 0;
    }
    const std::vector<zip::Entry> again = zip::read(zip::write(entries));
    FUZZ_CHECK(again.size() == entries.size());
    for (std::size_t k = 0; k < entries.size(); ++k)
        FUZZ_CHECK(again[k].name == entries[k].name && again[k].bytes == entries[k].bytes);
    return 0;
}
