// The real pavonel-headless program, driven by a script file as the README shows:
// its screen dump checked at chosen pixels, the world file it saved, its output.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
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

}  // namespace
