// The WLD reader's checks, and what the writer does to the file it replaces:
// links survive, permission bits stay, special files are not replaced.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "formats/wld_file.h"
#include "support/file_bytes.h"
#include "support/scratch_dir.h"
#include "support/world_files.h"

namespace fs = std::filesystem;
using test_support::Bytes;
using test_support::readBytes;
using test_support::wldFile;
using test_support::writeBytes;

TEST(WldReader, ChecksLengthSizesAndNameBeforeAnythingIsUsed) {
    struct Row {
        const char* what;
        Bytes file;
        std::size_t available;  // bytes the reader may look at
        wld::Fault fault;
        std::string name;
    };
    // The header takes 52 bytes, a 48-byte name field and 4 more, so this file is 52 + 20 * 40 =
    // 852 bytes long. One byte less than 52 gives the short header, and 851 bytes the world that
    // lacks a cell.
    const Bytes world = wldFile("tiles.til", 20, 40, Bytes(800, 1));
    Bytes shortHeader = world;
    shortHeader.resize(51);
    Bytes cut = world;
    cut.pop_back();
    const Bytes noZero = wldFile(std::string(48, 'a'), 1, 1, {7});
    // The 65535 x 65535 row has no cells at all yet expects badSize, so the size check must come
    // before the one for missing cells. Its product is 1 when cut to 16 bits, so a count kept that
    // narrow would let it through.
    const Row table[] = {
        {"a whole world", world, world.size(), wld::Fault::none, "tiles.til"},
        {"51 bytes", shortHeader, 51, wld::Fault::shorterThanHeader, ""},
        {"only 10 bytes at hand", world, 10, wld::Fault::shorterThanHeader, ""},
        {"no columns", wldFile("t", 0, 40, Bytes(800)), 852, wld::Fault::badSize, ""},
        {"256 x 256 is 65536 cells, 0 in 16 bits", wldFile("t", 256, 256, Bytes(65536)), 65588,
         wld::Fault::badSize, ""},
        {"65535 x 65535", wldFile("t", 65535, 65535, {}), 52, wld::Fault::badSize, ""},
        {"one cell short", cut, cut.size(), wld::Fault::shorterThanCells, ""},
        {"255 x 257 is 65535 cells", wldFile("t", 255, 257, Bytes(65535)), 65587,
         wld::Fault::none, "t"},
        {"a name field without a zero byte", noZero, noZero.size(), wld::Fault::none,
         std::string(48, 'a')},
    };
    for (const Row& row : table) {
        SCOPED_TRACE(row.what);
        wld::Header header{};
        // The reader gets exactly the bytes it may look at, so a read past them
        // shows under the sanitizers.
        const Bytes at(row.file.begin(), row.file.begin() + std::ptrdiff_t(row.available));
        // The bytes at hand and the length of the whole file are separate arguments: with 10 bytes
        // of an 852-byte file the header counts as too short, although the file is long enough.
        EXPECT_EQ(wld::checkHeader(at.data(), at.size(), row.file.size(), header), row.fault);
        if (row.fault == wld::Fault::none) {
            EXPECT_EQ(header.tileSetName, row.name);
        }
    }
}

class WldWriter : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(chdir(folder.path().c_str()), 0); }
    // Leaves the scratch folder before the fixture's destructor destroys it, since TearDown runs
    // first.
    void TearDown() override { (void)chdir("/"); }
    static int save(const char* path) { return wld::writeFile(path, "t.til", 2, 2, cells).error; }

    static constexpr std::uint8_t cells[4] = {9, 8, 7, 6};
    const Bytes written = wldFile("t.til", 2, 2, {9, 8, 7, 6});
    test_support::ScratchDir folder;
};

TEST_F(WldWriter, ReplacesTheTargetOfASymbolicLinkAndKeepsTheLink) {
    fs::create_directory("real");
    writeBytes("real/w.wld", Bytes{1, 2, 3});
    // A relative link target is resolved from the folder that holds the link, so hop.wld leads to
    // real/w.wld whatever the working directory is.
    fs::create_symlink("real/w.wld", "hop.wld");
    fs::create_symlink("hop.wld", "link.wld");  // a chain of two links

    ASSERT_EQ(save("link.wld"), 0);
    EXPECT_TRUE(fs::is_symlink("link.wld"));
    EXPECT_TRUE(fs::is_symlink("hop.wld"));
    EXPECT_EQ(readBytes("real/w.wld"), written);
    // A count of one shows that no temporary file stayed beside the target.
    EXPECT_EQ(std::distance(fs::directory_iterator("real"), fs::directory_iterator()), 1);

    // A link to a file not there yet: the file is created where it points.
    fs::create_symlink("real/new.wld", "dangling.wld");
    ASSERT_EQ(save("dangling.wld"), 0);
    EXPECT_TRUE(fs::is_symlink("dangling.wld"));
    EXPECT_EQ(readBytes("real/new.wld"), written);
}

TEST_F(WldWriter, AnExistingFileKeepsItsPermissionBitsANewOneTakesTheUmask) {
    writeBytes("old.wld", Bytes{1});
    // Set with chmod because the umask does not touch it. A new file under the common umask 022
    // would get 0644, so 0604 can be told apart from a default.
    chmod("old.wld", 0604);
    ASSERT_EQ(save("old.wld"), 0);
    struct stat st;
    ASSERT_EQ(stat("old.wld", &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0604u);
    EXPECT_EQ(readBytes("old.wld"), written);

    const mode_t previous = umask(027);
    const int fault = save("new.wld");
    // The umask belongs to the whole process, so it is put back before an assertion can leave the
    // test. The new file gets 0666 less 027, which is 0640.
    umask(previous);
    ASSERT_EQ(fault, 0);
    ASSERT_EQ(stat("new.wld", &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST_F(WldWriter, DoesNotReplaceAPipeOrAFolder) {
    ASSERT_EQ(mkfifo("pipe.wld", 0644), 0);
    fs::create_directory("folder.wld");
    EXPECT_NE(save("pipe.wld"), 0);
    EXPECT_NE(save("folder.wld"), 0);
    EXPECT_TRUE(fs::is_fifo("pipe.wld"));
    EXPECT_TRUE(fs::is_directory("folder.wld"));
    EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 2);
}

TEST_F(WldWriter, DoesNotReplaceAFileThatMayNotBeWritten) {
    if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
    writeBytes("locked.wld", Bytes{1, 2});
    chmod("locked.wld", 0444);
    // A rename needs write permission on the folder only, so the refusal has to come from a check
    // of the file's own permissions.
    EXPECT_EQ(save("locked.wld"), EACCES);
    // The extra parentheses keep the macro from splitting its argument at the comma inside the
    // braces.
    EXPECT_EQ(readBytes("locked.wld"), (Bytes{1, 2}));
}
