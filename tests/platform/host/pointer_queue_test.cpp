// The pointer queue between a window and the mouse driver: what the driver
// holds after each turn the queue hands it, for a run of window input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/host/pointer_queue.h"
#include "platform/platform.h"
#include "support/driver_state.h"

namespace {

using platform::LogicalPoint;
using platform::machine::Button;
using test_support::DriverState;

struct Input {
    enum { move, down, up } what;
    int x, y;  // logical pixels
    Button button = Button::left;
};

struct Case {
    const char* name;
    std::vector<Input> inputs;
    std::vector<DriverState> turns;  // the driver after each turn until the queue is empty
};

// Driver units: x twice the logical column, y the logical row * 200 / 240.
const Case cases[] = {
    {"motions with no button held merge into the latest",
     {{Input::move, 10, 20}, {Input::move, 11, 20}, {Input::move, 12, 30}},
     {{0, 24, 25}}},
    {"the latest position wins even when it is an earlier one",
     {{Input::move, 10, 20}, {Input::move, 12, 30}, {Input::move, 10, 20}},
     {{0, 20, 16}}},
    {"motions before a press reach the driver in the press's turn",
     {{Input::move, 5, 5}, {Input::move, 6, 6}, {Input::down, 7, 7}, {Input::up, 7, 7}},
     {{1, 14, 5}, {0, 14, 5}}},
    {"while a button is held every logical pixel of the line is a turn",
     {{Input::down, 0, 0}, {Input::move, 3, 0}, {Input::up, 3, 0}},
     {{1, 0, 0}, {1, 2, 0}, {1, 4, 0}, {1, 6, 0}, {0, 6, 0}}},
    {"a diagonal stroke goes through the cells between",
     {{Input::down, 10, 12, Button::right}, {Input::move, 13, 15}, {Input::up, 13, 15, Button::right}},
     {{2, 20, 10}, {2, 22, 10}, {2, 24, 11}, {2, 26, 12}, {0, 26, 12}}},
    {"a stroke that ends where it began reaches the driver as a stroke",
     {{Input::down, 0, 0}, {Input::move, 2, 0}, {Input::move, 0, 0}, {Input::up, 0, 0}},
     {{1, 0, 0}, {1, 2, 0}, {1, 4, 0}, {1, 2, 0}, {1, 0, 0}, {0, 0, 0}}},
    {"quick clicks keep every change, in order, one a turn",
     {{Input::down, 1, 1}, {Input::up, 1, 1}, {Input::down, 1, 1, Button::right},
      {Input::down, 1, 1, Button::middle}, {Input::up, 1, 1, Button::right}, {Input::up, 1, 1, Button::middle}},
     {{1, 2, 0}, {0, 2, 0}, {2, 2, 0}, {6, 2, 0}, {4, 2, 0}, {0, 2, 0}}},
    {"after the release motions merge again",
     {{Input::down, 0, 0}, {Input::up, 0, 0}, {Input::move, 1, 0}, {Input::move, 5, 0}},
     {{1, 0, 0}, {0, 0, 0}, {0, 10, 0}}},
    {"positions outside the picture clamp to its edges",
     {{Input::move, -4, 300}},
     {{0, 0, 199}}},
};

std::string show(const std::vector<DriverState>& states) {
    std::string s;
    for (const DriverState& d : states)
        s += "{" + std::to_string(d.buttons) + "," + std::to_string(d.x) + "," + std::to_string(d.y) + "} ";
    return s;
}

std::vector<DriverState> turnsOf(platform::PointerQueue& queue) {
    std::vector<DriverState> turns;
    for (int guard = 0; !queue.empty() && guard < 100; ++guard) {
        queue.deliver();
        turns.push_back(test_support::driverState());
    }
    return turns;
}

void resetDriver() {
    platform::MouseRegs r;
    platform::mouseInterrupt(r);
}

TEST(PointerQueue, HandsTheDriverOneTurnAtATime) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::headless::boot();
        resetDriver();
        platform::PointerQueue queue;
        for (const Input& in : c.inputs) {
            if (in.what == Input::move)
                queue.move(LogicalPoint{in.x, in.y});
            else
                queue.button(in.button, in.what == Input::down, LogicalPoint{in.x, in.y});
        }
        EXPECT_EQ(show(turnsOf(queue)), show(c.turns));
    }
}

TEST(PointerQueue, ClearForgetsTheQueueAndTheButtonsHeld) {
    platform::headless::boot();
    resetDriver();
    platform::PointerQueue queue;
    queue.button(Button::left, true, {0, 0});
    queue.deliver();
    queue.move({3, 0});
    queue.clear();
    EXPECT_TRUE(queue.empty());
    // The queue holds no button any more (the driver keeps what it was handed):
    // motions merge, and no line runs from the position before the clear.
    queue.move({8, 0});
    queue.move({9, 0});
    EXPECT_EQ(show(turnsOf(queue)), show({{1, 18, 0}}));
}

}  // namespace
