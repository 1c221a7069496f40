// The file and size commands as a user gives them: Save WLD, Load WLD, Load TIL,
// Redim, WLD Info, and the save question before a modified world is lost.
#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "dialogs/dialog.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "session.h"
#include "tiles/tile_set.h"
#include "world/world_view.h"

namespace {

// The cells loadAndPaint leaves: tile 0 in cell 0, tile 1 in cell 22.
Bytes paintedCells() {
    Bytes cells(800, 255);
    cells[0] = 0;
    cells[22] = 1;
    return cells;
}

Bytes currentCells() {
    return Bytes(mainWorldView->cells,
                 mainWorldView->cells + std::size_t(mainWorldView->cols) * mainWorldView->rows);
}

// The save question's white title bar, at (30, 30) and 214 pixels wide.
bool saveQuestionUp() {
    return platform::headless::pixel(200, 31) == 15 && platform::headless::pixel(200, 41) == 1;
}

}  // namespace


// Keys typed on the main screen, where nothing reads them, are dropped: a
// stray Esc does not close the next box at once, stray letters do not appear
// in the name typed into it.
TEST_F(WorldFiles, KeysTypedOnTheMainScreenNeverReachTheNextBox) {
    start();
    act("type ab");
    act("esc");
    click(loadTilButton);
    call([] { EXPECT_FALSE(platform::consoleKeyWaiting()); });
    enter("tiles.til");
    run();
    EXPECT_STREQ(mainTileSet->fileName, "tiles.til");
    shutdown();
}

TEST_F(WorldFiles, SaveWldWritesThe20x40WorldIn852Bytes) {
    start();
    loadAndPaint();
    click(saveWldButton);
    enter("w.wld");
    run();

    const Bytes file = readBytes("w.wld");
    ASSERT_EQ(file.size(), 852u);
    EXPECT_EQ(file, wldFile("tiles.til", 20, 40, paintedCells()));
    EXPECT_EQ(Bytes(file.begin() + 48, file.begin() + 52), (Bytes{0x14, 0, 0x28, 0}));
    EXPECT_EQ(mainWorldView->modified, 0);
    shutdown();  // not modified: no question at exit
}

TEST_F(WorldFiles, ASavedWorldLoadsBackWithItsTileSet) {
    writeBytes("small.til", tilFile(8, 8, 2));
    start();
    loadAndPaint();
    click(saveWldButton);
    enter("w.wld");
    click(loadTilButton);  // another set and an empty world in between
    enter("small.til");
    click(scrollRight);
    click(loadWldButton);
    enter("w.wld");
    run();

    EXPECT_EQ(mainWorldView->cols, 20);
    EXPECT_EQ(mainWorldView->rows, 40);
    EXPECT_EQ(currentCells(), paintedCells());
    EXPECT_EQ(mainWorldView->origin, 0);
    EXPECT_EQ(mainWorldView->modified, 0);
    EXPECT_STREQ(mainTileSet->fileName, "tiles.til");
    EXPECT_EQ(mainTileSet->tileW, 16);
    EXPECT_EQ(mainTileSet->count, 4);
    // The view shows the loaded world: tile 1 at column 2, row 1, an empty cell beside it.
    EXPECT_EQ(platform::headless::pixel(40, 20), tilePixel(1, 4, 8));
    EXPECT_EQ(platform::headless::pixel(60, 20), 7);
    shutdown();
}

TEST_F(WorldFiles, SaveWldOnAnUnmodifiedWorldShowsNoBox) {
    start();
    act("move 250 153");
    EditorState before;
    call([&] { before = EditorState::now(); });
    click(saveWldButton);
    // The name box would stand at (20, 20) with its white title bar; a box up
    // here would also swallow the Quit click and leave the script exhausted.
    call([&] {
        EXPECT_NE(platform::headless::pixel(100, 21), 15);
        EXPECT_EQ(EditorState::now(), before);
    });
    run();
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."),
                            std::filesystem::directory_iterator()),
              1);  // tiles.til alone
    shutdown();
}

struct QuestionCase {
    const char* name;
    Point button;
    char answer;
    // Typed after "y": "" cancels the name box with Esc, and a name in a folder
    // that does not exist makes the save fail; either gives up the load.
    const char* saveName;
    const char* loadName;  // null: the load's name box is cancelled with Esc
};

void PrintTo(const QuestionCase& c, std::ostream* os) { *os << c.name; }

constexpr const char* failingName = "nowhere/s.wld";

class SaveQuestion : public WorldFiles, public ::testing::WithParamInterface<QuestionCase> {};

