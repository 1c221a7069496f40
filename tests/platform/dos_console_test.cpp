// The console key functions over the type-ahead buffer.
#include <gtest/gtest.h>

#include <string>

#include "platform/headless/headless.h"
#include "platform/machine.h"
#include "platform/platform.h"

namespace {

std::string readAll() {
    std::string codes;
    while (platform::consoleKeyWaiting()) codes += static_cast<char>(platform::consoleReadKey());
    return codes;
}

TEST(Console, ScriptKeysArriveOnePerTurn) {
    platform::headless::boot("type a #b\nenter\nesc\nbackspace\nkey 0\nkey 255");
    platform::idle();
    EXPECT_EQ(readAll(), "a");
    for (int i = 0; i < 8; ++i) platform::idle();
    EXPECT_EQ(readAll(), std::string(" #b\r\x1b\b\0\xff", 8));
}

TEST(Console, ReadKeyIdlesUntilACodeComes) {
    platform::headless::boot("move 1 1\nmove 2 2\nkey 66\nkey 67");
    EXPECT_EQ(platform::consoleReadKey(), 66);
    EXPECT_EQ(platform::headless::pending(), 1u);
}

TEST(Console, ExtendedKeyIsZeroThenScanCode) {
    platform::headless::boot();
    platform::machine::pushExtendedKey(0x48);
    platform::machine::pushKey('x');
    EXPECT_EQ(platform::consoleReadKey(), 0);
    EXPECT_TRUE(platform::consoleKeyWaiting());
    EXPECT_EQ(platform::consoleReadKey(), 0x48);
    EXPECT_EQ(platform::consoleReadKey(), 'x');
    EXPECT_FALSE(platform::consoleKeyWaiting());
}

TEST(Console, FullBufferLosesFurtherKeystrokes) {
    platform::headless::boot();
    for (char c = 'a'; c < 'a' + 14; ++c) platform::machine::pushKey(static_cast<std::uint8_t>(c));
    platform::machine::pushExtendedKey(0x3B);  // the 15th keystroke, two codes
    platform::machine::pushKey('z');           // lost
    EXPECT_EQ(readAll(), std::string("abcdefghijklmn\0\x3b", 16));
}

}  // namespace
