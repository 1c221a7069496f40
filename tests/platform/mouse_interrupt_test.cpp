// The mouse driver as the headless script drives it: one event per idle turn,
// the event routine called for the events its mask selects.
#include <gtest/gtest.h>

#include <vector>

#include "platform/headless/headless.h"
#include "platform/machine.h"
#include "platform/platform.h"
#include "support/driver_state.h"

namespace {

using test_support::DriverState;
using test_support::driverState;

std::uint16_t resetDriver() {
    platform::MouseRegs r;
    platform::mouseInterrupt(r);
    return r.ax;
}

std::vector<DriverState> routineCalls;
void recordCall() { routineCalls.push_back(driverState()); }

// Runs one idle turn per expected state, checking the driver after each.
void expectTurns(const std::vector<DriverState>& states) {
    for (std::size_t i = 0; i < states.size(); ++i) {
        platform::idle();
        EXPECT_EQ(driverState(), states[i]) << "after turn " << i + 1;
    }
}

TEST(MouseDriver, ResetCentresThePointerAndRemovesTheRoutine) {
    platform::headless::boot("move 10 20\nmove 11 20");
    EXPECT_EQ(resetDriver(), 0xFFFF);
    platform::mouseSetEventRoutine(0x7F, recordCall);
    routineCalls.clear();
    platform::idle();
    EXPECT_EQ(routineCalls.size(), 1u);
    EXPECT_EQ(resetDriver(), 0xFFFF);
    EXPECT_EQ(driverState(), (DriverState{0, 320, 100}));
    platform::idle();
    EXPECT_EQ(routineCalls.size(), 1u);  // the reset removed the routine
}

TEST(MouseDriver, EachCommandIsOneTurnAndClickTakesThree) {
    platform::headless::boot(
        "move 10 20\nclick 319 199 right\ndown middle\ndown left\nup middle\nup left");
    resetDriver();
    expectTurns({{0, 20, 20},
                 {0, 638, 199}, {2, 638, 199}, {0, 638, 199},
                 {4, 638, 199}, {5, 638, 199}, {1, 638, 199}, {0, 638, 199}});
}

TEST(MouseDriver, RoutineRunsOnlyForEventsItsMaskSelects) {
    // Mask 0x12: left down (bit 1) and right up (bit 4).
    platform::headless::boot(
        "move 1 1\ndown left\nup left\ndown right\nup right\nmove 1 1\ndown left");
    resetDriver();
    platform::mouseSetEventRoutine(0x12, recordCall);
    routineCalls.clear();
    for (int i = 0; i < 7; ++i) platform::idle();
    // Left down, right up, left down again; the second move to the same place
    // is no motion at all.
    EXPECT_EQ(routineCalls, (std::vector<DriverState>{{1, 2, 1}, {0, 2, 1}, {1, 2, 1}}));
}

// Whether a press reaches the program through its routine: only with one
// installed whose mask takes a button going down, and only till a reset.
TEST(MouseDriver, PressesAreHeardOnlyByARoutineForThem) {
    platform::headless::boot("");
    resetDriver();
    EXPECT_FALSE(platform::machine::pressesHeard());
    const struct {
        std::uint16_t mask;
        bool heard;
    } cases[] = {{0x01, false}, {0x14, false}, {0x02, true}, {0x08, true}, {0x20, true}, {0x7F, true}};
    for (const auto& c : cases) {
        platform::mouseSetEventRoutine(c.mask, recordCall);
        EXPECT_EQ(platform::machine::pressesHeard(), c.heard) << "mask " << c.mask;
    }
    resetDriver();
    EXPECT_FALSE(platform::machine::pressesHeard());
}

TEST(MouseDriver, RoutineRunsWithInterruptsDisabled) {
    platform::headless::boot("move 5 5");
    resetDriver();
    static bool enabledInside = true;
    platform::mouseSetEventRoutine(1, [] { enabledInside = platform::interruptsEnabled(); });
    platform::idle();
    EXPECT_FALSE(enabledInside);
    EXPECT_TRUE(platform::interruptsEnabled());
}

TEST(MouseDriver, NoMouseMeansResetReadsZero) {
    platform::headless::boot("nomouse\nmove 3 3");
    EXPECT_EQ(resetDriver(), 0);
}

TEST(MouseDriver, SetPositionIsClampedToTheDriverRange) {
    platform::headless::boot();
    resetDriver();
    platform::MouseRegs r;
    r.ax = 4;
    r.cx = 700;
    r.dx = 250;
    platform::mouseInterrupt(r);
    EXPECT_EQ(driverState(), (DriverState{0, 639, 199}));
}

}  // namespace
