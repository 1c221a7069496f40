// The VGA DAC behind ports 3C8h (write index) and 3C9h (data).
#include <cstring>

#include "platform/machine.h"

namespace platform {
namespace {
std::uint8_t table[256 * 3];
std::uint8_t writeIndex = 0;
std::uint8_t component = 0;  // 0 red, 1 green, 2 blue
bool changed = false;
}  // namespace

void outPort(std::uint16_t port, std::uint8_t value) {
    machine::ensureStarted();
    if (port == dacWriteIndex) {
        writeIndex = value;
        component = 0;
    } else if (port == dacData) {
        table[writeIndex * 3 + component] = value & 0x3F;  // the DAC keeps 6 bits
        changed = true;
        if (++component == 3) {
            component = 0;
            ++writeIndex;  // wraps from 255 to 0
        }
    }
}

const std::uint8_t* dacTable() {
    machine::ensureStarted();
    return table;
}

void machine::resetDac() {
    std::memset(table, 0, sizeof table);
    writeIndex = 0;
    component = 0;
    changed = true;
}

bool machine::takePaletteChanged() {
    bool was = changed;
    changed = false;
    return was;
}

}  // namespace platform