TEST_P(SaveQuestion, GuardsTheModifiedWorldBeforeALoad) {
    const QuestionCase& c = GetParam();
    writeBytes("small.til", tilFile(8, 8, 2));
    Bytes otherCells(100);
    for (unsigned i = 0; i < otherCells.size(); ++i) otherCells[i] = std::uint8_t(i);
    writeBytes("other.wld", wldFile("small.til", 10, 10, otherCells));
    const bool loadsWorld = c.button == loadWldButton;
    const bool saveCancelled = c.saveName && !*c.saveName;
    const bool saveFails = c.saveName && std::strcmp(c.saveName, failingName) == 0;
    const bool saved = c.saveName && !saveCancelled && !saveFails;

    start();
    loadAndPaint();
    act(::move(c.button));
    EditorState before;
    call([&] { before = EditorState::now(); });
    click(c.button);
    call([] { EXPECT_TRUE(saveQuestionUp()); });
    key(c.answer);
    if (saveCancelled) act("esc");
    if (saveFails) {
        enter(c.saveName);
        call([] { EXPECT_TRUE(centredBoxUp(3)); });  // "Unable to open file", the name
        act("key 13");
    }
    if (saved) enter(c.saveName);
    if (saveCancelled || saveFails) {
        // The load is given up: no name box of its own, nothing changed.
        call([&] {
            EXPECT_NE(platform::headless::pixel(100, 21), 15);
            EXPECT_EQ(EditorState::now(), before);
        });
    } else if (c.loadName) {
        enter(c.loadName);
    } else {
        act("esc");
    }
    run({}, !c.loadName && !saved ? "key 110" : "");  // the quit asks while the world is modified

    if (saved) {
        EXPECT_EQ(readBytes(c.saveName), wldFile("tiles.til", 20, 40, paintedCells()));
    }
    EXPECT_EQ(std::filesystem::exists("s.wld"), saved);
    if (!c.loadName) {
        // Cancelled: the world stays, saved or still modified.
        EXPECT_EQ(currentCells(), paintedCells());
        EXPECT_STREQ(mainTileSet->fileName, "tiles.til");
        EXPECT_EQ(mainWorldView->modified, saved ? 0 : 1);
    } else if (loadsWorld) {
        EXPECT_EQ(mainWorldView->cols, 10);
        EXPECT_EQ(currentCells(), otherCells);
        EXPECT_STREQ(mainTileSet->fileName, "small.til");
        EXPECT_EQ(mainWorldView->modified, 0);
    } else {
        // Load TIL starts an empty 20 x 40 world that is not modified.
        EXPECT_EQ(mainWorldView->cols, 20);
        EXPECT_EQ(mainWorldView->rows, 40);
        EXPECT_EQ(currentCells(), Bytes(800, 255));
        EXPECT_STREQ(mainTileSet->fileName, "small.til");
        EXPECT_EQ(mainWorldView->modified, 0);
    }
    shutdown();
}

