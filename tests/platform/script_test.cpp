// The headless machine's life: boot, the script's errors, C++ checks at idle
// turns, the close request, and the ends of a run.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "platform/headless/headless.h"
#include "platform/platform.h"

namespace {

TEST(Script, BadLinesAreRefusedWithTheirLineNumber) {
    struct Case {
        const char* script;
        const char* message;
    };
    for (Case c : {Case{"# fine\njump 1 2", "line 2: unknown command 'jump'"},
                   Case{"move 320 0", "line 1: expected x from 0 to 319, got '320'"},
                   Case{"move 1", "line 1: expected y from 0 to 199"},
                   Case{"click 1 2 left extra", "line 1: unexpected 'extra'"},
                   Case{"down both", "line 1: expected a button"},
                   Case{"key 256", "line 1: expected a key code from 0 to 255"},
                   Case{"key -1", "got '-1'"},
                   Case{"type", "line 1: type needs a text"},
                   Case{"shot", "line 1: expected a file name"},
                   Case{"wait", "line 1: expected a file name"},
                   Case{"close\nnomouse", "line 2: nomouse must come before any other command"},
                   Case{"farmem lots", "line 1: expected a byte count"}}) {
        // Only std::invalid_argument counts as a refusal; an exception of another type leaves the
        // loop and fails the test with the remaining cases unrun.
        try {
            platform::headless::boot(c.script);
            ADD_FAILURE() << c.script << ": accepted";
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
                << c.script << ": " << e.what();
        }
    }
}

// A script is taken whole or not at all: "move 2 2" is valid by itself, yet the bad line after it
// keeps it out, and the one event pending is still the move given to boot.
TEST(Script, RefusedTextQueuesNothing) {
    platform::headless::boot("move 1 1");
    EXPECT_THROW(platform::headless::queue("move 2 2\nbogus"), std::invalid_argument);
    EXPECT_EQ(platform::headless::pending(), 1u);
    EXPECT_THROW(platform::headless::queue("farmem 10"), std::invalid_argument);  // after a command
}

TEST(Script, CommentsAndBlankLinesAreNoEvents) {
    platform::headless::boot("\n# a comment\n   \nmove 1 1 # trailing\n\t# indented\nclose");
    // The two events are the move, whose trailing comment is dropped, and the close.
    EXPECT_EQ(platform::headless::pending(), 2u);
}

TEST(Script, CallsRunAtTheirTurnAmongTheEvents) {
    platform::headless::boot("key 65");
    // The call can store only 0 or 1, so -1 means that it has not run yet. The key takes the first
    // turn, the call the second and the close the third.
    int seen = -1;
    platform::headless::queueCall([&] { seen = platform::consoleKeyWaiting(); });
    platform::headless::queue("close");
    platform::consoleKeyWaiting();  // a reader asks: the key is taken
    platform::idle();
    EXPECT_EQ(seen, -1);
    platform::idle();
    EXPECT_EQ(seen, 1);
    EXPECT_FALSE(platform::takeQuitRequest());
    platform::idle();
    EXPECT_TRUE(platform::takeQuitRequest());
    EXPECT_FALSE(platform::takeQuitRequest());  // reading it consumed it
}

TEST(Machine, BootStartsAFreshMachine) {
    platform::headless::boot("close\nkey 1");
    platform::setMode(platform::modeGraphics);
    // The table holds three bytes an entry, so the first component of entry 1 lands in byte 3, the
    // one checked after the second boot.
    platform::outPort(platform::dacWriteIndex, 1);
    platform::outPort(platform::dacData, 30);
    platform::frameBuffer()[100] = 5;
    platform::idle();
    platform::idle();
    // This comes after the idle turns because idle aborts while interrupts are disabled.
    platform::disableInterrupts();

    platform::headless::boot();
    EXPECT_EQ(platform::headless::mode(), platform::modeText);
    EXPECT_EQ(platform::frameBuffer()[100], 0);
    EXPECT_EQ(platform::dacTable()[3], 0);
    EXPECT_FALSE(platform::consoleKeyWaiting());
    EXPECT_FALSE(platform::takeQuitRequest());
    EXPECT_TRUE(platform::interruptsEnabled());
}

TEST(Machine, IdleWithInterruptsDisabledAborts) {
    platform::headless::boot("move 1 1");
    platform::disableInterrupts();
    // The death check runs idle in a child process, so the abort does not end the test program.
    EXPECT_DEATH(platform::idle(), "idle entered with interrupts disabled");
}

// The probe reads its script from standard input, prints the driver state at
// every turn and waits for ever; the exhausted script ends it.
TEST(Machine, ProgramWithoutBootRunsItsStandardInputThenEndsWithStatus3) {
    // The shell joins standard error to the pipe, so the closing message is read along with the
    // probe's own lines.
    std::string command = "printf 'move 7 8\\ndown right\\n' | " STDIN_PROBE " 2>&1";
    FILE* probe = popen(command.c_str(), "r");
    ASSERT_NE(probe, nullptr);
    std::string output;
    std::array<char, 256> chunk;
    while (std::fgets(chunk.data(), chunk.size(), probe)) output += chunk.data();
    int status = pclose(probe);
    // The shell reports the status of the pipeline's last command, the probe; a death by signal
    // would leave no exit status to compare.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), platform::headless::exhaustedStatus);
    // Driver x is twice the script's, so "move 7 8" prints 14 8; the right button then shows as 2.
    EXPECT_EQ(output,
              "0 14 8\n2 14 8\n"
              "pavonel-headless: the program is still waiting but the script has no more events\n");
}

}  // namespace
