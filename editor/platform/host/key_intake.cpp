/*
 * Passes host keys and typed characters on to the machine's key buffer, dropping those without a
 * PC equivalent.
 */
#include "platform/host/key_intake.h"

#include "platform/machine.h"

namespace platform::keys {

bool takeKey(std::optional<PcKey> key) {
    if (!key) return false;
    if (key->extended)
        machine::pushExtendedKey(key->value);
    else
        machine::pushKey(key->value);
    return true;
}

void takeCharacter(std::uint32_t character) {
    // Control codes are dropped: keys such as Enter and Tab arrive through takeKey.
    if (character >= 32 && character < 127) machine::pushKey(static_cast<std::uint8_t>(character));
}

}  // namespace platform::keys
