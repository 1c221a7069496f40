// The error messages: formatting with the file name, the cut at 55 characters,
// and the centred box they are shown in.
#include "dialogs/errors.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "dialogs/box_look.h"
#include "support/screen.h"

using box_look::withBox;
using test_support::samePicture;

namespace {

struct Message {
    std::uint16_t code;
    std::optional<std::string> argument;
    std::string shown;  // the text as the box shows it
    std::uint16_t x, y, w, h;
};
void PrintTo(const Message& m, std::ostream* os) {
    *os << "code " << m.code << " argument of " << (m.argument ? m.argument->size() : 0) << " characters";
}

class Errors : public ::testing::TestWithParam<Message> {};

TEST_P(Errors, ShowsTheFormattedTextInACentredBoxUntilAKey) {
    const Message& m = GetParam();
    test_support::startScreen();
    const auto before = test_support::window();
    bool checked = false;
    platform::headless::queueCall([&] {
        EXPECT_TRUE(samePicture(test_support::window(),
                                withBox(before, m.x, m.y, m.w, m.h, "Message", m.shown)));
        checked = true;
    });
    platform::headless::queue("key 32");
    showError(m.code, m.argument ? m.argument->c_str() : nullptr);
    EXPECT_TRUE(checked);
    EXPECT_TRUE(samePicture(test_support::window(), before));
    EXPECT_EQ(platform::headless::pending(), 0u);
}

const std::string name33 = "abcdefghijklmnopqrstuvwxyz0123456";
const std::string name40 = name33 + "789ABCD";
const std::string name200(200, 'n');

INSTANTIATE_TEST_SUITE_P(
    Messages, Errors,
    ::testing::Values(
        Message{errMemory, std::nullopt, "\rMemory allocation fault\r", 65, 80, 190, 40},
        Message{errNoMouse, std::nullopt,
                "\rMouse not found ... aborting\r\r   Hit a key to continue\r", 45, 71, 230, 58},
        // 55 characters: the whole name.
        Message{errOpenFile, name33, "Unable to open file \r" + name33 + "\r", 25, 80, 270, 40},
        // Longer: character 55 becomes the last CR, 34 characters of the name remain.
        Message{errOpenFile, name40, "Unable to open file \r" + name40.substr(0, 34) + "\r", 21, 80,
                278, 40},
        // Far past the 80-byte buffer: the formatting is bounded, the cut the same.
        Message{errOpenFile, name200, "Unable to open file \r" + name200.substr(0, 34) + "\r", 21,
                80, 278, 40},
        // Without an argument the stored text is shown unformatted.
        Message{errOpenFile, std::nullopt, "Unable to open file \r%s\r", 77, 80, 166, 40}));

}  // namespace
