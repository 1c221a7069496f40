// The machine the editor was designed for, offered in that machine's own terms.
//
// Everything the editor needs of the old PC goes through this header: the video
// BIOS mode switch, the 64 KB frame-buffer window, the VGA DAC ports, the mouse
// driver, the DOS console, the interrupt flag, the near/far heap and the file
// moves into far memory. Three backends implement it (sdl/, headless/ and
// web/), chosen at link time.
//
// Interrupts are delivered at idle points: the mouse driver's event routine runs
// only from inside idle(), which every busy-wait of the editor calls once per turn.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

// ---- Video BIOS (INT 10h, function 00h) -------------------------------------
// 0x13 opens the 320 x 200, 256-colour display and clears the window to 0;
// 0x03 closes the display (back to the text console).
inline constexpr std::uint8_t modeGraphics = 0x13;
inline constexpr std::uint8_t modeText = 0x03;
void setMode(std::uint8_t mode);

// ---- Frame buffer at A000h ---------------------------------------------------
// A 65 536-byte window of palette indices; the first 64 000 bytes are shown, row
// by row, 320 to a row. Callers do their own 16-bit offset arithmetic.
inline constexpr std::size_t windowSize = 65536;
inline constexpr std::uint16_t screenWidth = 320;
inline constexpr std::uint16_t screenHeight = 200;
inline constexpr std::size_t visibleSize = 64000;
// The window is plain static storage, there before any start-up: reaching it
// needs no started machine, and costs no call, as the drawing code asks for it
// at every primitive and every tile.
alignas(64) extern std::uint8_t frameWindow[windowSize];
inline std::uint8_t* frameBuffer() { return frameWindow; }

// ---- VGA DAC ports -----------------------------------------------------------
// Writing 3C8h sets the write index; each write to 3C9h stores the next 6-bit
// component (red, green, blue) and the index advances after every third one.
inline constexpr std::uint16_t dacWriteIndex = 0x3C8;
inline constexpr std::uint16_t dacData = 0x3C9;
void outPort(std::uint16_t port, std::uint8_t value);
// The DAC's current table: 256 entries of red, green, blue, 6 bits each.
const std::uint8_t* dacTable();

// ---- Mouse interrupt (INT 33h) -----------------------------------------------
// The registers of a driver call: function number in ax on entry.
struct MouseRegs {
    std::uint16_t ax = 0;
    std::uint16_t bx = 0;
    std::uint16_t cx = 0;
    std::uint16_t dx = 0;
};
// Functions 00h (reset: ax = 0xFFFF when a mouse is present, else 0; the pointer
// goes to the centre, the event routine is removed), 03h (state: bx buttons,
// cx x 0..639, dx y 0..199) and 04h (set position: cx, dx). Any other function
// leaves the registers as they are.
void mouseInterrupt(MouseRegs& regs);
// Function 0Ch: the routine the driver calls for each event whose bit is in mask
// (bit 0 motion, bits 1/2 left down/up, 3/4 right down/up, 5/6 middle down/up).
// A mask of 0 or a null routine removes it.
using MouseEventRoutine = void (*)();
void mouseSetEventRoutine(std::uint16_t mask, MouseEventRoutine routine);

// ---- DOS console (INT 21h) ---------------------------------------------------
// Function 07h: one key code without echo, waiting (idling) until one is typed.
// Extended keys arrive as 0 followed by their scan code.
std::uint8_t consoleReadKey();
// Function 0Bh: whether a key code is waiting.
bool consoleKeyWaiting();

// ---- Interrupt flag ----------------------------------------------------------
void disableInterrupts();
void enableInterrupts();
bool interruptsEnabled();

// ---- Near and far heap -------------------------------------------------------
// Allocation failure returns null. The far heap may be limited (a small machine),
// so that the memory-shortage paths of the editor can be reached.
void* nearAlloc(std::size_t bytes);
void nearFree(void* block);
void* farAlloc(std::size_t bytes);
// Grows or shrinks a far block, keeping its first min(old, new) bytes; on failure
// returns null and the block stays as it was.
void* farRealloc(void* block, std::size_t bytes);
void farFree(void* block);
// The number of far bytes the machine may hand out in all; 0 means no limit.
void setFarHeapLimit(std::size_t bytes);
// The limit every machine starts with: room for the largest set of 32 x 32
// tiles (65 535 of them, 64 MiB) and as much again for the rest of the editor's
// far memory, while a file that claims gigabytes of tiles meets the memory
// shortage at once instead of taking the host's memory.
inline constexpr std::size_t defaultFarHeapLimit = std::size_t(128) << 20;

// ---- DOS file read and write into far memory (INT 21h, 3Fh and 40h) ---------
// Up to n bytes between an open file and a far block in one call of the system's
// read or write: the number of bytes moved (0 at the end of a file), or -1 when
// the call fails.
std::int32_t farRead(int handle, void* block, std::uint16_t n);
std::int32_t farWrite(int handle, const void* block, std::uint16_t n);

// ---- Idle point --------------------------------------------------------------
// Takes in pending input, updates the mouse driver and calls its event routine,
// shows the frame when it changed, and sleeps when nothing is pending. Must not
// be called with interrupts disabled.
void idle();

// Whether the user asked the program to end (window closed, SIGINT, SIGTERM, SIGHUP).
// Reading the request consumes it.
bool takeQuitRequest();

}  // namespace platform
