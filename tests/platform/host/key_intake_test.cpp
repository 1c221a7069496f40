// Keys from a host keyboard into the type-ahead buffer: PC keys as plain or
// extended codes, characters of the 7-bit set alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/host/key_intake.h"
#include "platform/platform.h"

namespace {

struct Case {
    const char* key;          // a host key by its name, or nullptr for the character
    std::uint32_t character;  // a character typed
    bool isPcKey;             // what takeKey says of the key
    std::vector<std::uint8_t> codes;
};

const Case cases[] = {
    {"Enter", 0, true, {13}},
    {"F1", 0, true, {0, 0x3B}},
    {"KeyA", 0, false, {}},  // a character: through text input
    {nullptr, 'a', false, {'a'}},
    {nullptr, ' ', false, {' '}},
    {nullptr, '~', false, {'~'}},
    {nullptr, 31, false, {}},
    {nullptr, 127, false, {}},
    {nullptr, 0xC3, false, {}},   // a byte of a longer character
    {nullptr, 0x141, false, {}},  // its low byte would be a letter
};

TEST(KeyIntake, TakesPcKeysAndPrintableCharacters) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key ? c.key : "character " + std::to_string(c.character));
        platform::headless::boot();
        platform::consoleKeyWaiting();  // a reader at the console
        if (c.key)
            EXPECT_EQ(platform::keys::takeKey(platform::keys::byName(c.key, false)), c.isPcKey);
        else
            platform::keys::takeCharacter(c.character);
        std::vector<std::uint8_t> codes;
        while (platform::consoleKeyWaiting()) codes.push_back(platform::consoleReadKey());
        EXPECT_EQ(codes, c.codes);
    }
}

}  // namespace
