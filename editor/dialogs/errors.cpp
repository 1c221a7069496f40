// The fixed error messages and the centred box that shows them.
#include "dialogs/errors.h"

#include <cstdio>
#include <cstring>

#include "dialogs/dialog.h"

namespace {
constexpr std::size_t messageBufferSize = 80;
// A formatted message longer than this is cut and ends with a CR, so that its
// box stays on the screen.
constexpr std::size_t messageCut = 55;
}  // namespace

const char* const errorMessages[3] = {
    "\rMemory allocation fault\r",
    "Unable to open file \r%s\r",
    "\rMouse not found ... aborting\r\r   Hit a key to continue\r",
};

void showError(std::uint16_t code, const char* argument) {
    char formatted[messageBufferSize];
    const char* message = errorMessages[code];
    if (argument) {
        std::snprintf(formatted, sizeof formatted, errorMessages[code], argument);
        if (std::strlen(formatted) > messageCut) {
            formatted[messageCut] = '\r';
            formatted[messageCut + 1] = '\0';
        }
        message = formatted;
    }
    runMessageBox(10, 10, mbCentre, message);
}
