// What a failed load or save leaves: every world-file and TIL-file failure keeps
// the world, the tiles and the screen as they were, and a save that cannot be
// completed keeps the old file byte for byte and the world modified.
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>

#include "dialogs/dialog.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "session.h"
#include "tiles/tile_set.h"
#include "world/world_view.h"

namespace fs = std::filesystem;

struct LoadFailure {
    const char* name;
    Point button;
    const char* typed;
    const char* settings = "";
};

void PrintTo(const LoadFailure& c, std::ostream* os) { *os << c.name; }

class FailedLoad : public WorldFiles, public ::testing::WithParamInterface<LoadFailure> {};

// Every bad world file names small.til, which loads: a reader that took the
// tile set before checking the world would change the tiles.
TEST_P(FailedLoad, LeavesEverythingAsItWas) {
    const LoadFailure& c = GetParam();
    writeBytes("small.til", tilFile(8, 8, 2));
    writeBytes("notil.wld", wldFile("gone.til", 20, 40, Bytes(800, 3)));
    writeBytes("nameless.wld", wldFile("", 20, 40, Bytes(800, 3)));
    Bytes shortFile = wldFile("small.til", 1, 1, {});
    shortFile.pop_back();
    writeBytes("short.wld", shortFile);
    writeBytes("zero.wld", wldFile("small.til", 0, 40, Bytes(800, 3)));
    writeBytes("huge.wld", wldFile("small.til", 256, 256, Bytes(65536, 3)));
    writeBytes("cut.wld", wldFile("small.til", 20, 40, Bytes(799, 3)));
    writeBytes("big.wld", wldFile("small.til", 255, 257, Bytes(65535, 3)));
    fs::create_directory("folder.wld");
    writeBytes("bad.til", Bytes(10, 0));

    start(c.settings);
    loadAndPaint();
    click(scrollRight);
    act(move(c.button));
    EditorState before;
    call([&] { before = EditorState::now(); });
    click(c.button);
    key('n');  // the save question: the world is modified
    enter(c.typed);
    call([] { EXPECT_TRUE(centredBoxUp(3)); });  // the message naming the file
    act("key 13");
    call([&] { EXPECT_EQ(EditorState::now(), before); });
    run({}, "key 110");
    EXPECT_EQ(mainWorldView->origin, 1);
    EXPECT_STREQ(mainTileSet->fileName, "tiles.til");
    shutdown();
}

INSTANTIATE_TEST_SUITE_P(
    Table, FailedLoad,
    ::testing::Values(LoadFailure{"WorldFileMissing", loadWldButton, "missing.wld"},
                      LoadFailure{"TileSetOfWorldMissing", loadWldButton, "notil.wld"},
                      LoadFailure{"WorldWithoutTileSet", loadWldButton, "nameless.wld"},
                      LoadFailure{"ShorterThanHeader", loadWldButton, "short.wld"},
                      LoadFailure{"NoCells", loadWldButton, "zero.wld"},
                      LoadFailure{"MoreThan65535Cells", loadWldButton, "huge.wld"},
                      LoadFailure{"ShorterThanCells", loadWldButton, "cut.wld"},
                      LoadFailure{"NotAFile", loadWldButton, "folder.wld"},
                      LoadFailure{"NoMemoryForCells", loadWldButton, "big.wld", "farmem 40000"},
                      LoadFailure{"TileSetMissing", loadTilButton, "gone.til"},
                      LoadFailure{"NotATileSet", loadTilButton, "bad.til"}),
    [](const auto& info) { return std::string(info.param.name); });

// A FIFO where a file is named, typed or stored in a world: opening it the
// usual way would wait for ever for a writer. The load refuses it at once
// with the very box a file that cannot be opened gives, and changes nothing.
struct FifoLoad {
    const char* name;
    Point button;
    const char* typed;
    const char* fifo;
};

void PrintTo(const FifoLoad& c, std::ostream* os) { *os << c.name; }

class FifoInsteadOfAFile : public WorldFiles, public ::testing::WithParamInterface<FifoLoad> {
protected:
    void TearDown() override {
        alarm(0);
        WorldFiles::TearDown();
    }
};

TEST_P(FifoInsteadOfAFile, IsRefusedLikeAFileThatCannotBeOpened) {
    const FifoLoad& c = GetParam();
    alarm(30);  // a load that waits on the FIFO ends the test here
    writeBytes("w.wld", wldFile("x.til", 20, 40, Bytes(800, 3)));
    auto screen = [] {
        Bytes pixels;
        for (unsigned y = 0; y < 200; ++y)
            for (unsigned x = 0; x < 320; ++x) pixels.push_back(platform::headless::pixel(x, y));
        return pixels;
    };
    start();
    loadAndPaint();
    act(move(c.button));  // the pointer away from the view
    EditorState before;
    Bytes missingBox, fifoBox;
    call([&] { before = EditorState::now(); });
    // Nothing of that name yet: the box of a file that cannot be opened.
    click(c.button);
    key('n');
    enter(c.typed);
    call([&] { missingBox = screen(); });
    act("key 13");
    call([&] { ASSERT_EQ(mkfifo(c.fifo, 0600), 0); });
    click(c.button);
    key('n');
    enter(c.typed);
    call([&] { fifoBox = screen(); });
    act("key 13");
    call([&] { EXPECT_EQ(EditorState::now(), before); });
    run({}, "key 110");
    EXPECT_TRUE(fifoBox == missingBox) << "the FIFO gives another box than a missing file";
    EXPECT_STREQ(mainTileSet->fileName, "tiles.til");
    shutdown();
}

