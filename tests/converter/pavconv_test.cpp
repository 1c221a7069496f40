// pavconv as a user runs it: its standard output, its exit status and the
// files in its folder afterwards.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fstream>
#include <map>

#include "run_pavconv.h"
#include "support/file_bytes.h"
#include "support/scratch_dir.h"
#include "support/wine_programs.h"
#include "spr_fixtures.h"

namespace {

namespace fs = std::filesystem;
using namespace spr_fixtures;

// Compared byte for byte, including the space before the line end.
const std::string banner =
    "SPR to TIL Converter Utility by Pavonel developers <pavonel@example.org> \n";
const std::string usage = "Usage:\n  pavconv <source file[.SPR]> [ <target file[.TIL]> ]\n";

// The count is passed as text because its padding is checked too: at least five digits, so 768 is
// "00768", while 1300500 is printed in full.
std::string converted(const std::string& source, const std::string& target,
                      const std::string& count) {
    return source + " converted into " + target + "\n" + count + " bytes converted\n";
}

// The reason is taken from strerror, so the expected text follows the system's own wording for
// that error number.
std::string failure(const std::string& what, const std::string& name, int error) {
    return what + ": " + name + "\nError: " + std::strerror(error) + "\n";
}

// Expected even where an old target must survive, as in ZeroWidthKeepsTheTarget: the message does
// not mean that the file under this name is gone.
std::string unlinking(const std::string& target) { return "Unlinking " + target + "\n"; }

// Also the expected answer to a zero width or height in the size bytes, always followed by the
// "Unlinking" line.
const std::string noMemory = "Shortage of memory ... aborting\n";

// A folder entry: a file with its bytes, a folder, a symbolic link to
// `content`, or a named pipe.
struct Entry {
    enum Kind { file, folder, link, fifo };
    std::string path;
    // The bytes of a file or the destination of a link; empty for folders and pipes.
    Bytes content;
    // The default lets a plain {path, bytes} pair in the case table mean a regular file.
    Kind kind = file;
};

Entry folder(const std::string& path) { return {path, "", Entry::folder}; }
Entry fifo(const std::string& path) { return {path, "", Entry::fifo}; }
// `to` is stored as written, so a relative destination is resolved from the folder the link is in.
Entry link(const std::string& path, const std::string& to) { return {path, to, Entry::link}; }

struct Case {
    const char* name;
    std::vector<Entry> before;  // the folder before the run
    std::vector<std::string> args;
    std::string output;  // what follows the banner
    int status;
    // Anything in `before` that is not repeated here must be unchanged after the run. An empty
    // list therefore states that the run created, altered and removed nothing.
    std::vector<Entry> after;  // entries new or changed by the run
    // The largest file the run may write, in bytes; small values make a write fail part-way with
    // EFBIG.
    rlim_t fileSizeLimit = RLIM_INFINITY;
    const char* outputPath = nullptr;  // standard output sent there, not looked at
};

// A folder's entries by path, each as its bytes or a description.
struct Listing {
    // Sorted by path, so the order in which the file system lists a folder has no effect on the
    // comparison.
    std::map<std::string, std::string> entries;
    // Compares the complete maps, so a leftover temporary file fails a case just as a missing
    // target does.
    bool operator==(const Listing&) const = default;
};

// Failure messages show short files byte for byte, longer ones by size and hash.
void PrintTo(const Listing& listing, std::ostream* os) {
    for (const auto& [name, content] : listing.entries) {
        *os << "\n  " << name << ": ";
        if (content.size() <= 40) {
            *os << testing::PrintToString(content);
        } else {
            // A 32-bit FNV-1a hash, used only to tell long contents apart in the message. Equality
            // is decided on the bytes themselves.
            std::uint32_t hash = 2166136261u;
            for (unsigned char c : content) hash = (hash ^ c) * 16777619u;
            *os << content.size() << " bytes, hash " << std::hex << hash << std::dec;
        }
    }
}

std::string describe(const Entry& e) {
    switch (e.kind) {
    case Entry::folder: return "<folder>";
    case Entry::link: return "<link to " + e.content + ">";
    case Entry::fifo: return "<fifo>";
    case Entry::file: break;
    }
    return e.content;
}

Listing listFolder(const fs::path& dir) {
    Listing listing;
    // Goes into subfolders but not through links to folders, so "sp.rites/hero" gets an entry of
    // its own.
    for (const auto& item : fs::recursive_directory_iterator(dir)) {
        const std::string name = item.path().lexically_relative(dir).string();
        // Links must be tested first because the checks below follow them. A link to /dev/zero
        // would otherwise end up in readText, which would never reach the end.
        if (item.is_symlink()) {
            listing.entries[name] = describe(link(name, fs::read_symlink(item.path()).string()));
        } else if (item.is_fifo()) {
            // Described without being opened: opening a pipe to read would block until someone
            // opens it to write.
            listing.entries[name] = describe(fifo(name));
        } else if (item.is_directory()) {
            listing.entries[name] = describe(folder(name));
        } else {
            listing.entries[name] = test_support::readText(item.path());
        }
    }
    return listing;
}

void make(const fs::path& dir, const Entry& e) {
    // Entries are made in the order given, so a folder has to come before the files in it.
    const fs::path path = dir / e.path;
    switch (e.kind) {
    case Entry::folder: fs::create_directories(path); break;
    // The destination comes first in create_symlink, and it need not exist.
    case Entry::link: fs::create_symlink(e.content, path); break;
    // ASSERT_EQ returns from this function only; the calling test runs on with the failure
    // recorded.
    case Entry::fifo: ASSERT_EQ(mkfifo(path.c_str(), 0666), 0); break;
    case Entry::file: std::ofstream(path, std::ios::binary) << e.content; break;
    }
}

// With its extension this makes 244 characters, still within the 255 that common file systems
// allow for one name.
const std::string longName(240, 'n');

std::vector<Case> cases() {
    const Bytes three = spr(16, 16, 3);
    return {
        // Arguments
        {"NoArgumentShowsUsage", {}, {}, usage, 0, {}},
        {"ThreeArgumentsShowUsageAndTouchNothing", {{"a.SPR", three}, {"b.TIL", "old"}},
         {"a", "b", "c"}, usage, 255, {}},

        // Conversion
        {"ThreeSprites", {{"hero.SPR", three}}, {"hero"},
         converted("hero.SPR", "hero.TIL", "00768"), 0, {{"hero.TIL", til(16, 16, 3)}}},
        {"PartialLastSpriteDropped", {{"hero.SPR", spr(4, 3, 2) + "\x04\x03" + "abcdefghijk"}},
         {"hero"}, converted("hero.SPR", "hero.TIL", "00024"), 0, {{"hero.TIL", til(4, 3, 2)}}},
        {"LaterSizeBytesSteppedOver", {{"hero.SPR", spr(2, 3, 5, 9, 0)}}, {"hero"},
         converted("hero.SPR", "hero.TIL", "00030"), 0, {{"hero.TIL", til(2, 3, 5)}}},
        {"EmptySourceGivesHeaderOf16By16", {{"hero.SPR", ""}}, {"hero"},
         converted("hero.SPR", "hero.TIL", "00000"), 0, {{"hero.TIL", tilHeader(16, 16)}}},
        {"OneByteSourceKeepsHeight16", {{"hero.SPR", "\x08"}}, {"hero"},
         converted("hero.SPR", "hero.TIL", "00000"), 0, {{"hero.TIL", tilHeader(8, 16)}}},
        {"CountDoesNotWrap", {{"hero.SPR", spr(16, 16, 300)}}, {"hero"},
         converted("hero.SPR", "hero.TIL", "76800"), 0, {{"hero.TIL", til(16, 16, 300)}}},
        {"LargestSpritesAcrossBufferBoundaries", {{"big.SPR", spr(255, 255, 20)}}, {"big"},
         converted("big.SPR", "big.TIL", "1300500"), 0, {{"big.TIL", til(255, 255, 20)}}},
        {"ExistingTargetIsReplaced", {{"hero.SPR", spr(2, 2, 1)}, {"hero.TIL", Bytes(2000, 'x')}},
         {"hero"}, converted("hero.SPR", "hero.TIL", "00004"), 0, {{"hero.TIL", til(2, 2, 1)}}},

        // Zero width or height
        {"ZeroWidth", {{"hero.SPR", spr(0, 16, 2)}}, {"hero"}, noMemory + unlinking("hero.TIL"),
         255, {}},
        {"ZeroHeight", {{"hero.SPR", spr(16, 0, 2)}}, {"hero"}, noMemory + unlinking("hero.TIL"),
         255, {}},

        {"OneZeroByte", {{"hero.SPR", Bytes(1, '\0')}}, {"hero"},
         noMemory + unlinking("hero.TIL"), 255, {}},

        // Names
        {"LowerCaseExtensionReplaced", {{"hero.spr", three}}, {"hero.spr"},
         converted("hero.spr", "hero.TIL", "00768"), 0, {{"hero.TIL", til(16, 16, 3)}}},
        {"SameNameTwice", {{"hero.SPR", three}}, {"hero", "hero"},
         converted("hero.SPR", "hero.TIL", "00768"), 0, {{"hero.TIL", til(16, 16, 3)}}},
        {"OtherTargetWithDotKept", {{"a.spr", three}}, {"a.spr", "b.xyz"},
         converted("a.spr", "b.xyz", "00768"), 0, {{"b.xyz", til(16, 16, 3)}}},
        {"TargetWithoutDotCompleted", {{"a.spr", three}}, {"a.spr", "out"},
         converted("a.spr", "out.TIL", "00768"), 0, {{"out.TIL", til(16, 16, 3)}}},
        {"DotInFolderPartCounts", {folder("sp.rites"), {"sp.rites/hero", three}},
         {"sp.rites/hero", "out"}, converted("sp.rites/hero", "out.TIL", "00768"), 0,
         {{"out.TIL", til(16, 16, 3)}}},
        {"LongNames", {{longName + ".SPR", three}}, {longName},
         converted(longName + ".SPR", longName + ".TIL", "00768"), 0,
         {{longName + ".TIL", til(16, 16, 3)}}},

        // Files that cannot be opened
        {"MissingSource", {}, {"hero"}, failure("Can't open", "hero.SPR", ENOENT), 255, {}},
        {"TargetNotCreatable", {{"hero.SPR", three}}, {"hero", "nowhere/x.TIL"},
         failure("Can't open", "nowhere/x.TIL", ENOENT), 255, {}},

        // Source and target the same file
        {"TilSourceAlone", {{"hero.TIL", three}}, {"hero.TIL"},
         "Source hero.TIL and target hero.TIL are the same file\n", 255, {}},
        {"SameFileOtherSpelling", {{"hero.SPR", three}}, {"hero", "./hero.SPR"},
         "Source hero.SPR and target ./hero.SPR are the same file\n", 255, {}},
        {"SameFileThroughLink", {{"hero.SPR", three}, link("link.TIL", "hero.SPR")},
         {"hero", "link"}, "Source hero.SPR and target link.TIL are the same file\n", 255, {}},

        // Targets that are not regular files: a pipe would be pavconv's own
        // reader, and a device or a folder cannot be replaced.
        {"PipeAsTargetIsRefused", {{"hero.SPR", spr(16, 16, 300)}, fifo("pipe.TIL")},
         {"hero", "pipe"}, "Can't open: pipe.TIL\nError: Not a regular file\n", 255, {}},
        {"DeviceAsTargetIsRefused", {{"hero.SPR", three}, link("null.TIL", "/dev/null")},
         {"hero", "null"}, "Can't open: null.TIL\nError: Not a regular file\n", 255, {}},
        {"FolderAsTargetIsRefused", {{"hero.SPR", three}, folder("dir.TIL")}, {"hero", "dir"},
         failure("Can't open", "dir.TIL", EISDIR), 255, {}},

        // Sources that are not regular files are refused at once: a pipe
        // nobody writes would be waited on for ever, a device may never end.
        {"PipeAsSourceIsRefused", {fifo("hero.SPR")}, {"hero"},
         "Can't open: hero.SPR\nError: Not a regular file\n", 255, {}},
        {"DeviceAsSourceIsRefused", {link("null.SPR", "/dev/null")}, {"null"},
         "Can't open: null.SPR\nError: Not a regular file\n", 255, {}},

        // Read and write errors
        {"FolderAsSource", {folder("dir.SPR")}, {"dir"}, failure("Can't open", "dir.SPR", EISDIR),
         255, {}},
        {"PixelWriteFails", {{"hero.SPR", three}}, {"hero"},
         failure("Can't write", "hero.TIL", EFBIG) + unlinking("hero.TIL"), 255, {}, 100},
        {"HeaderWriteFails", {{"hero.SPR", three}}, {"hero"},
         failure("Can't write", "hero.TIL", EFBIG) + unlinking("hero.TIL"), 255, {}, 10},

        // Every failure leaves an existing target as it was.
        {"FolderAsSourceKeepsTheTarget", {folder("dir.SPR"), {"dir.TIL", "old"}}, {"dir"},
         failure("Can't open", "dir.SPR", EISDIR), 255, {}},
        {"DevZeroAsSourceKeepsTheTarget", {link("zero.SPR", "/dev/zero"), {"zero.TIL", "old"}},
         {"zero"}, "Can't open: zero.SPR\nError: Not a regular file\n", 255, {}},
        {"ZeroWidthKeepsTheTarget", {{"hero.SPR", spr(0, 16, 2)}, {"hero.TIL", "old"}},
         {"hero"}, noMemory + unlinking("hero.TIL"), 255, {}},
        {"WriteFailureKeepsTheTarget", {{"hero.SPR", three}, {"hero.TIL", "old"}}, {"hero"},
         failure("Can't write", "hero.TIL", EFBIG) + unlinking("hero.TIL"), 255, {}, 100},

        // Success is told only once the target is in place; a report that
        // cannot be written then is a failure all the same.
        {"ReportCannotBeWritten", {{"hero.SPR", three}, {"hero.TIL", "old"}}, {"hero"}, "", 255,
         {{"hero.TIL", til(16, 16, 3)}}, RLIM_INFINITY, "/dev/full"},
        {"ReportOfANewTargetCannotBeWritten", {{"hero.SPR", three}}, {"hero"}, "", 255,
         {{"hero.TIL", til(16, 16, 3)}}, RLIM_INFINITY, "/dev/full"},
        {"UsageCannotBeWritten", {}, {}, "", 255, {}, RLIM_INFINITY, "/dev/full"},
    };
}

// Failure messages then name the case instead of dumping its fields.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class Pavconv : public testing::TestWithParam<Case> {};

// What only a POSIX system has: a FIFO, a device, a limit on the file size,
// a standard output that is full.
bool needsPosix(const Case& c) {
    // An output path counts as well, because the cases that set one use /dev/full.
    if (c.fileSizeLimit != RLIM_INFINITY || c.outputPath) return true;
    // rfind with position 0 tests for a prefix. A link to /dev/null matches, while one to hero.SPR
    // does not and still runs everywhere.
    for (const Entry& e : c.before)
        if (e.kind == Entry::fifo || (e.kind == Entry::link && e.content.rfind("/dev/", 0) == 0))
            return true;
    return false;
}

TEST_P(Pavconv, OutputStatusAndFiles) {
    const Case& c = GetParam();
    if (test_support::underWine() && needsPosix(c)) GTEST_SKIP() << "a POSIX system's own case";
    test_support::ScratchDir dir("pavonel-pavconv");
    Listing expected;
    // The expected listing is built from the same entries that create the folder, and both sides
    // go through describe, so they use the same markers.
    for (const Entry& e : c.before) {
        make(dir.path(), e);
        expected.entries[e.path] = describe(e);
    }
    // Runs after the loop above so that a changed file replaces its old entry: in
    // ExistingTargetIsReplaced the new tiles take the place of the 2000 old bytes.
    for (const Entry& e : c.after) expected.entries[e.path] = describe(e);

    const RunResult run = runPavconv(dir.path(), c.args, c.fileSizeLimit, c.outputPath);

    // Output sent to a path cannot be compared here; the exit status and the folder still are.
    if (!c.outputPath) {
        EXPECT_EQ(run.output, banner + c.output);
    }
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(listFolder(dir.path()), expected);
}

// Case names become test names, so they must be unique and made of letters, digits and underscores
// only.
INSTANTIATE_TEST_SUITE_P(Cases, Pavconv, testing::ValuesIn(cases()),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

// Killed while it writes a large target, pavconv leaves the old one byte for
// byte. The kill comes part-way for certain: pavconv is stopped, and killed
// only once, stopped, it is seen to have read some of its source and not all.
TEST(PavconvKilled, PartWayLeavesTheOldTargetAsItWas) {
    test_support::ScratchDir dir("pavonel-pavconv");
    const Bytes old = til(16, 16, 3);
    make(dir.path(), {"big.TIL", old});
    const Bytes sprites = spr(16, 16, 1 << 17);  // 32 MiB
    make(dir.path(), {"big.SPR", sprites});

    test_support::RunOptions options;
    options.output = test_support::nullStream;
    const pid_t pid = test_support::startProgram(PAVCONV_PATH, {"big"}, dir.path(), options);
    // Where pavconv stands in its source, while it is stopped: -1 before it
    // has opened it.
    const auto position = [&]() -> long long {
        const fs::path fds = "/proc/" + std::to_string(pid) + "/fd";
        std::error_code ignored;
        for (const auto& fd : fs::directory_iterator(fds, ignored)) {
            if (fs::read_symlink(fd.path(), ignored).filename() != "big.SPR") continue;
            std::ifstream info("/proc/" + std::to_string(pid) + "/fdinfo/" +
                               fd.path().filename().string());
            std::string key;
            long long at = -1;
            info >> key >> at;
            return key == "pos:" ? at : -1;
        }
        return -1;
    };
    bool partWay = false;
    for (int look = 0; !partWay && look < 20000; ++look) {
        kill(pid, SIGSTOP);
        const long long at = position();
        partWay = at > 0 && at < (long long)sprites.size();
        if (partWay || at == (long long)sprites.size()) break;
        kill(pid, SIGCONT);
        usleep(200);
    }
    kill(pid, SIGKILL);
    const int status = test_support::waitProgram(pid);
    ASSERT_TRUE(partWay) << "pavconv was never seen part-way through its source";
    EXPECT_EQ(status, 128 + SIGKILL);

    EXPECT_EQ(test_support::readText(dir / "big.TIL"), old);
    // Where the file system gives unnamed files, nothing else is left either.
    const int probe = open(dir.path().c_str(), O_TMPFILE | O_RDWR, 0600);
    if (probe < 0) GTEST_SKIP() << "no unnamed files here: a temporary file may stay";
    close(probe);
    Listing expected;
    expected.entries["big.TIL"] = old;
    expected.entries["big.SPR"] = sprites;
    EXPECT_EQ(listFolder(dir.path()), expected);
}

}  // namespace
