// The file-system seam, on every system it is built for: bytes stay bytes,
// identity follows the file and not its name, path names split on the
// system's separators, a replacement stopped at any step keeps the old file,
// and a world saved over another's change keeps that change.
#include "formats/file_system.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "formats/replace_file.h"
#include "formats/wld_file.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::string;

// Windows takes '\' as a separator too; everything else takes '/' alone.
constexpr bool backslashSeparates = fs::path::preferred_separator == '\\';

Bytes stored(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void store(const std::string& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

int replace(const std::string& path, const Bytes& content) {
    FileReplacement file;
    if (const int fault = file.begin(path.c_str())) return fault;
    if (const int fault = file.write(content.data(), content.size())) return fault;
    return file.commit();
}

std::vector<std::string> listing(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class FileSystem : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device noise;
        for (int tries = 0; folder.empty() && tries < 100; ++tries) {
            const fs::path name =
                fs::temp_directory_path() / ("pavonel-fs-" + std::to_string(noise()));
            if (fs::create_directory(name)) folder = name;
        }
        ASSERT_FALSE(folder.empty());
    }
    void TearDown() override {
        std::error_code ignored;
        if (!folder.empty()) fs::remove_all(folder, ignored);
    }
    std::string at(const std::string& name) const { return (folder / name).string(); }

    fs::path folder;
};

// 0x1A ends a text-mode read on Windows, and CR LF shrinks to LF there: both,
// and a lone CR and LF, go through the replacement and both ways of reading
// unchanged.
TEST_F(FileSystem, BinaryBytesRoundTrip) {
    const Bytes content("\x1A" "a\r\nb\x1A\r\r\n\n\0\xFF\r" "end\x1A", 17);
    ASSERT_EQ(replace(at("w.til"), content), 0);
    EXPECT_EQ(stored(at("w.til")), content);

    const int fd = openRegular(at("w.til").c_str());
    ASSERT_GE(fd, 0) << std::strerror(errno);
    char buffer[64] = {};
    EXPECT_EQ(read(fd, buffer, sizeof buffer), long(content.size()));
    EXPECT_EQ(Bytes(buffer, content.size()), content);
    for (std::size_t offset = 0; offset <= content.size(); ++offset) {
        SCOPED_TRACE(offset);
        char rest[64] = {};
        EXPECT_EQ(readAt(fd, rest, sizeof rest, offset), (long long)(content.size() - offset));
        EXPECT_EQ(Bytes(rest, content.size() - offset), content.substr(offset));
    }
    close(fd);

    const int any = openForReading(at("w.til").c_str());
    ASSERT_GE(any, 0) << std::strerror(errno);
    EXPECT_EQ(read(any, buffer, sizeof buffer), long(content.size()));
    close(any);
}

// Two names of one file have one identity, a copy has another, and an open
// file has the identity of its name.
TEST_F(FileSystem, IdentityFollowsTheFileNotItsName) {
    store(at("w.wld"), "world");
    fs::copy_file(at("w.wld"), at("copy.wld"));
    fs::create_hard_link(at("w.wld"), at("linked.wld"));
    fs::create_directory(at("sub"));
    struct Case {
        std::string name;
        bool same;
    };
    const Case cases[] = {
        {at("w.wld"), true},
        {(folder / "sub" / ".." / "w.wld").string(), true},
        {at("linked.wld"), true},
        {at("copy.wld"), false},
        {at("sub"), false},
    };
    FileIdentity original;
    ASSERT_TRUE(fileIdentity(at("w.wld").c_str(), original));
    const int fd = openRegular(at("w.wld").c_str());
    ASSERT_GE(fd, 0);
    FileIdentity open;
    EXPECT_TRUE(fileIdentity(fd, open));
    close(fd);
    EXPECT_EQ(open, original);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FileIdentity other;
        ASSERT_TRUE(fileIdentity(c.name.c_str(), other)) << std::strerror(errno);
        EXPECT_EQ(other == original, c.same);
    }
    FileIdentity none;
    errno = 0;
    EXPECT_FALSE(fileIdentity(at("missing.wld").c_str(), none));
    EXPECT_EQ(errno, ENOENT);
}

