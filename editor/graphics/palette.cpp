// Loading the editor's palette (formats/palette.h) into the DAC.
#include "graphics/text.h"

#include "platform/platform.h"

// Loads the whole table at once from entry 0; the DAC advances its index after
// every third component.
void setPalette(const std::uint8_t* table) {
    platform::outPort(platform::dacWriteIndex, 0);
    for (int i = 0; i < 768; ++i) platform::outPort(platform::dacData, table[i]);
}
