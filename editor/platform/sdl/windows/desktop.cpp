// The SDL backend on Windows. The editor is a window program there, which gets
// no console of its own: its farewell goes to a standard output it was given
// (redirected to a file or a pipe), or else to the console of the program that
// started it, when there is one. SDL's size of the window is the real one.
#include "platform/sdl/desktop.h"

#include <windows.h>

#include <cstdio>

namespace platform::sdl::desktop {

void beforeVideo() {
    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    if ((output == nullptr || output == INVALID_HANDLE_VALUE) && AttachConsole(ATTACH_PARENT_PROCESS))
        if (!std::freopen("CONOUT$", "w", stdout)) FreeConsole();
}

void videoStarted(const char*) {}

void realWindowSize(SDL_Window*, int&, int&) {}

}  // namespace platform::sdl::desktop