// The seam's bytes through every call, for a name the seam takes in UTF-8.
void roundTrip(const std::string& path) {
    const Bytes content = "world at " + path;
    ASSERT_EQ(replace(path, "first"), 0) << std::strerror(errno);
    ASSERT_EQ(replace(path, content), 0) << std::strerror(errno);
    EXPECT_TRUE(pathExists(path.c_str()));
    FileIdentity named, open;
    EXPECT_TRUE(fileIdentity(path.c_str(), named)) << std::strerror(errno);
    const int fd = openRegular(path.c_str());
    ASSERT_GE(fd, 0) << std::strerror(errno);
    EXPECT_TRUE(fileIdentity(fd, open));
    EXPECT_EQ(named, open);
    Bytes read(content.size() + 1, '\0');
    EXPECT_EQ(readAt(fd, read.data(), read.size(), 0), static_cast<long long>(content.size()));
    close(fd);
    EXPECT_EQ(read.substr(0, content.size()), content);
    const int whole = openForReading(path.c_str());
    EXPECT_GE(whole, 0) << std::strerror(errno);
    if (whole >= 0) close(whole);
}

// Names in letters of any script, and a path longer than the 260 characters
// Windows' plain calls take, reach the file system as they were given: the
// file is there under that very name, and read, identified and replaced.
TEST_F(FileSystem, NamesInAnyScriptAndOfAnyLength) {
    const std::string name = "\xC5\x81\xC3\xB3" "d\xC5\xBA-\xE6\x97\xA5\xE6\x9C\xAC.wld";  // Łódź-日本.wld
    SCOPED_TRACE("any script");
    // Joined as bytes: fs::path takes a narrow name in the ANSI code page.
    roundTrip(folder.string() + "/" + name);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::u8string found = entry.path().filename().u8string();
        names.emplace_back(found.begin(), found.end());
    }
    EXPECT_EQ(names, std::vector<std::string>{name});

    std::string deep = folder.string();
    for (int k = 0; deep.size() < 320; ++k) deep += "/folder-of-a-long-path-" + std::to_string(k);
    const auto utf8Path = [](const std::string& path) {
        return fs::path(std::u8string(path.begin(), path.end()));
    };
    fs::create_directories(utf8Path(deep));
    SCOPED_TRACE("long path");
    roundTrip(deep + "/" + name);

    // A name of more than 255 characters is too long on every system.
    const std::string tooLong = folder.string() + "/" + std::string(256, 'x');
    errno = 0;
    EXPECT_EQ(openRegular(tooLong.c_str()), -1);
    EXPECT_EQ(errno, ENAMETOOLONG) << std::strerror(errno);
    EXPECT_EQ(replace(tooLong, "world"), ENAMETOOLONG);

    // Removed one by one, so that nothing is left for the folder's removal
    // that the C++ library's walk on Windows would not take.
    EXPECT_TRUE(fs::remove(utf8Path(folder.string() + "/" + name)));
    EXPECT_TRUE(fs::remove(utf8Path(deep + "/" + name)));
    for (fs::path step = utf8Path(deep); step != folder; step = step.parent_path())
        EXPECT_TRUE(fs::remove(step)) << step;
}

