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
// How many of the display's pixels the window is given for each of its
// default size: the scale factor the user chose for the display where the
// system has one that programs size themselves by (Windows), else 1.
float windowScale();
// Cuts `width` and `height` (what SDL says of the window) to the size in
// pixels the window really has on the display, where the two can differ.
void realWindowSize(SDL_Window* window, int& width, int& height);

}  // namespace platform::sdl::desktop