INSTANTIATE_TEST_SUITE_P(
    Loads, SaveQuestion,
    ::testing::Values(QuestionCase{"LoadTilNo", loadTilButton, 'n', nullptr, "small.til"},
                      QuestionCase{"LoadTilYes", loadTilButton, 'y', "s.wld", "small.til"},
                      QuestionCase{"LoadTilNoCancelled", loadTilButton, 'n', nullptr, nullptr},
                      QuestionCase{"LoadTilYesCancelled", loadTilButton, 'y', "s.wld", nullptr},
                      QuestionCase{"LoadTilSaveCancelled", loadTilButton, 'y', "", nullptr},
                      QuestionCase{"LoadTilSaveFails", loadTilButton, 'y', failingName, nullptr},
                      QuestionCase{"LoadWldNo", loadWldButton, 'n', nullptr, "other.wld"},
                      QuestionCase{"LoadWldYes", loadWldButton, 'Y', "s.wld", "other.wld"},
                      QuestionCase{"LoadWldYesCancelled", loadWldButton, 'y', "s.wld", nullptr},
                      QuestionCase{"LoadWldSaveCancelled", loadWldButton, 'y', "", nullptr},
                      QuestionCase{"LoadWldSaveFails", loadWldButton, 'Y', failingName, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WorldFiles, RedimReadsTheSizesTypedAndRefusesWhatDoesNotFit) {
    struct Row {
        const char* typed;
        std::uint16_t cols, rows;
        bool set;      // sizes taken (and the world marked modified)
        bool message;  // refused with a box saying why (four lines)
    };
    const Row table[] = {
        {"30x20", 30, 20, true, false},   {"25", 25, 25, true, false},
        {"8X3", 8, 8, true, false},       {"3x4x5", 3, 5, true, false},
        {" 12 x 7", 12, 7, true, false},  {"abc", 12, 7, false, false},
        {"x5", 12, 7, false, false},      {"5x", 12, 7, false, false},
        {"0x9", 12, 7, false, false},     {"256x256", 12, 7, false, true},
        {"300x300", 12, 7, false, true},  {"70000x1", 12, 7, false, true},
        {"-3x4", 12, 7, false, true},     {"-2x-2", 12, 7, false, true},
        {"255x257", 255, 257, true, false}, {"12x7", 12, 7, true, false},
    };
    start();
    for (const Row& row : table) {
        call([] { mainWorldView->modified = 0; });
        click(redimButton);
        enter(row.typed);
        if (row.message) {
            call([&row] { EXPECT_TRUE(centredBoxUp(4)) << row.typed; });
            act("key 13");
        }
        call([&row] {
            SCOPED_TRACE(row.typed);
            EXPECT_FALSE(centredBoxUp(4));
            EXPECT_EQ(mainWorldView->cols, row.cols);
            EXPECT_EQ(mainWorldView->rows, row.rows);
            EXPECT_EQ(mainWorldView->modified, row.set ? 1 : 0);
        });
    }
    run({}, "key 110");
    shutdown();
}

TEST_F(WorldFiles, RedimKeepsTheCellsAsBytes) {
    start();
    std::uint8_t* block = nullptr;
    call([&] {
        for (unsigned i = 0; i < 800; ++i) mainWorldView->cells[i] = std::uint8_t(i * 7 % 251);
        block = mainWorldView->cells;
    });
    click(scrollRight);
    click(redimButton);
    enter("40x20");
    call([&] {
        // Same number of cells: the block is not touched; old rows 0 and 1 are new row 0.
        EXPECT_EQ(mainWorldView->cells, block);
        for (unsigned i = 0; i < 800; ++i) ASSERT_EQ(mainWorldView->cells[i], i * 7 % 251) << i;
        EXPECT_EQ(mainWorldView->origin, 0);
    });
    click(redimButton);
    enter("10x10");
    call([&] {
        for (unsigned i = 0; i < 100; ++i) ASSERT_EQ(mainWorldView->cells[i], i * 7 % 251) << i;
    });
    click(redimButton);
    enter("20x20");
    call([&] {
        // Growing keeps the first 100 bytes; the cells beyond them are empty.
        for (unsigned i = 0; i < 100; ++i) ASSERT_EQ(mainWorldView->cells[i], i * 7 % 251) << i;
        for (unsigned i = 100; i < 400; ++i) ASSERT_EQ(mainWorldView->cells[i], 255) << i;
    });
    run({}, "key 110");
    shutdown();
}

struct InfoCase {
    const char* name;
    const char* tileSetPath;  // loaded first, or null
    bool paintAndScroll;      // paint a cell, two cells right, one down
    const char* expected;
};

void PrintTo(const InfoCase& c, std::ostream* os) { *os << c.name; }

class InfoBox : public WorldFiles, public ::testing::WithParamInterface<InfoCase> {};

// The box is compared pixel for pixel with a box showing the expected text.
TEST_P(InfoBox, ShowsTheWorldsValues) {
    const InfoCase& c = GetParam();
    std::filesystem::create_directories("a_long_folder_name_here");
    writeBytes("a_long_folder_name_here/and_a_long_tile_set.til", tilFile(16, 16, 4));
    start();
    if (c.tileSetPath) {
        click(loadTilButton);
        enter(c.tileSetPath);
    }
    if (c.paintAndScroll) {
        click({5, 5});
        click(scrollRight);
        click(scrollRight);
        click(scrollDown);
    }
    click(wldInfoButton);
    Bytes shown;
    call([&] {
        const std::uint8_t* frame = platform::frameBuffer();
        shown.assign(frame, frame + platform::visibleSize);
    });
    act("key 13");
    run({}, c.paintAndScroll ? "key 110" : "");

    ASSERT_LE(longestLine(c.expected), 39u);  // 6 + 8 * 39 = 318 pixels: on the screen
    {
        MessageBox reference(0, 0, mbCentre, c.expected);
        reference.show();
        const std::uint8_t* frame = platform::frameBuffer();
        for (unsigned y = reference.y; y < unsigned(reference.y + reference.h); ++y)
            for (unsigned x = reference.x; x < unsigned(reference.x + reference.w); ++x)
                ASSERT_EQ(shown[y * 320 + x], frame[y * 320 + x]) << "at " << x << ", " << y;
    }
    shutdown();
}

INSTANTIATE_TEST_SUITE_P(
    Values, InfoBox,
    ::testing::Values(
        InfoCase{"AtStart", nullptr, false,
                 "\rWorld info ...\r\rBuffer sizes :   20 x   40\rTile set     : (null)         \r"
                 "Edit position: row    0 col    0\rStatus       : not modified   \r"},
        InfoCase{"AfterScrolling", "tiles.til", true,
                 "\rWorld info ...\r\rBuffer sizes :   20 x   40\rTile set     : tiles.til      \r"
                 "Edit position: row    1 col    2\rStatus       : modified       \r"},
        // 47 characters: the name keeps its last 21 behind "...".
        InfoCase{"LongTileSetName", "a_long_folder_name_here/and_a_long_tile_set.til", false,
                 "\rWorld info ...\r\rBuffer sizes :   20 x   40\r"
                 "Tile set     : ...d_a_long_tile_set.til\r"
                 "Edit position: row    0 col    0\rStatus       : not modified   \r"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WorldFiles, QuitAsksOnTheGraphicsScreenBeforeTheFarewell) {
    start();
    loadAndPaint();

    std::fflush(stdout);
    const int saved = dup(1);
    const int out = open("stdout.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(saved, 0);
    ASSERT_GE(out, 0);
    dup2(out, 1);
    bool asked = false;
    run({}, "key 121\ntype q.wld\nenter", [&] {
        std::fflush(stdout);
        asked = platform::headless::mode() == platform::modeGraphics && saveQuestionUp() &&
                readBytes("stdout.txt").empty();
    });
    shutdown();  // saved: no second question
    std::fflush(stdout);
    dup2(saved, 1);
    close(saved);
    close(out);

    EXPECT_TRUE(asked);
    const Bytes farewell = readBytes("stdout.txt");
    EXPECT_NE(std::string(farewell.begin(), farewell.end()).find("Thank you"), std::string::npos);
    EXPECT_EQ(readBytes("q.wld"), wldFile("tiles.til", 20, 40, paintedCells()));
}

struct RefusedQuit {
    const char* name;
    bool closeWindow;     // the window closed, else the Quit button
    const char* answers;  // to the save question and the boxes after it
};

void PrintTo(const RefusedQuit& c, std::ostream* os) { *os << c.name; }

class QuitRefused : public WorldFiles, public ::testing::WithParamInterface<RefusedQuit> {};

// A save that fails or gets no name in answer to the quit's question keeps the
// editor running with the world; "N" at the next quit ends it, and the
// shutdown asks nothing more.
TEST_P(QuitRefused, KeepsTheEditorAndTheWorld) {
    const RefusedQuit& c = GetParam();
    start();
    loadAndPaint();
    act(::move(quitButton));
    EditorState before;
    call([&] { before = EditorState::now(); });
    act(c.closeWindow ? "close" : ::click(quitButton));
    call([] { EXPECT_TRUE(saveQuestionUp()); });
    act(c.answers);
    call([&] {
        EXPECT_EQ(app().quit, 0);
        EXPECT_EQ(EditorState::now(), before);
    });
    run({}, "key 110");
    EXPECT_NE(app().quit, 0);
    EXPECT_EQ(mainWorldView->modified, 1);
    EXPECT_EQ(currentCells(), paintedCells());
    shutdown();
    EXPECT_FALSE(std::filesystem::exists("s.wld"));
}

INSTANTIATE_TEST_SUITE_P(
    Requests, QuitRefused,
    ::testing::Values(
        RefusedQuit{"QuitNameCancelled", false, "key 121\nesc"},
        RefusedQuit{"QuitNameEmpty", false, "key 121\nenter"},
        RefusedQuit{"QuitSaveFails", false, "key 121\ntype nowhere/s.wld\nenter\nkey 13"},
        RefusedQuit{"CloseNameCancelled", true, "key 89\nesc"},
        RefusedQuit{"CloseSaveFails", true, "key 121\ntype nowhere/s.wld\nenter\nkey 13"}),
    [](const auto& info) { return std::string(info.param.name); });

// Ending the main loop some other way than by a quit leaves the question to
// the shutdown.
TEST_F(WorldFiles, ShutdownWithoutAQuitStillAsks) {
    start();
    loadAndPaint();
    call([&] { app().quit = 1; });
    app().run();
    EXPECT_EQ(mainWorldView->modified, 1);
    shutdown("key 121\ntype q.wld\nenter");
    EXPECT_EQ(readBytes("q.wld"), wldFile("tiles.til", 20, 40, paintedCells()));
}