// Names Windows keeps for devices, or would cut short, are refused there
// with nothing written; elsewhere they are names like any other.
TEST_F(FileSystem, NamesWindowsReservesAreRefusedThere) {
    struct Case {
        std::string name;
        bool reserved;
    };
    const Case cases[] = {
        {"CON", true}, {"nul", true}, {"COM1.til", true}, {"lpt9.wld", true}, {"Aux .png", true},
        {"CONOUT$", true}, {"COM\xC2\xB9", true}, {"w.wld.", true}, {"w.wld ", true},
        {"sub./w.wld", true}, {"NUL/w.wld", true},
        {"COM0", false}, {"COM10.til", false}, {"CONSOLE.wld", false}, {"nul-world.wld", false},
        {".pavonel", false}, {"a.b.wld", false}, {"./w.wld", false}, {"../w.wld", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(reservedName(c.name), backslashSeparates && c.reserved);
        EXPECT_EQ(reservedName("C:\\games\\" + c.name), backslashSeparates && c.reserved);
    }
    for (const Case& c : cases) {
        if (!c.reserved || c.name.find('/') != std::string::npos) continue;
        SCOPED_TRACE(c.name);
        // Joined as bytes: fs::path takes a narrow name in the ANSI code page.
        const std::string path = folder.string() + "/" + c.name;
        if (backslashSeparates) {
            EXPECT_EQ(replace(path, "world"), EINVAL);
            errno = 0;
            EXPECT_EQ(openForReading(path.c_str()), -1);
            EXPECT_EQ(errno, EINVAL);
            EXPECT_FALSE(pathExists(path.c_str()));
        } else {
            EXPECT_EQ(replace(path, "world"), 0);
            EXPECT_EQ(stored(path), "world");
            fs::remove(path);
        }
    }
    EXPECT_EQ(listing(folder), std::vector<std::string>{});
}

// The folder part of a path ends at its last separator; a world's tile set
// is found beside it however the path was written.
TEST_F(FileSystem, PathsSplitOnTheSystemsSeparators) {
    struct Case {
        std::string path;
        std::size_t start;          // where '/' alone separates
        std::size_t startWindows;   // where '\' and a drive's ':' do too
    };
    const Case cases[] = {
        {"demo.wld", 0, 0},
        {"sub/demo.wld", 4, 4},
        {"/a/b/demo.wld", 5, 5},
        {"sub\\demo.wld", 0, 4},
        {"a\\b/c\\demo.wld", 4, 6},
        {"C:demo.wld", 0, 2},
        {"C:\\demo.wld", 0, 3},
        {"sub/", 4, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(nameStart(c.path), backslashSeparates ? c.startWindows : c.start);
    }

    fs::create_directory(at("sub"));
    store(at("sub/demo.til"), "tiles");
    const std::string world = at("sub") + (backslashSeparates ? "\\" : "/") + "demo.wld";
    const std::string beside = world.substr(0, nameStart(world)) + "demo.til";
    const int fd = openRegular(beside.c_str());
    EXPECT_GE(fd, 0) << beside << ": " << std::strerror(errno);
    if (fd >= 0) close(fd);
}

// What is no regular file is refused by both opens and by the replacement,
// with the reason every system gives.
TEST_F(FileSystem, FoldersAndMissingFilesAreRefusedWithTheirReason) {
    fs::create_directory(at("folder.wld"));
    struct Case {
        std::string path;
        int error;
    };
    const Case cases[] = {
        {at("folder.wld"), EISDIR},
        {at("missing.wld"), ENOENT},
        {at("none/w.wld"), ENOENT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        errno = 0;
        EXPECT_EQ(openRegular(c.path.c_str()), -1);
        EXPECT_EQ(errno, c.error) << std::strerror(errno);
        errno = 0;
        EXPECT_EQ(openForReading(c.path.c_str()), -1);
        EXPECT_EQ(errno, c.error) << std::strerror(errno);
        if (c.error == EISDIR) {
            FileReplacement file;
            EXPECT_EQ(file.begin(c.path.c_str()), EISDIR);
        }
    }
    FileReplacement file;
    EXPECT_EQ(file.begin(at("none/w.wld").c_str()), ENOENT);
    EXPECT_EQ(file.begin(""), ENOENT);
    EXPECT_EQ(listing(folder), std::vector<std::string>{"folder.wld"});
}

// A writer stopped dead after each step short of the rename leaves the old
// file whole, and the next save of that name succeeds. Until the file is
// finished nothing of the stopped writer stays after that save (on Linux it
// had no name; on Windows the save removes what it left). A finished one may
// stay (on Linux, under a name of its own), and then it is the whole file.
TEST_F(FileSystem, AReplacementStoppedAtEachStepKeepsTheOldFile) {
    const Bytes old = "old world\x1A\r\n";
    const Bytes stopped(1 << 20, 'n');  // what replace_steps writes
    for (const int steps : {1, 2, 3, 4}) {
        SCOPED_TRACE(steps);
        store(at("w.wld"), old);
        const std::string command = std::string(REPLACE_STEPS) + " " + at("w.wld") + " " +
                                    std::to_string(steps);
        const int status = std::system(command.c_str());
        EXPECT_TRUE(status == 3 || status == 3 << 8) << command << ": status " << status;
        EXPECT_EQ(stored(at("w.wld")), old);
        const Bytes next = "saved after " + std::to_string(steps);
        EXPECT_EQ(replace(at("w.wld"), next), 0);
        EXPECT_EQ(stored(at("w.wld")), next);
        std::vector<std::string> left = listing(folder);
        left.erase(std::find(left.begin(), left.end(), "w.wld"));
        EXPECT_LE(left.size(), steps == 4 ? 1u : 0u);
        for (const std::string& name : left) {
            EXPECT_EQ(name.rfind(".pavonel-", 0), 0u) << name;
            EXPECT_EQ(stored(at(name)), stopped) << name;
            fs::remove(at(name));
        }
    }
    const std::string command = std::string(REPLACE_STEPS) + " " + at("w.wld") + " 5";
    EXPECT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(stored(at("w.wld")), stopped);
    EXPECT_EQ(listing(folder), std::vector<std::string>{"w.wld"});
}

// The current folder for as long as it lives.
class InFolder {
public:
    explicit InFolder(const fs::path& folder) { fs::current_path(folder); }
    ~InFolder() { fs::current_path(before_); }

private:
    const fs::path before_ = fs::current_path();
};

// A world of 2 x 1 cells on t.til, as the editor saves it.
Bytes world(std::uint8_t first, std::uint8_t second) {
    Bytes bytes(wld::headerSize, '\0');
    bytes.replace(0, 5, "t.til");
    bytes[wld::colsOffset] = 2;
    bytes[wld::rowsOffset] = 1;
    return bytes + char(first) + char(second);
}

int saveWorld(const std::string& path, std::uint8_t first, std::uint8_t second) {
    const std::uint8_t cells[] = {first, second};
    return wld::writeFile(path.c_str(), "t.til", 2, 1, cells).error;
}

void readThrough(const std::string& path) {
    const int fd = openRegular(path.c_str());
    ASSERT_GE(fd, 0) << std::strerror(errno);
    close(fd);
}

// Another program's save between this one's read (or save) and its next save
// is kept under the lowest free numbered name; a file never read here, one
// unchanged since, and one this program saved itself are replaced as always.
TEST_F(FileSystem, ASaveKeepsWhatAnotherSavedSinceUnderANumberedName) {
    // Names as the editor's box takes them, in the folder (a long folder's
    // name would cut the kept name short).
    const InFolder here(folder);
    store("w.wld", world(1, 1));
    readThrough("w.wld");
    store("w.wld", world(2, 2));  // another program's save
    store("w-2.wld", "taken");
    ASSERT_EQ(saveWorld("w.wld", 3, 3), 0);
    EXPECT_EQ(stored("w.wld"), world(3, 3));
    EXPECT_EQ(stored("w-3.wld"), world(2, 2));
    EXPECT_EQ(stored("w-2.wld"), "taken");

    // Saved again by this program, and read and saved again: nothing more kept.
    ASSERT_EQ(saveWorld("w.wld", 4, 4), 0);
    readThrough("w.wld");
    ASSERT_EQ(saveWorld("w.wld", 5, 5), 0);
    EXPECT_EQ(stored("w.wld"), world(5, 5));
    // Never read or written here: replaced as the save was asked to.
    store("v.wld", world(6, 6));
    ASSERT_EQ(saveWorld("v.wld", 7, 7), 0);
    EXPECT_EQ(listing(folder), (std::vector<std::string>{"v.wld", "w-2.wld", "w-3.wld", "w.wld"}));

    // The same bytes written anew by another (a new file, a new time) are no change.
    readThrough("v.wld");
    fs::remove("v.wld");
    store("v.wld", world(7, 7));
    ASSERT_EQ(saveWorld("v.wld", 8, 8), 0);
    // Gone meanwhile: nothing to keep.
    fs::remove("v.wld");
    ASSERT_EQ(saveWorld("v.wld", 9, 9), 0);
    EXPECT_EQ(listing(folder), (std::vector<std::string>{"v.wld", "w-2.wld", "w-3.wld", "w.wld"}));
}

// The kept name is one the editor's box can hold (47 characters): the name is
// cut before the number where it would not fit, its extension kept.
TEST_F(FileSystem, AKeptNameFitsTheEditorsNameBox) {
    const InFolder here(folder);
    const std::string longest(43, 'n');  // 47 with ".wld"
    const struct {
        std::string name, kept;
    } rows[] = {
        {"plain.wld", "plain-2.wld"},
        {"noext", "noext-2"},
        {longest + ".wld", std::string(41, 'n') + "-2.wld"},
        {".wld", ".wld-2"},  // a leading dot starts a name, not an extension
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        store(row.name, world(1, 1));
        readThrough(row.name);
        store(row.name, world(2, 2));
        EXPECT_EQ(saveWorld(row.name, 3, 3), 0);
        EXPECT_EQ(stored(row.kept), world(2, 2));
        EXPECT_LE(row.kept.size(), wld::nameSize - 1);
    }
}

}  // namespace
