// Answering a message box: the release wait before reading, acknowledgement by a
// button or exactly one key code, and yes/no from Y and N alone.
#include <gtest/gtest.h>

#include <string>

#include "dialogs/dialog.h"
#include "dialogs/keyboard.h"
#include "support/screen.h"
#include "platform/machine.h"

using test_support::samePicture;

namespace {

class Answers : public ::testing::Test {
protected:
    void SetUp() override {
        test_support::startScreen();
        before = test_support::window();
    }
    // Runs a box at (20, 30) over the queued events; the screen must be back after.
    std::int16_t runBox(std::uint16_t flags) {
        auto* box = new MessageBox(20, 30, flags, "\rWorld modified. Save(y/n)?\r");
        const std::int16_t answer = box->run();
        delete box;
        EXPECT_TRUE(samePicture(test_support::window(), before));
        EXPECT_EQ(cursorVisible, 1);
        return answer;
    }
    static bool boxIsUp() { return test_support::at(20, 30) == 15; }
    std::vector<std::uint8_t> before;
};

TEST_F(Answers, TheButtonThatOpenedTheBoxDoesNotCloseIt) {
    test_support::deliver("move 50 50\ndown left");
    std::vector<bool> upAt;
    platform::headless::queue("move 60 60\nup left\nmove 61 61");
    platform::headless::queueCall([&] { upAt.push_back(boxIsUp()); });
    platform::headless::queue("down right");  // the next press answers
    platform::headless::queueCall([&] { upAt.push_back(mouseButtons != 0); });
    platform::headless::queue("up right");  // and the box goes only once it is released
    EXPECT_EQ(runBox(0), 0);
    EXPECT_EQ(upAt, (std::vector<bool>{true, true}));
    EXPECT_EQ(platform::headless::pending(), 0u);
}

TEST_F(Answers, AKeyAcknowledgesAndOnlyOneCodeIsTaken) {
    platform::headless::queueCall([] {  // both typed before the box looks
        platform::machine::pushKey(97);
        platform::machine::pushKey(98);
    });
    EXPECT_EQ(runBox(0), 0);
    ASSERT_TRUE(keyWaiting());
    EXPECT_EQ(readKey(), 98);
}

TEST_F(Answers, AnExtendedKeyLeavesItsScanCodeWaiting) {
    platform::headless::queueCall([] { platform::machine::pushExtendedKey(0x48); });
    EXPECT_EQ(runBox(0), 0);
    ASSERT_TRUE(keyWaiting());
    EXPECT_EQ(readKey(), 0x48);
    EXPECT_FALSE(keyWaiting());
}

struct Question {
    std::string events;
    std::int16_t answer;
};
void PrintTo(const Question& q, std::ostream* os) { *os << "answer " << q.answer << " after " << q.events.size() << " bytes of events"; }

class YesNo : public Answers, public ::testing::WithParamInterface<Question> {};

TEST_P(YesNo, OnlyYAndNAnswer) {
    // Presses, other letters, Enter, Esc and extended keys are all passed over.
    platform::headless::queue(
        "click 30 40\nclick 30 40 right\nkey 97\nenter\nesc\nkey 0\nkey 200\n");
    platform::headless::queueCall([] { platform::machine::pushExtendedKey(0x31); });
    platform::headless::queue(GetParam().events + "\nkey 33");
    EXPECT_EQ(runBox(mbYesNo), GetParam().answer);
    EXPECT_EQ(readKey(), 33);  // nothing after the answer was read
}

INSTANTIATE_TEST_SUITE_P(Keys, YesNo,
                         ::testing::Values(Question{"key 121", 1}, Question{"key 89", 1},
                                           Question{"key 78", 0}, Question{"key 110", 0}));

}  // namespace
