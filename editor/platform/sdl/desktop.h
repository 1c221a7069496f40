// What the SDL backend needs of the desktop system beneath SDL, where SDL does
// not give it: one source per system, chosen at link time (x11/desktop.cpp on
// Linux, windows/desktop.cpp on Windows).
#pragma once

#include <SDL.h>

namespace platform::sdl::desktop {

// Before SDL starts its video.
void beforeVideo();
// Once SDL's video has started, with the name of its driver.
void videoStarted(const char* driver);
// The window's first size, given the default one: where the system has a
// scale factor that programs size themselves by (Windows), multiplied by the
// scale factor the user chose for the display, and cut to the largest 4:3
// size whose window, frame and title included, fits on the display beside
// the taskbar; elsewhere left as it is.
void firstWindowSize(int& width, int& height);
// Cuts `width` and `height` (what SDL says of the window) to the size in
// pixels the window really has on the display, where the two can differ.
void realWindowSize(SDL_Window* window, int& width, int& height);

}  // namespace platform::sdl::desktop
