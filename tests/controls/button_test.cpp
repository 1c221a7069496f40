// Buttons: the text and arrow looks, the arrow's glyph rule and the click
// sequence with its pressed look, release wait and command.
#include "controls/button.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "graphics/text.h"
#include "mouse/arrow_picture.h"
#include "mouse/cursor.h"
#include "mouse/mouse_driver.h"
#include "support/screen.h"

namespace {

using test_support::fill;
using test_support::glyph;
using test_support::samePicture;

using Picture = std::vector<std::uint8_t>;

// A text button at (x, y) over `p` as it should look.
Picture textButtonLook(Picture p, unsigned x, unsigned y, const char* label, bool pressed) {
    // The grey goes down first and the face over it. With the face at (x, y) it leaves a strip 2
    // pixels wide at the right and bottom; the pressed face moves by (2, 2) and covers it
    // entirely.
    fill(p, x + 2, y + 2, 70, 10, 7);
    const unsigned fx = pressed ? x + 2 : x, fy = pressed ? y + 2 : y;
    if (pressed) {
        // These two bars reach the full 72 by 12, so they also blacken the top right and bottom
        // left 2 by 2 corners, which the normal look does not touch.
        fill(p, x, y, 72, 2, 0);
        fill(p, x, y, 2, 12, 0);
    }
    fill(p, fx, fy, 70, 10, 2);
    // Letters advance by 8 pixels, so the eight of "Load TIL" start at fx + 2 to fx + 58, inside
    // the 70-pixel face. They move with the face when it is pressed.
    for (unsigned k = 0; label[k]; ++k)
        glyph(p, fx + 2 + 8 * k, fy + 1, static_cast<std::uint8_t>(label[k]), 14);
    return p;
}

Picture arrowButtonLook(Picture p, unsigned x, unsigned y, std::uint8_t ch, bool pressed) {
    // Body and frame swap colours 7 and 8 between the two looks. The body fills the whole 12 by 12
    // square, so nothing of the earlier picture shows through, and the frame is painted last over
    // its outermost pixels.
    fill(p, x, y, 12, 12, pressed ? 8 : 7);
    glyph(p, x + 2, y + 2, ch, pressed ? 1 : 9);
    const std::uint8_t frame = pressed ? 7 : 8;
    fill(p, x, y, 12, 1, frame);
    fill(p, x, y + 11, 12, 1, frame);
    fill(p, x, y, 1, 12, frame);
    fill(p, x + 11, y, 1, 12, frame);
    return p;
}

// Records each command with the picture on the screen when it came.
struct RecordingTarget : CommandTarget {
    // Both vectors grow together, so screens[i] is the picture at the moment codes[i] arrived.
    // That lets a test check what was drawn before the command as well as the command itself.
    std::int16_t command(std::int16_t code) override {
        codes.push_back(code);
        screens.push_back(test_support::window());
        return 0;
    }
    std::vector<std::int16_t> codes;
    std::vector<Picture> screens;
};

class Buttons : public ::testing::Test {
protected:
    void SetUp() override { test_support::startScreen(); }
    // Buttons get this object's address. The tests keep their buttons in locals, which go before
    // the fixture and its target do.
    RecordingTarget target;
};

TEST_F(Buttons, TextButtonLooksAndLeavesTwoCornersUnpainted) {
    TextButton button(240, 100, "Load TIL", 5, &target);
    EXPECT_EQ(button.w, 72);
    EXPECT_EQ(button.h, 12);
    const Picture before = test_support::window();
    button.draw();
    EXPECT_TRUE(
        samePicture(test_support::window(), textButtonLook(before, 240, 100, "Load TIL", false)));
    // The expected picture is again built from `before`, not from the normal look: the pressed
    // look paints every pixel of its 72 by 12 rectangle, so what was drawn there earlier makes no
    // difference.
    button.drawPressed();
    EXPECT_TRUE(
        samePicture(test_support::window(), textButtonLook(before, 240, 100, "Load TIL", true)));
    // Both looks must end with the cursor state at 1 and no far memory in use, so a block taken
    // for drawing has to be given back.
    EXPECT_EQ(cursorVisible, 1);
    EXPECT_EQ(platform::headless::farHeapInUse(), 0u);
}

TEST_F(Buttons, ClickSendsTheCommandAfterTheReleaseEvenOffTheButton) {
    // With a black background the corners blackened by the pressed look match the untouched ones,
    // so a single `normal` picture serves before and after the click.
    std::memset(platform::frameBuffer(), 0, platform::visibleSize);  // the main screen's black
    // Allocated with new because the list deletes its controls when it is destroyed.
    auto* button = new TextButton(240, 100, "Quit    ", -1, &target);
    Control* items[] = {button, nullptr};
    ControlList list(items);
    const Picture black = test_support::window();
    list.drawAll();
    const Picture normal = textButtonLook(black, 240, 100, "Quit    ", false);
    const Picture pressed = textButtonLook(black, 240, 100, "Quit    ", true);
    EXPECT_TRUE(samePicture(test_support::window(), normal));

    // This press takes effect before the poll. The steps queued below run inside list.poll(),
    // while the click waits for the release, so they have to be queued before it is called.
    test_support::deliver("move 250 105\ndown left");
    std::vector<Picture> whileHeld;
    platform::headless::queueCall([&] { whileHeld.push_back(test_support::window()); });
    platform::headless::queue("move 10 10");
    // By now the pointer is at (10, 10), off the button. The look must stay pressed and no command
    // may have come, since only the release ends the wait.
    platform::headless::queueCall([&] {
        whileHeld.push_back(test_support::window());
        EXPECT_TRUE(target.codes.empty());
    });
    platform::headless::queue("up left");
    list.poll();

    // These size checks are ASSERTs because the lines after them index into the vectors.
    ASSERT_EQ(whileHeld.size(), 2u);
    EXPECT_TRUE(samePicture(whileHeld[0], pressed));
    EXPECT_TRUE(samePicture(whileHeld[1], pressed));
    ASSERT_EQ(target.codes, (std::vector<std::int16_t>{-1}));
    EXPECT_TRUE(
        samePicture(target.screens[0], normal));  // the normal look is back before the command
    EXPECT_TRUE(samePicture(test_support::window(), normal));  // corners black both times
    // One poll has used up the whole script, the release included.
    EXPECT_EQ(platform::headless::pending(), 0u);
}

// `script` sets the far memory limit for startScreen, and `pressedLook` says whether the pressed
// look can still be drawn under it.
struct FarLimit {
    const char* script;
    bool pressedLook;
};
void PrintTo(const FarLimit& f, std::ostream* os) { *os << f.script; }

class TextButtonMemory : public Buttons, public ::testing::WithParamInterface<FarLimit> {
protected:
    // Replaces the base SetUp instead of adding to it, so the screen starts once, with the limit
    // already in force before any button draws.
    void SetUp() override { test_support::startScreen(GetParam().script); }
};

TEST_P(TextButtonMemory, PressedLookNeedsItsFarBlockButTheClickGoesOn) {
    TextButton button(100, 50, "Redim   ", 7, &target);
    const Picture before = test_support::window();
    button.draw();
    test_support::deliver("move 110 55\ndown left");
    Picture whileHeld;
    platform::headless::queueCall([&] { whileHeld = test_support::window(); });
    platform::headless::queue("up left");
    // hitTest runs the whole click and returns after the release. Without the pressed look,
    // `whileHeld` must equal the normal look, and the command is still sent.
    ASSERT_EQ(button.hitTest(), 1);
    EXPECT_TRUE(samePicture(whileHeld,
                            textButtonLook(before, 100, 50, "Redim   ", GetParam().pressedLook)));
    EXPECT_EQ(target.codes, (std::vector<std::int16_t>{7}));
    // The pressed look blackened the two corners the normal look leaves alone.
    Picture after = before;
    if (GetParam().pressedLook) {
        // For the button at (100, 50) the corners are at x = 100 + 70 = 170 and y = 50 + 10 = 60.
        // The normal look drawn after the release does not restore them.
        fill(after, 170, 50, 2, 2, 0);
        fill(after, 100, 60, 2, 2, 0);
    }
    EXPECT_TRUE(
        samePicture(test_support::window(), textButtonLook(after, 100, 50, "Redim   ", false)));
}

// The two limits sit on either side of the boundary: one unit less and the pressed look is
// dropped.
INSTANTIATE_TEST_SUITE_P(Limits, TextButtonMemory,
                         ::testing::Values(FarLimit{"farmem 703", false},
                                           FarLimit{"farmem 704", true}));

struct Glyph {
    // `asked` goes to the constructor, `kept` is the glyph the button ends up with, and `code` is
    // the command that follows from it.
    std::uint16_t asked, kept;
    std::int16_t code;
};
void PrintTo(const Glyph& g, std::ostream* os) { *os << "glyph " << g.asked; }

class ArrowGlyph : public Buttons, public ::testing::WithParamInterface<Glyph> {};

TEST_P(ArrowGlyph, GlyphGivesTheCodeAndAnythingElseIsTheUpArrow) {
    ArrowButton button(280, 150, &target, GetParam().asked);
    EXPECT_EQ(button.glyph, GetParam().kept);
    EXPECT_EQ(button.code, GetParam().code);
    EXPECT_EQ(button.w, 12);
    EXPECT_EQ(button.h, 12);
    const Picture before = test_support::window();
    button.draw();
    EXPECT_EQ(test_support::window(),
              arrowButtonLook(before, 280, 150, static_cast<std::uint8_t>(GetParam().kept), false));
    button.drawPressed();
    EXPECT_EQ(test_support::window(),
              arrowButtonLook(before, 280, 150, static_cast<std::uint8_t>(GetParam().kept), true));
}

// Glyphs 24 to 27 give codes 3, 4, 1 and 2; 23 and 28 are the neighbours just outside. 0x119 has
// 25 as its low byte yet must become 24, so the range check has to see all 16 bits.
INSTANTIATE_TEST_SUITE_P(Glyphs, ArrowGlyph,
                         ::testing::Values(Glyph{24, 24, 3}, Glyph{25, 25, 4}, Glyph{26, 26, 1},
                                           Glyph{27, 27, 2}, Glyph{0, 24, 3}, Glyph{23, 24, 3},
                                           Glyph{28, 24, 3}, Glyph{0x119, 24, 3}));

TEST_F(Buttons, ArrowClickShowsThePressedLookUntilTheRelease) {
    ArrowButton button(280, 150, &target, 27);
    const Picture before = test_support::window();
    button.draw();
    // This click uses the right button, where the text button tests use the left, and ends with
    // that button's own release.
    test_support::deliver("move 285 155\ndown right");
    Picture whileHeld;
    platform::headless::queueCall([&] { whileHeld = test_support::window(); });
    platform::headless::queue("up right");
    ASSERT_EQ(button.hitTest(), 1);
    EXPECT_TRUE(samePicture(whileHeld, arrowButtonLook(before, 280, 150, 27, true)));
    EXPECT_EQ(target.codes, (std::vector<std::int16_t>{2}));
    EXPECT_TRUE(samePicture(test_support::window(), arrowButtonLook(before, 280, 150, 27, false)));
}

// Every look drawn under the shown arrow hides it first and shows it again over
// the new picture, so the arrow moved away afterwards leaves no old background.
TEST_F(Buttons, LooksDrawnUnderTheShownCursorLeaveNoStaleBackground) {
    setCursorHook(cursorHook);
    TextButton text(100, 50, "WLD Info", 6, &target);
    ArrowButton arrow(200, 50, &target, 26);
    // (px, py) is an arrow position inside the button, so each draw happens underneath the arrow.
    // `expected` turns the picture so far into the one after the draw, without the arrow.
    struct Look {
        const char* name;
        std::function<void()> draw;
        unsigned px, py;
        std::function<Picture(Picture)> expected;
    };
    const Look looks[] = {
        {"text normal", [&] { text.draw(); }, 104, 53,
         [](Picture p) { return textButtonLook(p, 100, 50, "WLD Info", false); }},
        {"text pressed", [&] { text.drawPressed(); }, 104, 53,
         [](Picture p) { return textButtonLook(p, 100, 50, "WLD Info", true); }},
        {"arrow normal", [&] { arrow.draw(); }, 203, 52,
         [](Picture p) { return arrowButtonLook(p, 200, 50, 26, false); }},
        {"arrow pressed", [&] { arrow.drawPressed(); }, 203, 52,
         [](Picture p) { return arrowButtonLook(p, 200, 50, 26, true); }},
    };
    // Each look over the one before, as a click draws them.
    Picture drawn = test_support::window();
    for (const Look& look : looks) {
        SCOPED_TRACE(look.name);
        // The arrow is moved while hidden and shown only at its new place, so it is already over
        // the button when the look is drawn.
        showCursor(0);
        test_support::deliver("move " + std::to_string(look.px) + " " + std::to_string(look.py));
        showCursor(1);
        look.draw();
        // `drawn` never contains the arrow; withArrow adds it for each comparison. It carries over
        // to the next round because the looks build on one another.
        drawn = look.expected(drawn);
        EXPECT_TRUE(
            samePicture(test_support::window(), test_support::withArrow(drawn, look.px, look.py)));
        // Moving away puts back the background saved under the arrow. Had it been saved before the
        // draw, a patch of the old look would reappear here.
        test_support::deliver("move 10 150");
        EXPECT_TRUE(samePicture(test_support::window(), test_support::withArrow(drawn, 10, 150)));
    }
    showCursor(0);
}

}  // namespace