INSTANTIATE_TEST_SUITE_P(Table, FifoInsteadOfAFile,
                         ::testing::Values(FifoLoad{"TileSet", loadTilButton, "x.til", "x.til"},
                                           FifoLoad{"World", loadWldButton, "x.wld", "x.wld"},
                                           FifoLoad{"TileSetOfAWorld", loadWldButton, "w.wld", "x.til"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WorldFiles, ANameFieldWithoutAZeroByteIsItsFull48Characters) {
    const std::string name = "tile_set_with_a_name_of_exactly_48_characters.ti";
    ASSERT_EQ(name.size(), 48u);
    writeBytes(name, tilFile(8, 8, 3));
    Bytes cells(6);
    for (unsigned i = 0; i < cells.size(); ++i) cells[i] = std::uint8_t(i);
    writeBytes("w.wld", wldFile(name, 3, 2, cells));
    start();
    click(loadWldButton);
    enter("w.wld");
    run();
    EXPECT_EQ(std::string(mainTileSet->fileName), name);
    EXPECT_EQ(mainTileSet->tileW, 8);
    EXPECT_EQ(mainWorldView->cols, 3);
    EXPECT_EQ(Bytes(mainWorldView->cells, mainWorldView->cells + 6), cells);
    shutdown();
}

TEST_F(WorldFiles, LoadTilWhenTheTilesTakeAllMemoryStillEndsWithAnEmptyWorld) {
    // 24 x 32 tiles of 768 bytes fill the far heap: the memory message comes once
    // for the tiles, and the 1 x 1 world cannot grow to 20 x 40 in the rest.
    writeBytes("many.til", tilFile(24, 32, 200));
    start("farmem 60000");
    click(redimButton);
    enter("1");
    click(loadTilButton);
    key('n');
    enter("many.til");
    act("key 13");  // errMemory for the tiles
    act("key 13");  // errMemory for the cells
    run();
    EXPECT_STREQ(mainTileSet->fileName, "many.til");
    EXPECT_LT(mainTileSet->count, 200);
    EXPECT_EQ(mainWorldView->cols * mainWorldView->rows, 1);
    EXPECT_EQ(mainWorldView->cells[0], 255);
    EXPECT_EQ(mainWorldView->origin, 0);
    EXPECT_EQ(mainWorldView->modified, 0);
    shutdown();
}

// Without memory even for the first 20 x 40 cells the world has none; loading a
// tile set then cannot give it any either, and the world stays empty of cells.
TEST_F(WorldFiles, LoadTilIntoAWorldThatNeverHadCellsLeavesItWithout) {
    writeBytes("one.til", tilFile(1, 1, 1));
    start("farmem 700");
    ASSERT_EQ(mainWorldView->cells, nullptr);
    click(loadTilButton);
    enter("one.til");
    act("key 13");  // errMemory for the cells
    run();
    EXPECT_STREQ(mainTileSet->fileName, "one.til");
    EXPECT_EQ(mainWorldView->cells, nullptr);
    EXPECT_EQ(mainWorldView->cols * mainWorldView->rows, 0);
    EXPECT_EQ(mainWorldView->w, 0);
    EXPECT_EQ(mainWorldView->modified, 0);
    shutdown();
}

TEST_F(WorldFiles, RedimWithoutMemoryKeepsTheWorld) {
    start("farmem 30000");
    click(scrollRight);
    act("move 250 179");
    EditorState before;
    call([&] { before = EditorState::now(); });
    click(redimButton);
    enter("255x257");
    call([] { EXPECT_TRUE(centredBoxUp(3)); });  // errMemory
    act("key 13");
    call([&] { EXPECT_EQ(EditorState::now(), before); });
    run();
    EXPECT_EQ(mainWorldView->origin, 1);
    EXPECT_EQ(mainWorldView->modified, 0);
    shutdown();
}

namespace {

const Bytes oldWorld = wldFile("old.til", 2, 2, {1, 2, 3, 4});

// A private mount namespace for this test's process, so that the file systems
// it mounts vanish with it. Empty, or why it cannot be had.
std::string privateMounts() {
    if (unshare(CLONE_NEWNS) != 0) return "no mount namespace: " + std::string(strerror(errno));
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return "mounts cannot be made private: " + std::string(strerror(errno));
    return {};
}

// A folder `dir` holding w.wld (the old world) in which no file can be created.
std::string readOnlyFolder(const std::string& dir) {
    fs::create_directory(dir);
    if (geteuid() != 0) {
        writeBytes(dir + "/w.wld", oldWorld);
        chmod(dir.c_str(), 0555);
        return {};
    }
    // Permissions do not bind root: a file system mounted read-only does.
    if (std::string why = privateMounts(); !why.empty()) return why;
    if (mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=64k") != 0)
        return "tmpfs cannot be mounted: " + std::string(strerror(errno));
    writeBytes(dir + "/w.wld", oldWorld);
    if (mount(nullptr, dir.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, "size=64k") != 0)
        return "tmpfs cannot be made read-only: " + std::string(strerror(errno));
    return {};
}

// A small tmpfs at `dir` holding w.wld, filled to the last byte.
std::string fullDisk(const std::string& dir) {
    fs::create_directory(dir);
    if (std::string why = privateMounts(); !why.empty()) return why;
    if (mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=16k") != 0)
        return "tmpfs cannot be mounted: " + std::string(strerror(errno));
    writeBytes(dir + "/w.wld", oldWorld);
    std::ofstream filler(dir + "/filler", std::ios::binary);
    const std::string page(4096, 'f');
    while (filler.write(page.data(), std::streamsize(page.size())) && filler.flush()) {
    }
    return {};
}

// The old world in dir/w.wld, and a limit on file sizes that cuts the new file
// short after 100 bytes, as a full disk does.
std::string fileSizeLimit(const std::string& dir) {
    fs::create_directory(dir);
    writeBytes(dir + "/w.wld", oldWorld);
    std::signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit, so that the test can lift it again.
    rlimit limit;
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = 100;
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return "no file size limit";
    return {};
}

// A regular file where the folder should be: w.wld cannot be created in it.
std::string fileForFolder(const std::string& dir) {
    writeBytes(dir, Bytes{'x'});
    return {};
}

std::vector<std::string> listing(const std::string& dir) {
    std::vector<std::string> names;
    if (fs::is_directory(dir))
        for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().string());
    std::sort(names.begin(), names.end());
    return names;
}

struct SaveFailure {
    const char* name;
    std::string (*prepare)(const std::string& dir);
    const char* message;  // the box that reports it
};

// A file that cannot be created gets the editor's own message for a file that
// cannot be opened; a failure after that names its reason.
const char* const cannotCreate = "Unable to open file \rplace/w.wld\r";

void PrintTo(const SaveFailure& c, std::ostream* os) { *os << c.name; }

}  // namespace

class FailedSave : public WorldFiles, public ::testing::WithParamInterface<SaveFailure> {
protected:
    // The file size limit would outlast the test when all tests share a process.
    void SetUp() override {
        getrlimit(RLIMIT_FSIZE, &sizeLimit);
        WorldFiles::SetUp();
    }
    // The place is made removable again: unmounted, and writable.
    void TearDown() override {
        setrlimit(RLIMIT_FSIZE, &sizeLimit);
        umount2(dir.c_str(), MNT_DETACH);
        chmod(dir.c_str(), 0755);
        WorldFiles::TearDown();
    }
    const std::string dir = "place";
    rlimit sizeLimit{};
};

TEST_P(FailedSave, KeepsTheOldFileAndTheWorldModified) {
    if (const std::string why = GetParam().prepare(dir); !why.empty()) GTEST_SKIP() << why;
    const Bytes old = readBytes(dir + "/w.wld");
    const auto before = listing(dir);

    start();
    loadAndPaint();
    click(saveWldButton);
    enter(dir + "/w.wld");
    Bytes shown;
    call([&] {
        const std::uint8_t* frame = platform::frameBuffer();
        shown.assign(frame, frame + platform::visibleSize);
    });
    act("key 13");
    run({}, "key 110");

    // The screen while the box was up, against the same box drawn anew.
    ASSERT_FALSE(shown.empty());
    {
        MessageBox reference(10, 10, mbCentre, GetParam().message);
        reference.show();
        const std::uint8_t* frame = platform::frameBuffer();
        for (unsigned y = reference.y; y < unsigned(reference.y + reference.h); ++y)
            for (unsigned x = reference.x; x < unsigned(reference.x + reference.w); ++x)
                ASSERT_EQ(shown[y * 320 + x], frame[y * 320 + x]) << "at " << x << ", " << y;
    }

    EXPECT_EQ(readBytes(dir + "/w.wld"), old);
    EXPECT_EQ(listing(dir), before);  // no temporary file left behind
    EXPECT_EQ(mainWorldView->modified, 1);
    shutdown();
}

INSTANTIATE_TEST_SUITE_P(Places, FailedSave,
                         ::testing::Values(
                             SaveFailure{"ReadOnlyFolder", readOnlyFolder, cannotCreate},
                             SaveFailure{"FullDisk", fullDisk,
                                         "Unable to save file \rplace/w.wld\rNo space left on device"},
                             SaveFailure{"FileSizeLimit", fileSizeLimit,
                                         "Unable to save file \rplace/w.wld\rFile too large"},
                             SaveFailure{"FileForFolder", fileForFolder, cannotCreate}),
                         [](const auto& info) { return std::string(info.param.name); });
