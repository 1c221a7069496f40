// The headless machine: the platform's services in memory, driven by a script.
//
// A program that uses the platform before any boot() (pavonel-headless) gets
// its whole script from standard input, read at the first use. Tests start a
// fresh machine with boot() and drive it from C++.
//
// Script commands, one per line; a line whose first non-blank character is '#'
// is a comment, and so is a '#' after a blank in any command but type:
//   move X Y          the pointer to pixel (X, Y): driver position (2X, Y)
//   down B / up B     press / release button B: left, right or middle
//   click X Y [B]     move, down, up (left by default): three events
//   key N             the key code N (0..255), typed (the type-ahead buffer
//                     takes it only while the console is read)
//   type TEXT         each character of the rest of the line, one per event
//   enter, esc, backspace    the codes 13, 27, 8
//   shot FILE         a PNG of the screen as shown, palette applied
//   dump FILE         the 64 000 visible bytes, row by row
//   close             the window-close request (see takeQuitRequest)
//   nomouse           no mouse driver             } only before any
//   farmem BYTES      a far-heap limit of BYTES   } other command
// Each event is delivered at one idle turn, in order. A program that idles
// when nothing is left ends with a message on stderr and status 3.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace platform::headless {

// The status with which the program ends when it idles after the last event.
inline constexpr int exhaustedStatus = 3;
// The status with which a bad script or an unwritable file ends the program.
inline constexpr int scriptErrorStatus = 2;

// Starts a fresh machine: frame buffer and DAC cleared, text mode, mouse driver
// reset (present unless the script says nomouse), key buffer empty, far heap
// empty with its default limit (unless farmem), no quit request, interrupts
// enabled; then queues the script's events. A bad script throws std::invalid_argument.
void boot(std::string_view script = {});
// Appends the script's events after those still queued (nomouse and farmem are
// refused once any command has been given). Throws std::invalid_argument.
void queue(std::string_view lines);
// Appends an event that runs check at its idle turn (to look at the screen
// while the program waits, e.g. with a box up).
void queueCall(std::function<void()> check);
// Events still waiting to be delivered.
std::size_t pending();

// The current video mode (platform::modeText until the program sets 13h).
std::uint8_t mode();
// The palette index shown at pixel (x, y), and its colour as shown (8 bits a
// component, the DAC's 6 bits widened).
std::uint8_t pixel(unsigned x, unsigned y);
struct Rgb {
    std::uint8_t r, g, b;
    bool operator==(const Rgb&) const = default;
};
Rgb colourAt(unsigned x, unsigned y);
// The screen as a PNG (320 x 200, 8-bit RGB) and the 64 000 visible bytes.
// Both return false when the file cannot be written.
bool writePng(const std::string& path);
bool writeDump(const std::string& path);
// The far bytes the program holds now.
std::size_t farHeapInUse();

}  // namespace platform::headless
