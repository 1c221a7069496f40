// The page's backup archives: what they write, Info-ZIP's unzip reads back
// byte for byte; what Info-ZIP's zip writes, they read; and a table of
// damaged and hostile archives, each refused with a message naming the entry.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>

#include "support/file_bytes.h"
#include "support/run_program.h"
#include "support/scratch_dir.h"
#include "zip/zip_archive.h"

namespace {

using test_support::Bytes;

Bytes text(std::string_view s) { return Bytes(s.begin(), s.end()); }

Bytes noise(std::size_t n) {
    std::mt19937 random(7);
    Bytes b(n);
    for (auto& byte : b) byte = std::uint8_t(random());
    return b;
}

// Files a backup holds: an empty one, one that deflates well, one that does
// not deflate at all (it is stored), and bytes 0x1A and CR LF.
std::vector<zip::Entry> folder() {
    Bytes tiles(70000);
    for (std::size_t i = 0; i < tiles.size(); ++i) tiles[i] = std::uint8_t(i / 256 % 18);
    return {{"empty.wld", {}}, {"demo.til", tiles}, {"noise.spr", noise(5000)},
            {"Mixed Case 1.WLD", text("a\x1a\r\nb")}};
}

void expectSame(const std::vector<zip::Entry>& got, const std::vector<zip::Entry>& wanted) {
    ASSERT_EQ(got.size(), wanted.size());
    for (std::size_t k = 0; k < got.size(); ++k) {
        EXPECT_EQ(got[k].name, wanted[k].name);
        EXPECT_TRUE(got[k].bytes == wanted[k].bytes) << wanted[k].name;
    }
}

TEST(Zip, WrittenArchivesReadBackAndUnzipAgrees) {
    const auto entries = folder();
    const Bytes archive = zip::write(entries);
    expectSame(zip::read(archive), entries);

    test_support::ScratchDir dir;
    test_support::writeBytes(dir / "backup.zip", archive);
    test_support::RunOptions options;
    options.searchPath = true;
    const auto tested = test_support::runProgram("unzip", {"-tq", "backup.zip"}, dir.path(), options);
    EXPECT_EQ(tested.status, 0) << tested.output << tested.errors;
    const auto unpacked = test_support::runProgram("unzip", {"-q", "-d", "out", "backup.zip"}, dir.path(), options);
    ASSERT_EQ(unpacked.status, 0) << unpacked.output << unpacked.errors;
    for (const auto& e : entries) EXPECT_TRUE(test_support::readBytes(dir / ("out/" + e.name)) == e.bytes) << e.name;
}

TEST(Zip, ReadsWhatZipWrites) {
    const auto entries = folder();
    test_support::ScratchDir dir;
    std::vector<std::string> args{"-q", "-X", "made.zip"};
    for (const auto& e : entries) {
        test_support::writeBytes(dir / e.name, e.bytes);
        args.push_back(e.name);
    }
    test_support::RunOptions options;
    options.searchPath = true;
    const auto made = test_support::runProgram("zip", args, dir.path(), options);
    ASSERT_EQ(made.status, 0) << made.output << made.errors;
    expectSame(zip::read(test_support::readBytes(dir / "made.zip")), entries);
}

// ---- damaged and hostile archives -------------------------------------------

// Every place of the archive where the bytes `from` stand (local header and
// central directory both) get `to`, of the same length.
Bytes replaced(Bytes archive, std::string_view from, std::string_view to) {
    for (auto at = archive.begin();
         (at = std::search(at, archive.end(), from.begin(), from.end())) != archive.end();)
        at = std::copy(to.begin(), to.end(), at);
    return archive;
}

// The offset of the central directory's record of the entry with this name.
std::size_t centralRecord(const Bytes& archive, std::string_view name) {
    const std::string_view signature("PK\x01\x02", 4);
    for (auto at = archive.begin();
         (at = std::search(at, archive.end(), signature.begin(), signature.end())) != archive.end(); ++at) {
        const std::size_t offset = std::size_t(at - archive.begin());
        const std::size_t length = archive[offset + 28] | archive[offset + 29] << 8;
        if (std::string_view(reinterpret_cast<const char*>(&archive[offset + 46]), length) == name) return offset;
    }
    throw std::runtime_error("no entry " + std::string(name));
}

void put32(Bytes& b, std::size_t at, std::uint32_t v) {
    for (int k = 0; k < 4; ++k) b[at + k] = std::uint8_t(v >> 8 * k);
}

// The archive with the named entry's central record changed at `field`
// (its offset in the record) to a 32-bit or 16-bit value.
Bytes centralField(Bytes archive, std::string_view name, std::size_t field, std::uint32_t value, int width = 4) {
    const std::size_t at = centralRecord(archive, name) + field;
    if (width == 4) {
        put32(archive, at, value);
    } else {
        archive[at] = std::uint8_t(value);
        archive[at + 1] = std::uint8_t(value >> 8);
    }
    return archive;
}

TEST(Zip, DamagedAndHostileArchivesAreRefusedNamingTheEntry) {
    const Bytes good = zip::write({{"ab", text("x")}, {"aaaa.wld", Bytes(3000, 'w')}, {"bbbb.wld", text("bbbb")}});
    Bytes flippedData = good;
    flippedData[30 + 2 + 1 + 30 + 8 + 3] ^= 0x55;  // inside aaaa.wld's deflated data
    Bytes cut = good;
    cut.resize(good.size() / 2);
    const struct {
        const char* what;
        Bytes archive;
        const char* message;  // what the refusal must hold
    } cases[] = {
        {"a path", replaced(good, "aaaa.wld", "../a.wld"), "\"../a.wld\" holds a path"},
        {"a folder", replaced(good, "aaaa.wld", "dir/a.wl"), "\"dir/a.wl\" holds a path"},
        {"a Windows path", replaced(good, "aaaa.wld", "..\\a.wld"), "\"..\\a.wld\" holds a path"},
        {"the folder above", replaced(good, "ab", ".."), "\"..\" names a folder"},
        {"a control character", replaced(good, "aaaa.wld", "a\x01" "aa.wld"), "\"a\\x01aa.wld\" has a name with a byte"},
        {"a byte past 7 bits", replaced(good, "aaaa.wld", "a\xe9" "aa.wld"), "\"a\\xe9aa.wld\" has a name"},
        {"a name twice", replaced(good, "bbbb.wld", "aaaa.wld"), "\"aaaa.wld\" comes twice"},
        {"a huge declared size", centralField(good, "aaaa.wld", 24, 0x7FFFFFFF), "\"aaaa.wld\" declares 2147483647 bytes"},
        {"a size its data cannot hold", centralField(good, "bbbb.wld", 24, 1 << 20),
         "\"bbbb.wld\" declares 1048576 bytes, more than its 4 bytes of data can hold"},
        {"a size too small", centralField(good, "aaaa.wld", 24, 2999), "\"aaaa.wld\" holds more than the 2999 bytes"},
        {"a size too large", centralField(good, "aaaa.wld", 24, 3001), "\"aaaa.wld\" holds 3000 bytes, not the 3001"},
        {"a bad CRC", centralField(good, "bbbb.wld", 16, 0x12345678), "\"bbbb.wld\" fails its CRC-32 check"},
        {"damaged data", flippedData, "\"aaaa.wld\" "},
        {"encryption", centralField(good, "bbbb.wld", 8, 1, 2), "\"bbbb.wld\" is encrypted"},
        {"another method", centralField(good, "aaaa.wld", 10, 12, 2), "\"aaaa.wld\" is packed in a way"},
        {"an offset outside", centralField(good, "bbbb.wld", 42, 0x00FFFFFF), "\"bbbb.wld\" has no header"},
        {"a cut archive", cut, "no end of its central directory"},
        {"no archive", text("TILE FILE and more"), "not a zip archive"},
    };
    for (const auto& c : cases) {
        try {
            zip::read(c.archive);
            ADD_FAILURE() << c.what << ": read";
        } catch (const zip::Refusal& refusal) {
            EXPECT_NE(std::string(refusal.what()).find(c.message), std::string::npos)
                << c.what << ": " << refusal.what();
        }
    }
    expectSame(zip::read(good), {{"ab", text("x")}, {"aaaa.wld", Bytes(3000, 'w')}, {"bbbb.wld", text("bbbb")}});
}

// An archive whose entries each declare a size their deflated data could
// hold, but more than a backup may hold in all, is refused before anything
// is inflated.
TEST(Zip, DeclaredTotalsPastTheLimitAreRefused) {
    Bytes halfNoise = noise(140000);
    for (std::size_t i = 0; i < halfNoise.size(); i += 2) halfNoise[i] = 0;
    std::vector<zip::Entry> entries;
    for (int k = 0; k < 5; ++k) entries.push_back({"f" + std::to_string(k), halfNoise});
    Bytes archive = zip::write(entries);
    for (int k = 0; k < 5; ++k) archive = centralField(archive, "f" + std::to_string(k), 24, zip::maxEntryBytes);
    try {
        zip::read(archive);
        ADD_FAILURE() << "read";
    } catch (const zip::Refusal& refusal) {
        EXPECT_NE(std::string(refusal.what()).find("\"f4\" brings the files past the 256 MiB"), std::string::npos)
            << refusal.what();
    }
}

}  // namespace
