// Start-up, the first picture of the main screen, presses that reach no control,
// quitting and the shutdown, on the headless machine.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/button.h"
#include "mouse/mouse_driver.h"
#include "support/editor_session.h"

using namespace test_support;

namespace {

std::vector<std::uint8_t> visibleScreen() {
    const std::uint8_t* w = platform::frameBuffer();
    return {w, w + platform::visibleSize};
}

const char farewell[] =
    "Thank you for using my software, hope you enjoyed it!\n"
    "Feel free to send any comment or feedback to: pavonel@example.org\n";

struct Rect {
    unsigned x, y, w, h;
    bool holds(unsigned px, unsigned py) const {
        return px >= x && px < x + w && py >= y && py < y + h;
    }
};

// The text buttons from the top, and the arrows with their glyphs in array order.
const ScreenPlace textButtons[] = {loadTilPlace, loadWldPlace, saveWldPlace,
                                   wldInfoPlace, redimPlace,   quitPlace};
struct Arrow {
    ScreenPlace at;
    char glyph;
};
const Arrow arrows[] = {{previousTilePlace, glyphLeft}, {nextTilePlace, glyphRight},
                        {scrollUpPlace, glyphUp},       {scrollDownPlace, glyphDown},
                        {scrollLeftPlace, glyphLeft},   {scrollRightPlace, glyphRight}};

}  // namespace

TEST(StartUp, WithoutMouseShowsTheErrorThenTextModeAndTheFarewell) {
    bool boxSeen = false;
    EditorSession session("nomouse\n", [&] {
        platform::headless::queueCall([&] {
            // The centred error box on the graphics screen, over nothing else.
            EXPECT_EQ(platform::headless::mode(), platform::modeGraphics);
            EXPECT_TRUE(showsText(48, 91, "Mouse not found ... aborting", 14, 1));
            EXPECT_TRUE(showsText(48, 109, "   Hit a key to continue", 14, 1));
            EXPECT_TRUE(filled(0, 0, 320, 71, 0));
            boxSeen = true;
        });
        platform::headless::queue("key 13\n");
    });
    EXPECT_TRUE(boxSeen);
    EXPECT_EQ(session.app().controls, nullptr);
    EXPECT_NE(session.app().quit, 0);
    // The box has gone and nothing of the main screen was ever drawn.
    EXPECT_TRUE(filled(0, 0, 320, 200, 0));

    session.app().run();  // returns at once: it would idle on an empty script otherwise
    testing::internal::CaptureStdout();
    session.shutdown();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), farewell);
    EXPECT_EQ(platform::headless::mode(), platform::modeText);
}

TEST(StartUp, OnlyAKeyDismissesTheBanner) {
    bool bannerStayed = false;
    EditorSession session({}, [&] {
        platform::headless::queue(
            "click 160 100\nclick 20 20 right\ndown middle\nmove 300 10\nup middle\n");
        platform::headless::queueCall([&] {
            EXPECT_TRUE(showsText(44, 86, "        Pavonel v1.0", 14, 1));
            EXPECT_TRUE(showsText(44, 113, "    Press any key to continue", 14, 1));
            bannerStayed = true;
        });
        platform::headless::queue("key 32\n");
    });
    EXPECT_TRUE(bannerStayed);
    EXPECT_EQ(platform::headless::pending(), 0u);  // the one key was taken by the banner
    ASSERT_NE(session.app().controls, nullptr);
    EXPECT_EQ(session.app().quit, 0);
    EXPECT_TRUE(filled(44, 86, 100, 8, 7));  // the world view where the banner stood
}

TEST(StartUp, AClosedWindowDuringTheBannerQuitsAsQuitDoes) {
    EditorSession session({}, [] { platform::headless::queue("close\n"); });
    // The start-up took it, as the main loop takes one: no world to offer for saving.
    ASSERT_NE(session.app().controls, nullptr);
    EXPECT_NE(session.app().quit, 0);
    EXPECT_EQ(platform::headless::pending(), 0u);
    session.app().run();  // returns at once: it would idle on an empty script otherwise
    testing::internal::CaptureStdout();
    session.shutdown();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), farewell);
    EXPECT_EQ(platform::headless::mode(), platform::modeText);
}

TEST(StartUp, AButtonHeldThroughTheMouseResetIsWaitedFor) {
    EditorSession session({}, [] {
        platform::headless::queue("down left\nup left\nkey 13\n");
        platform::idle();  // the button goes down before the editor starts
    });
    EXPECT_NE(session.app().controls, nullptr);
    EXPECT_EQ(session.app().quit, 0);
    EXPECT_EQ(mouseButtons, 0);
}

