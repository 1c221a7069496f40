// The input box: its geometry, typing with Backspace, Enter and Esc, the length
// limit, the codes it takes, and the field scrolling around visibleLen.
#include "dialogs/input_box.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "dialogs/box_look.h"
#include "support/screen.h"
#include "platform/machine.h"

using box_look::withBox;
using test_support::samePicture;

namespace {

struct Geometry {
    const char* prompt;
    std::uint16_t x, y, maxLen;
    std::uint16_t visibleLen, w, h;
    std::uint16_t frameX, frameY, frameW;
};
void PrintTo(const Geometry& g, std::ostream* os) { *os << "maxLen " << g.maxLen << " box " << g.w << "x" << g.h; }

class InputGeometry : public ::testing::TestWithParam<Geometry> {};

TEST_P(InputGeometry, BoxPromptAndFieldStandWhereTheSizesSay) {
    const Geometry& g = GetParam();
    test_support::startScreen();
    const auto before = test_support::window();
    auto* box = new InputBox(g.x, g.y, g.prompt, g.maxLen);
    EXPECT_EQ(box->visibleLen, g.visibleLen);
    EXPECT_EQ(box->w, g.w);
    EXPECT_EQ(box->h, g.h);
    box->show();
    EXPECT_EQ(box->editX, g.frameX + 2);
    EXPECT_EQ(box->editY, g.frameY + 2);
    auto expected = withBox(before, g.x, g.y, g.w, g.h, "Input ...", g.prompt);
    test_support::fill(expected, g.frameX, g.frameY, g.frameW, 12, 14);
    test_support::fill(expected, g.frameX + 1, g.frameY + 1, g.frameW - 2, 10, 1);
    EXPECT_TRUE(samePicture(test_support::window(), expected));
    delete box;
    EXPECT_TRUE(samePicture(test_support::window(), before));
}

INSTANTIATE_TEST_SUITE_P(
    Uses, InputGeometry,
    ::testing::Values(
        Geometry{"file .TIL to load", 20, 20, 48, 20, 178, 34, 23, 40, 172},
        Geometry{"WLD file to load ...", 20, 20, 48, 20, 178, 34, 23, 40, 172},
        // Two prompt lines: the frame 9 pixels lower, the box 9 taller.
        Geometry{"Enter new sizes\r ( <width> x <height> )", 10, 10, 15, 15, 202, 43, 13, 39, 132},
        // A prompt wider than the field sets the width.
        Geometry{"A much longer prompt than the field", 0, 0, 8, 8, 298, 34, 3, 20, 76}));

// Runs a box, typing the queued events, and calls each check between them.
class Typing : public ::testing::Test {
protected:
    void SetUp() override {
        test_support::startScreen();
        before = test_support::window();
    }
    // Runs an input box at (20, 20) whose field has its cell 0 at (25, 42).
    std::string run(std::uint16_t maxLen, const char* prompt = "file .TIL to load") {
        auto* box = new InputBox(20, 20, prompt, maxLen);
        char* text = box->run();
        delete box;
        EXPECT_TRUE(samePicture(test_support::window(), before));
        EXPECT_EQ(cursorVisible, 1);
        EXPECT_EQ(platform::headless::pending(), 0u);
        if (!text) return "<none>";
        EXPECT_LT(std::strlen(text), maxLen);  // ended inside its maxLen bytes
        std::string result = text;
        platform::nearFree(text);
        return result;
    }
    void then(std::function<void()> check) { platform::headless::queueCall(std::move(check)); }
    // The field shows `text` from cell 0, then the caret, then blank cells up to
    // cell visibleLen.
    static ::testing::AssertionResult fieldShows(const std::string& text, unsigned visibleLen,
                                                 unsigned fieldY = 42) {
        std::string cells = text + "_";
        cells.resize(visibleLen + 1, ' ');
        return test_support::showsText(25, fieldY, cells, 14, 1);
    }
    std::vector<std::uint8_t> before;
};

TEST_F(Typing, FieldScrollsOnceTheTextPassesVisibleLen) {
    const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTU";
    platform::headless::queue("type " + alphabet.substr(0, 20));
    then([] { EXPECT_TRUE(fieldShows("ABCDEFGHIJKLMNOPQRST", 20)); });
    platform::headless::queue("type U");
    then([] { EXPECT_TRUE(fieldShows("BCDEFGHIJKLMNOPQRSTU", 20)); });
    platform::headless::queue("backspace");
    then([] { EXPECT_TRUE(fieldShows("ABCDEFGHIJKLMNOPQRST", 20)); });
    platform::headless::queue("backspace");
    then([] { EXPECT_TRUE(fieldShows("ABCDEFGHIJKLMNOPQRS", 20)); });
    platform::headless::queue("enter");
    EXPECT_EQ(run(48), "ABCDEFGHIJKLMNOPQRS");
}

TEST_F(Typing, AFortyEightByteBoxTakesFortySevenCharacters) {
    const std::string full = std::string(27, 'x') + "abcdefghijklmnopqrst";
    platform::headless::queue("type " + full + "Z");
    then([] { EXPECT_TRUE(fieldShows("abcdefghijklmnopqrst", 20)); });
    platform::headless::queue("enter");
    EXPECT_EQ(run(48), full);
}

TEST_F(Typing, TheFifteenByteBoxTakesFourteenAndNeverScrolls) {
    platform::headless::queue("type 0123456789abcdef");
    // The two-line prompt puts the field's cells at y = 20 + 31.
    then([] { EXPECT_TRUE(fieldShows("0123456789abcd", 15, 51)); });
    platform::headless::queue("enter");
    EXPECT_EQ(run(15, "Enter new sizes\r ( <width> x <height> )"), "0123456789abcd");
}

TEST_F(Typing, EnterOnAnEmptyFieldAndEscGiveNone) {
    platform::headless::queue("backspace");  // on an empty field: nothing
    then([] { EXPECT_TRUE(fieldShows("", 20)); });
    platform::headless::queue("enter");
    EXPECT_EQ(run(48), "<none>");
    platform::headless::queue("type abc\nesc");
    EXPECT_EQ(run(48), "<none>");
    platform::headless::queue("type a\nbackspace\nenter");
    EXPECT_EQ(run(48), "<none>");
}

TEST_F(Typing, OnlyCodesFrom32To127AreTaken) {
    platform::headless::queue("type a");
    std::vector<std::uint8_t> typed;
    then([&] { typed = test_support::window(); });
    for (int code : {1, 7, 9, 10, 12, 26, 31, 128, 160, 200, 255})
        platform::headless::queue("key " + std::to_string(code));
    then([&] { EXPECT_TRUE(samePicture(test_support::window(), typed)); });
    platform::headless::queue("key 127\nkey 32");
    // An extended key's 0 is passed over and its scan code taken as a code.
    then([] { platform::machine::pushExtendedKey(0x48); });
    platform::headless::queue("enter");
    EXPECT_EQ(run(48), "a\x7f H");
}

// A prompt taller and wider than the screen: the field and the box stay on the
// screen, typing works, nothing outside the picture is touched.
TEST_F(Typing, APromptLargerThanTheScreenKeepsTheFieldOnIt) {
    std::string prompt = std::string(45, 'P');
    for (int i = 0; i < 24; ++i) prompt += "\rline";
    auto* box = new InputBox(20, 20, prompt.c_str(), 48);
    platform::headless::queue("type hello");
    unsigned fieldY = 0;
    then([&] {
        EXPECT_EQ(box->x, 0);
        EXPECT_EQ(box->y, 0);
        fieldY = static_cast<unsigned>(box->editY);
        EXPECT_LE(fieldY + 10, 200u);  // the frame's bottom row is on the screen
        EXPECT_TRUE(
            test_support::showsText(static_cast<unsigned>(box->editX), fieldY, "hello_", 14, 1));
        const auto now = test_support::window();
        EXPECT_TRUE(std::equal(now.begin() + 64000, now.end(), before.begin() + 64000));
    });
    platform::headless::queue("enter");
    char* text = box->run();
    delete box;
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "hello");
    platform::nearFree(text);
    EXPECT_TRUE(samePicture(test_support::window(), before));
}

}  // namespace
