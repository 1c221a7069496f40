// The driver binding: press position, hook calls on motion and visibility
// changes, reset with and without a driver.
#include <gtest/gtest.h>

#include <vector>

#include "mouse/mouse_driver.h"
#include "support/screen.h"
#include "support/driver_state.h"

using test_support::deliver;
using test_support::DriverState;
using test_support::driverState;

namespace {

// What the hook saw at each call.
std::vector<int> hookCalls;
void recordingHook() { hookCalls.push_back(cursorVisible); }
std::vector<int> otherHookCalls;
void otherHook() { otherHookCalls.push_back(cursorVisible); }

class MouseDriver : public ::testing::Test {
protected:
    void SetUp() override {
        test_support::startScreen();
        hookCalls.clear();
        otherHookCalls.clear();
    }
};

TEST_F(MouseDriver, PressPositionIsKeptAtButtonChangesAndFollowsOtherwise) {
    deliver("move 10 20");
    EXPECT_EQ(mouseX, 20);
    EXPECT_EQ(mouseY, 20);
    EXPECT_EQ(pressX, 20);
    EXPECT_EQ(pressY, 20);

    deliver("down left");
    EXPECT_EQ(mouseButtons, 1);
    EXPECT_EQ(pressX, 20);

    deliver("move 15 25");  // dragging with the button held
    EXPECT_EQ(pressX, 30);
    EXPECT_EQ(pressY, 25);

    deliver("down right");
    EXPECT_EQ(mouseButtons, 3);
    deliver("up left\nup right");
    EXPECT_EQ(mouseButtons, 0);
    EXPECT_EQ(pressX, 30);
    EXPECT_EQ(pressY, 25);

    deliver("move 40 41");
    EXPECT_EQ(pressX, 80);
    EXPECT_EQ(pressY, 41);
}

TEST_F(MouseDriver, ButtonEventsWithoutMotionDoNotCallTheHook) {
    deliver("move 50 50");
    setCursorHook(recordingHook);
    showCursor(1);
    ASSERT_EQ(hookCalls.size(), 1u);
    deliver("down left\nup left\ndown middle\nup middle");
    EXPECT_EQ(hookCalls.size(), 1u);
    deliver("move 51 50");
    EXPECT_EQ(hookCalls, (std::vector<int>{1, 1, 1}));
}

TEST_F(MouseDriver, MotionWhileHiddenOnlyUpdatesThePosition) {
    setCursorHook(recordingHook);
    deliver("move 5 6");
    EXPECT_TRUE(hookCalls.empty());
    EXPECT_EQ(mouseX, 10);
    EXPECT_EQ(mouseY, 6);
}

TEST_F(MouseDriver, ShowCursorCallsTheHookOnlyOnAChange) {
    setCursorHook(recordingHook);
    showCursor(1);
    showCursor(1);
    showCursor(0x0101);  // only the low byte counts
    EXPECT_EQ(hookCalls, (std::vector<int>{1}));
    showCursor(0);
    showCursor(0);
    showCursor(0x0100);
    EXPECT_EQ(hookCalls, (std::vector<int>{1, 0}));
    EXPECT_TRUE(platform::interruptsEnabled());
}

TEST_F(MouseDriver, SetCursorHookHandsAShownCursorFromTheOldHookToTheNew) {
    setCursorHook(recordingHook);
    showCursor(1);
    setCursorHook(otherHook);
    EXPECT_EQ(hookCalls, (std::vector<int>{1, 0}));    // the old one erased
    EXPECT_EQ(otherHookCalls, (std::vector<int>{1}));  // the new one drew
    EXPECT_EQ(cursorVisible, 1);

    showCursor(0);
    setCursorHook(recordingHook);  // hidden: only stored
    EXPECT_EQ(hookCalls.size(), 2u);
    EXPECT_EQ(otherHookCalls, (std::vector<int>{1, 0}));
    EXPECT_EQ(activeHook, &recordingHook);
    EXPECT_TRUE(platform::interruptsEnabled());
}

// Whether interrupts were enabled at each hook call.
std::vector<bool> enabledInHook;
void interruptCheckingHook() { enabledInHook.push_back(platform::interruptsEnabled()); }
void otherInterruptCheckingHook() { interruptCheckingHook(); }

TEST_F(MouseDriver, TheHookAlwaysRunsWithInterruptsDisabled) {
    enabledInHook.clear();
    setCursorHook(interruptCheckingHook);
    showCursor(1);                              // 1 call
    deliver("move 30 30");                      // 2: erase and draw
    setCursorHook(otherInterruptCheckingHook);  // 2: the old erases, the new draws
    showCursor(0);                              // 1
    showCursor(1);                              // 1
    mouseSetPosition(100, 50);                  // 2: erase and draw
    mouseReset();                               // 1
    EXPECT_EQ(enabledInHook, std::vector<bool>(10, false));
    EXPECT_TRUE(platform::interruptsEnabled());
}

TEST_F(MouseDriver, ResetErasesTheCursorAndDetachesTheEventRoutine) {
    deliver("move 7 8");
    setCursorHook(recordingHook);
    showCursor(1);
    EXPECT_NE(mouseReset(), 0);
    EXPECT_EQ(hookCalls, (std::vector<int>{1, 1}));  // erased with the flag still set
    EXPECT_EQ(cursorVisible, 0);
    EXPECT_EQ(mouseX, 320);  // the driver's reset centres the pointer
    EXPECT_EQ(mouseY, 100);
    EXPECT_EQ(pressX, 14);  // untouched
    EXPECT_EQ(pressY, 8);
    deliver("move 1 1");  // no routine any more
    EXPECT_EQ(mouseX, 320);
}

TEST(MouseDriverAbsent, ResetReportsNoDriverAndLeavesTheGlobals) {
    platform::headless::boot("nomouse");
    showCursor(1);  // with the do-nothing hook
    EXPECT_EQ(mouseReset(), 0);
    EXPECT_EQ(cursorVisible, 1);
}

TEST_F(MouseDriver, SetPositionRedrawsAVisibleCursorAndMovesTheDriver) {
    setCursorHook(recordingHook);
    showCursor(1);
    mouseSetPosition(100, 50);
    EXPECT_EQ(hookCalls, (std::vector<int>{1, 1, 1}));
    EXPECT_EQ(mouseX, 100);
    EXPECT_EQ(mouseY, 50);
    EXPECT_EQ(driverState(), (DriverState{0, 100, 50}));
}

TEST_F(MouseDriver, MouseCallPassesCxDxAndReturnsAx) {
    EXPECT_EQ(mouseCall(0x04, 200, 30), 0x04);  // set position leaves AX
    EXPECT_EQ(driverState(), (DriverState{0, 200, 30}));
    EXPECT_EQ(mouseCall(0x00, 0, 0), 0xFFFF);  // reset: a driver is present
}

}  // namespace