TEST(MainScreen, FirstPictureShowsTheFourteenControlsWithBlackBetween) {
    EditorSession session;
    // The view without a tile set shows 15 x 12 cells of 16 x 16; the empty panel
    // is 20 x 20.
    std::vector<Rect> rects = {{0, 0, 240, 192},
                               {tileSetPanelPlace.x, tileSetPanelPlace.y, 20, 20}};
    for (const ScreenPlace p : textButtons) rects.push_back({p.x, p.y, 72, 12});
    for (const Arrow& a : arrows) rects.push_back({a.at.x, a.at.y, 12, 12});
    for (unsigned y = 0; y < 200; ++y)
        for (unsigned x = 0; x < 320; ++x) {
            bool inside = false;
            for (const Rect& r : rects) inside = inside || r.holds(x, y);
            if (!inside) {
                ASSERT_EQ(platform::headless::pixel(x, y), 0) << "at " << x << ", " << y;
            }
        }

    // The view without a tile set is grey, but for the highlighted cell under the
    // pointer, which starts at the centre of the screen.
    EXPECT_TRUE(filled(0, 0, 240, 96, 7));
    EXPECT_TRUE(filled(0, 112, 240, 80, 7));
    EXPECT_TRUE(filled(0, 96, 160, 16, 7));
    EXPECT_TRUE(filled(176, 96, 64, 16, 7));
    // The empty panel: a grey 20 x 20 frame around black.
    EXPECT_TRUE(filled(242, 2, 20, 1, 7));
    EXPECT_TRUE(filled(242, 21, 20, 1, 7));
    EXPECT_TRUE(filled(242, 3, 1, 18, 7));
    EXPECT_TRUE(filled(261, 3, 1, 18, 7));
    EXPECT_TRUE(filled(243, 3, 18, 18, 0));

    const char* labels[] = {"Load TIL", "Load WLD", "Save WLD", "WLD Info", "Redim   ", "Quit    "};
    for (int i = 0; i < 6; ++i) {
        const unsigned x = textButtons[i].x, y = textButtons[i].y;
        auto* button = static_cast<TextButton*>(mainControls[2 + i]);
        EXPECT_STREQ(button->label, labels[i]);
        EXPECT_TRUE(filled(x, y, 70, 1, 2)) << labels[i];               // face
        EXPECT_TRUE(showsText(x + 2, y + 1, labels[i], 14, 2));         // label
        EXPECT_TRUE(filled(x + 70, y + 2, 2, 10, 7)) << labels[i];     // shadow
        EXPECT_TRUE(filled(x + 2, y + 10, 68, 2, 7)) << labels[i];
        EXPECT_TRUE(filled(x + 70, y, 2, 2, 0));                         // unpainted corner
    }
    for (const Arrow& a : arrows) {
        EXPECT_TRUE(filled(a.at.x, a.at.y, 12, 1, 8));
        EXPECT_TRUE(filled(a.at.x, a.at.y + 11, 12, 1, 8));
        EXPECT_TRUE(showsText(a.at.x + 2, a.at.y + 2, std::string(1, a.glyph), 9, 7));
    }
}

TEST(MainScreen, ButtonsSendTheirCodesToTheirTargets) {
    EditorSession session;
    const int codes[] = {cmdLoadTileSet,  cmdLoadWorld, cmdSaveWorld,  cmdInfo,
                         cmdResize,       cmdQuit,      cmdPreviousTile, cmdNextTile,
                         cmdScrollUp,     cmdScrollDown, cmdScrollLeft, cmdScrollRight};
    for (int i = 0; i < 12; ++i) {
        auto* button = static_cast<Button*>(mainControls[2 + i]);
        EXPECT_EQ(button->code, codes[i]) << "button " << i;
        CommandTarget* expected = i == 5   ? static_cast<CommandTarget*>(&session.app())
                                  : i == 6 || i == 7 ? static_cast<CommandTarget*>(mainTileSet)
                                                     : static_cast<CommandTarget*>(mainWorldView);
        EXPECT_EQ(button->target, expected) << "button " << i;
    }
    EXPECT_EQ(mainControls[0], static_cast<Control*>(mainWorldView));
    EXPECT_EQ(mainControls[1], static_cast<Control*>(mainTileSet));
    EXPECT_EQ(mainControls[14], nullptr);
}

TEST(MainScreen, PressesInTheGapOrOnEmptyColumnPlacesDoNothing) {
    EditorSession session;
    std::vector<std::uint8_t> before, after;
    platform::headless::queue(move(emptyColumn));
    platform::headless::queueCall([&] { before = visibleScreen(); });
    const Point places[] = {{240, 10}, {241, 100}, {241, 199}, {300, 10}, {254, 45},
                            {270, 88}, {318, 110}, {260, 30},  {260, 134}, {100, 195}};
    std::string script;
    for (const Point p : places)
        script += move(p) + "down left\n" + repeat(move(p), 3) + "down right\nup right\nup left\n";
    script += move(emptyColumn);
    platform::headless::queue(script);
    platform::headless::queueCall([&] { after = visibleScreen(); });
    session.run("");

    ASSERT_FALSE(before.empty());
    EXPECT_EQ(after, before);
    EXPECT_EQ(world().modified, 0);
    EXPECT_EQ(tiles().current, 0);
}

TEST(Shutdown, AClosedWindowQuitsLikeQuitAndTheSaveQuestionComesFirst) {
    EditorSession session;
    loadTiles(16, 16, 4);
    bool asked = false;
    platform::headless::queue(click({20, 20}) + "close\n");
    platform::headless::queueCall([&] {
        EXPECT_EQ(platform::headless::mode(), platform::modeGraphics);
        EXPECT_TRUE(showsText(33, 50, "World modified. Save(y/n)?", 14, 1));
        EXPECT_EQ(session.app().quit, 0);
        asked = true;
    });
    platform::headless::queue("type n\n");
    session.app().run();  // ends on the close request once "N" is answered
    EXPECT_TRUE(asked);
    EXPECT_NE(session.app().quit, 0);
    EXPECT_EQ(world().modified, 1);

    // The question was answered: the shutdown asks nothing more, with no
    // events left to answer it.
    testing::internal::CaptureStdout();
    session.shutdown();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), farewell);
    EXPECT_EQ(platform::headless::mode(), platform::modeText);
    EXPECT_EQ(mainWorldView, nullptr);
    EXPECT_EQ(mainTileSet, nullptr);
}
