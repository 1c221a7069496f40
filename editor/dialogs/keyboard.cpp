// Keyboard codes for the boxes, from the console.
#include "dialogs/keyboard.h"

#include "platform/platform.h"

std::uint8_t readKey() { return platform::consoleReadKey(); }

std::uint16_t keyWaiting() { return platform::consoleKeyWaiting() ? 1 : 0; }
