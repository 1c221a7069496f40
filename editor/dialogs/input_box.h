// A box with a prompt above a framed one-line edit field.
#pragma once

#include <cstdint>

#include "dialogs/dialog.h"

class InputBox : public Dialog {
public:
    InputBox(std::uint16_t x, std::uint16_t y, const char* prompt, std::uint16_t maxLen);
    ~InputBox() override;
    void show() override;
    // The typed text in a new buffer of exactly maxLen bytes (nearFree'd by the
    // caller), or null when cancelled, left empty, or out of memory.
    char* run();

    const char* prompt;  // not owned
    std::uint16_t maxLen;
    std::uint16_t visibleLen;
    std::int16_t editX = 0;
    std::int16_t editY = 0;
};
