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

// One idle turn of a reader that asks whether a key is waiting, as a box does.
void readingTurn() {
    platform::consoleKeyWaiting();
    platform::idle();
}

TEST(Console, ScriptKeysArriveOnePerTurn) {
    platform::headless::boot("type a #b\nenter\nesc\nbackspace\nkey 0\nkey 255");
    readingTurn();
    EXPECT_EQ(readAll(), "a");
    for (int i = 0; i < 8; ++i) readingTurn();
    EXPECT_EQ(readAll(), std::string(" #b\r\x1b\b\0\xff", 8));
}

// A key comes into the buffer only in a turn before which a reader asked for
// one; keys typed where nothing reads them (the main screen) are dropped, so
// that they never surface in the next box.
TEST(Console, KeysAreTakenOnlyInTurnsAReaderAskedFor) {
    struct Turn {
        bool asked;
        char key;
    };
    const Turn turns[] = {{false, 'a'}, {true, 'b'}, {false, 'c'}, {false, 'd'},
                          {true, 'e'},  {true, 'f'}, {false, 'g'}};
    std::string script, taken;
    for (const Turn& t : turns) {
        script += "key " + std::to_string(int(t.key)) + "\n";
        if (t.asked) taken += t.key;
    }
    platform::headless::boot(script);
    for (const Turn& t : turns) {
        t.asked ? readingTurn() : platform::idle();
        // What a backend tells its user of the turn: whether the keyboard is read.
        EXPECT_EQ(platform::machine::consoleReading(), t.asked) << "the turn of " << t.key;
    }
    EXPECT_EQ(readAll(), taken);
}

// A key read ends the asking: the turns after it take nothing until the
// reader asks again, which reading the next key does.
TEST(Console, AReadKeyEndsTheAskingUntilTheNextRead) {
    platform::headless::boot("key 49\nkey 50\nkey 51\nkey 52");
    EXPECT_EQ(platform::consoleReadKey(), '1');
    platform::idle();  // '2', typed after the box closed
    EXPECT_FALSE(platform::consoleKeyWaiting());
    EXPECT_EQ(platform::consoleReadKey(), '3');
    EXPECT_EQ(platform::headless::pending(), 1u);
}

// Keys already waiting when their reader goes stay for the next one: the
// scan code of an extended key read as 0, and a key never read.
TEST(Console, KeysWaitingWhenTheReaderGoesStayForTheNext) {
    platform::headless::boot("key 100\nkey 101\nkey 102");
    platform::headless::queueCall([] {
        platform::machine::pushExtendedKey(0x48);
        platform::machine::pushKey('x');
    });
    platform::headless::queue("key 103\nkey 104");
    platform::idle();  // 'd', where nothing reads: dropped
    platform::idle();  // 'e', dropped
    readingTurn();     // 'f' comes
    readingTurn();     // the extended key and 'x' come
    EXPECT_EQ(platform::consoleReadKey(), 'f');
    EXPECT_EQ(platform::consoleReadKey(), 0);
    platform::idle();  // 'g' and 'h', typed after the reader went: dropped
    platform::idle();
    EXPECT_EQ(readAll(), "\x48x");
}

TEST(Console, ReadKeyIdlesUntilACodeComes) {
    platform::headless::boot("move 1 1\nmove 2 2\nkey 66\nkey 67");
    EXPECT_EQ(platform::consoleReadKey(), 66);
    EXPECT_EQ(platform::headless::pending(), 1u);
}

TEST(Console, ExtendedKeyIsZeroThenScanCode) {
    platform::headless::boot();
    platform::consoleKeyWaiting();  // a reader at the console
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
    platform::consoleKeyWaiting();  // a reader at the console
    for (char c = 'a'; c < 'a' + 14; ++c) platform::machine::pushKey(static_cast<std::uint8_t>(c));
    platform::machine::pushExtendedKey(0x3B);  // the 15th keystroke, two codes
    platform::machine::pushKey('z');           // lost
    EXPECT_EQ(readAll(), std::string("abcdefghijklmn\0\x3b", 16));
}

}  // namespace
