// The real pavonel-headless program, driven by a script file as the README shows:
// its screen dump checked at chosen pixels, the world file it saved, its output.
#include <gtest/gtest.h>

#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/file_bytes.h"
#include "support/scratch_dir.h"

namespace {

class Scenario : public ::testing::Test {
protected:
    void SetUp() override {
        const std::vector<unsigned char> til = test_support::readBytes(SAMPLES_DIR "/demo.til");
        ASSERT_GT(til.size(), 20u);
        test_support::writeBytes(dir + "/demo.til", til);
        tiles = til;
    }
    // Runs the program in the scratch directory on a script; its exit status.
    int run(const std::string& script) {
        const std::string command = "cd '" + dir + "' && '" PAVONEL_HEADLESS "' < '" SCENARIO_DIR "/" +
                                    script + "' > stdout.txt 2> stderr.txt";
        return std::system(command.c_str());
    }
    // Pixel (c, r) of tile k of the demo set (16 x 16).
    unsigned char tilePixel(unsigned k, unsigned r, unsigned c) const {
        return tiles[20 + k * 256 + r * 16 + c];
    }

    test_support::ScratchDir scratch{"pavonel-scenario"};
    const std::string dir = scratch.path().string();
    std::vector<unsigned char> tiles;
};

TEST_F(Scenario, PaintEraseScrollSaveAndQuit) {
    ASSERT_EQ(run("paint_and_save.script"), 0) << test_support::readText(dir + "/stderr.txt");
    const std::vector<unsigned char> out = test_support::readBytes(dir + "/stdout.txt");
    EXPECT_EQ(std::string(out.begin(), out.end()),
              "Thank you for using my software, hope you enjoyed it!\n"
              "Feel free to send any comment or feedback to: pavonel@example.org\n");

    // The view, scrolled one cell right: world cells (1, 0) and (1, 1) are empty,
    // (2, 1) and (3, 1) hold tile 2; below them the black strip of 8 rows.
    const std::vector<unsigned char> screen = test_support::readBytes(dir + "/painted.dump");
    ASSERT_EQ(screen.size(), 64000u);
    auto at = [&](unsigned x, unsigned y) { return screen[y * 320 + x]; };
    for (unsigned r = 0; r < 16; ++r)
        for (unsigned c = 0; c < 16; ++c) {
            ASSERT_EQ(at(c, r), 7) << c << ", " << r;
            ASSERT_EQ(at(c, 16 + r), 7) << c << ", " << 16 + r;
            ASSERT_EQ(at(16 + c, 16 + r), tilePixel(2, r, c)) << c << ", " << r;
            ASSERT_EQ(at(32 + c, 16 + r), tilePixel(2, r, c)) << c << ", " << r;
        }
    EXPECT_EQ(at(100, 195), 0);
    EXPECT_EQ(at(240, 100), 0);

    // The saved world: the tile set's name, 20 x 40 cells, the painted ones.
    const std::vector<unsigned char> wld = test_support::readBytes(dir + "/painted.wld");
    ASSERT_EQ(wld.size(), 852u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(wld.data())), "demo.til");
    EXPECT_EQ(wld[48] | wld[49] << 8, 20);
    EXPECT_EQ(wld[50] | wld[51] << 8, 40);
    std::vector<unsigned char> cells(800, 255);
    cells[0] = 0;
    cells[20] = 2;
    cells[22] = 2;
    cells[23] = 2;
    EXPECT_EQ(std::vector<unsigned char>(wld.begin() + 52, wld.end()), cells);
}

// Two editors in one folder load the same world; one saves, then the other:
// the second save keeps the first one's file under a numbered name before it
// replaces it, and says so on standard error. Each editor's own save (the
// first one's, and the second one's save after its own) keeps nothing. The
// scripts take turns through the dumps each writes (wait).
TEST_F(Scenario, TwoEditorsSavingOneWorldKeepBothSaves) {
    std::vector<unsigned char> world(52, 0);
    std::copy_n("demo.til", 8, world.begin());
    world[48] = 20;
    world[50] = 40;
    world.resize(52 + 800, 255);
    test_support::writeBytes(dir + "/same.wld", world);
    // Load WLD, same.wld; tile 0 into one cell; ...; Save WLD as same.wld.
    const std::string load = "key 13\nclick 260 140\ntype same.wld\nenter\n";
    const std::string save = "click 260 153\ntype same.wld\nenter\n";
    const auto script = [&](const std::string& name, const std::string& text) {
        test_support::writeBytes(dir + "/" + name, test_support::Bytes(text.begin(), text.end()));
    };
    script("first.script", load + "click 8 8\ndump first-loaded.dump\nwait second-loaded.dump\n" +
                               save + "dump first-saved.dump\nclick 260 192\n");
    script("second.script", load + "click 24 8\ndump second-loaded.dump\nwait first-saved.dump\n" +
                                save + "click 40 8\n" + save + "click 260 192\n");
    const std::string command =
        "cd '" + dir + "' && { '" PAVONEL_HEADLESS "' < first.script > first.out 2> first.err; "
        "echo $? > first.status; } & cd '" + dir + "' && '" PAVONEL_HEADLESS
        "' < second.script > second.out 2> second.err; echo $? > second.status; wait";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(test_support::readText(dir + "/first.status"), "0\n")
        << test_support::readText(dir + "/first.err");
    EXPECT_EQ(test_support::readText(dir + "/second.status"), "0\n")
        << test_support::readText(dir + "/second.err");

    std::vector<unsigned char> first = world, second = world;
    first[52 + 0] = 0;
    second[52 + 1] = 0;
    second[52 + 2] = 0;
    EXPECT_EQ(test_support::readBytes(dir + "/same.wld"), second);
    EXPECT_EQ(test_support::readBytes(dir + "/same-2.wld"), first);
    EXPECT_FALSE(std::filesystem::exists(dir + "/same-3.wld"));
    EXPECT_EQ(test_support::readText(dir + "/first.err"), "");
    EXPECT_EQ(test_support::readText(dir + "/second.err"),
              "same.wld had been changed by another program since this one read or wrote it: "
              "that file is kept as same-2.wld\n");
}

}  // namespace
