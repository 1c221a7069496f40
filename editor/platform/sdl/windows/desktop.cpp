// The SDL backend on Windows. The editor is a window program there, which gets
// no console of its own: its farewell goes to a standard output it was given
// (redirected to a file or a pipe), or else to the console of the program that
// started it, when there is one. Its manifest (dist/windows) makes it aware of
// every display's own scale factor (per-monitor, version 2): Windows never
// stretches its window, whose sizes, SDL's included, are all in the display's
// real pixels, and which is sized by the scale factor here.
#include "platform/sdl/desktop.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>

namespace platform::sdl::desktop {

void beforeVideo() {
    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    if ((output == nullptr || output == INVALID_HANDLE_VALUE) && AttachConsole(ATTACH_PARENT_PROCESS))
        if (!std::freopen("CONOUT$", "w", stdout)) FreeConsole();
}

void videoStarted(const char*) {}

// The display the window opens on: Windows gives its scale factor as the
// dots per inch a plain display's 96 stand for, and the frame a resizable
// window with a title has (at the scale of the main display, where it opens).
void firstWindowSize(int& width, int& height) {
    float dpi = 0;
    if (SDL_GetDisplayDPI(0, nullptr, &dpi, nullptr) != 0 || dpi < 96) dpi = 96;
    width = int(width * dpi / 96 + 0.5f);
    height = int(height * dpi / 96 + 0.5f);
    SDL_Rect usable;
    RECT frame{0, 0, 0, 0};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 ||
        !AdjustWindowRectEx(&frame, WS_OVERLAPPEDWINDOW, FALSE, 0))
        return;
    const int roomWidth = usable.w - (frame.right - frame.left);
    const int roomHeight = usable.h - (frame.bottom - frame.top);
    if (width <= roomWidth && height <= roomHeight) return;
    width = std::min(roomWidth, roomHeight * 4 / 3);
    height = width * 3 / 4;
}

void realWindowSize(SDL_Window*, int&, int&) {}

}  // namespace platform::sdl::desktop
