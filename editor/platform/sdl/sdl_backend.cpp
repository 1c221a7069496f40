// The SDL backend: the mode switch and the idle operation of the platform.
//
// Idle takes in SDL's pending events: keys go straight into the type-ahead
// buffer. Pointer motions and button changes go into the pointer queue as SDL
// reads them from the display, before they would enter SDL's own event queue
// (an event filter), so that a flood of motions costs one merged position
// instead of a queued event each; the queue hands the driver one turn's worth
// each time (see pointer_queue.h). With nothing left to do, idle shows the
// frame and blocks in SDL_WaitEvent.
#include <memory>
#include <optional>
#include <string_view>

#include "platform/host/key_intake.h"
#include "platform/host/pointer_queue.h"
#include "platform/machine.h"
#include "platform/sdl/screen.h"

namespace platform {
namespace {

using machine::Button;

struct Backend {
    std::unique_ptr<sdl::Screen> screen;
    PointerQueue pointer;
    bool repaint = false;  // the window lost its picture (exposed, resized)
    // A pointer event the filter took waits in SDL's queue too (see takePointer).
    bool pointerSignQueued = false;
    Uint64 shownAt = 0;  // SDL's ticks at the last presentation
};

constexpr Uint64 busyFrameMs = 16;

// Built at its first use: the editor's own static objects use the machine
// while the program starts, in an order across files that nothing fixes.
Backend& backend() {
    static Backend b;
    return b;
}

std::optional<Button> buttonOf(Uint8 sdlButton) {
    switch (sdlButton) {
    case SDL_BUTTON_LEFT: return Button::left;
    case SDL_BUTTON_RIGHT: return Button::right;
    case SDL_BUTTON_MIDDLE: return Button::middle;
    default: return std::nullopt;
    }
}

LogicalPoint pointerAt(int x, int y) {
    Backend& b = backend();
    return b.screen ? b.screen->pointer(x, y) : LogicalPoint{x, y};
}

void takeKey(const SDL_KeyboardEvent& key) {
    bool alt = key.keysym.mod & KMOD_ALT;
    if (alt && (key.keysym.sym == SDLK_RETURN || key.keysym.sym == SDLK_KP_ENTER)) {
        if (!key.repeat && backend().screen) {
            backend().screen->toggleFullScreen();
            backend().repaint = true;
        }
        return;
    }
    // SDL's scancodes are the keys' USB HID usages.
    keys::takeKey(keys::byUsage(key.keysym.scancode, key.keysym.mod & KMOD_NUM));
}

// The bytes of a character outside the 7-bit set are all 128 or more: none counts.
void takeText(std::string_view utf8) {
    for (unsigned char byte : utf8) keys::takeCharacter(byte);
}

// The event filter: pointer input into the pointer queue, everything else
// on into SDL's queue. Of the pointer events taken, the first since idle last
// looked goes on into SDL's queue too, as the sign that ends a wait for events;
// the rest stay out of it. SDL's signal handler sends its quit event through
// here too, which passes untouched.
int takePointer(void*, SDL_Event* e) {
    Backend& b = backend();
    switch (e->type) {
    case SDL_MOUSEMOTION:
        b.pointer.move(pointerAt(e->motion.x, e->motion.y));
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (auto button = buttonOf(e->button.button))
            b.pointer.button(*button, e->type == SDL_MOUSEBUTTONDOWN, pointerAt(e->button.x, e->button.y));
        break;
    default:
        return 1;
    }
    if (b.pointerSignQueued) return 0;
    b.pointerSignQueued = true;
    return 1;
}

void take(const SDL_Event& e) {
    switch (e.type) {
    case SDL_QUIT:  // the window closed, SIGINT, SIGTERM or SIGHUP
        machine::requestQuit();
        break;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) machine::requestQuit();
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
            backend().repaint = true;
        break;
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        backend().pointerSignQueued = false;  // taken by the filter already
        break;
    case SDL_KEYDOWN:
        takeKey(e.key);
        break;
    case SDL_TEXTINPUT:
        takeText(e.text.text);
        break;
    default:
        break;
    }
}

void show() {
    Backend& b = backend();
    if (!b.screen) return;
    b.screen->present(frameBuffer(), dacTable(), machine::takePaletteChanged(), b.repaint);
    b.repaint = false;
    b.shownAt = SDL_GetTicks64();
}

// While pointer input is still queued the picture is shown at most once a
// frame time: each presentation waits for the display, and a backlog of
// clicks is worked through many times faster when only its outcome is shown.
void showUnlessBusy() {
    if (backend().pointer.empty() || SDL_GetTicks64() - backend().shownAt >= busyFrameMs) show();
}

}  // namespace

void machine::ensureStarted() {}

void setMode(std::uint8_t mode) {
    if (mode == modeGraphics) {
        machine::clearWindow();
        Backend& b = backend();
        if (!b.screen) {
            sdl::prepareVideo();
            b.screen = std::make_unique<sdl::Screen>();
            b.pointerSignQueued = false;
            SDL_SetEventFilter(takePointer, nullptr);
            SDL_StartTextInput();
            b.repaint = true;
        }
    } else if (Backend& b = backend(); b.screen) {
        b.screen.reset();
        b.pointer.clear();
        SDL_Quit();
    }
}

void idle() {
    machine::beginIdleTurn();
    if (!SDL_WasInit(SDL_INIT_VIDEO)) sdl::prepareVideo();
    SDL_Event e;
    bool tookAny = false;
    while (SDL_PollEvent(&e)) {
        take(e);
        tookAny = true;
    }
    if (!tookAny && backend().pointer.empty()) {
        show();  // the picture the program leaves while it waits
        if (SDL_WaitEvent(&e)) take(e);
        while (SDL_PollEvent(&e)) take(e);
    }
    backend().pointer.deliver();
    showUnlessBusy();
}

}  // namespace platform
