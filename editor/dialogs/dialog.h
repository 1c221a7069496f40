// Modal boxes drawn over the main screen: the frame every box shares, the message
// box, and the text helpers shared with the input box. Box texts are 8-bit
// zero-terminated strings in which CR alone separates lines.
#pragma once

#include <cstdint>

#include "graphics/graphics.h"

// A white-framed box with a blue body and a red title, saving the screen under
// itself when shown and putting it back when destroyed.
class Dialog {
public:
    Dialog(std::uint16_t x, std::uint16_t y, std::uint16_t w, std::uint16_t h,
           const char* title);
    virtual ~Dialog();
    virtual void show();

    std::uint16_t x;
    std::uint16_t y;
    std::uint16_t w;
    std::uint16_t h;
    ImageBlock* saved = nullptr;  // far, owned
    const char* title;            // not owned
};

inline constexpr std::uint16_t mbYesNo = 1;
inline constexpr std::uint16_t mbCentre = 2;

class MessageBox : public Dialog {
public:
    MessageBox(std::uint16_t x, std::uint16_t y, std::uint16_t flags, const char* text);
    ~MessageBox() override;
    void show() override;
    // 0 for an acknowledged message; for a yes/no question 1 for yes, 0 for no.
    std::int16_t run();

    const char* text;  // not owned
    std::uint16_t flags;
};

// Creates a message box on the heap, runs it and destroys it: the answer of run.
std::int16_t runMessageBox(std::uint16_t x, std::uint16_t y, std::uint16_t flags, const char* text);

std::uint16_t countLines(const char* text);
std::uint16_t longestLine(const char* text);
// Draws the lines in colour 14, 9 pixels apart; returns how many it drew.
std::uint16_t drawLines(std::uint16_t x, std::uint16_t y, const char* text);
