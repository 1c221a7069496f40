// The SDL backend in a real window, on an Xvfb server of the test's own: the
// window, the picture in it, the pointer mapping, the keys, Alt+Enter, and the
// close request and the signals that ask the program to end.
#include <gtest/gtest.h>
// Xlib after the test framework: its macros (None, Bool) clash with names there.
#include <SDL.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "support/driver_state.h"
#include "support/xvfb.h"

namespace {

using test_support::DriverState;
using test_support::driverState;

// Finds the top-level window with the given name.
Window findWindow(Display* display, const char* name) {
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return 0;
    for (unsigned i = 0; i < count && !found; ++i) {
        char* title = nullptr;
        if (XFetchName(display, children[i], &title) && title) {
            if (std::strcmp(title, name) == 0) found = children[i];
            XFree(title);
        }
    }
    if (children) XFree(children);
    return found;
}

class SdlWindow : public ::testing::Test {
protected:
    void SetUp() override {
        alarm(60);  // a test that waits for an event that never comes fails
        ASSERT_TRUE(xvfb_.running()) << "Xvfb did not start";
        platform::setMode(platform::modeGraphics);
        platform::MouseRegs reset;
        platform::mouseInterrupt(reset);
        // The server accepts clients once it has given its number, and the
        // program's own connection is open: a second one needs no waiting.
        display_ = XOpenDisplay(xvfb_.display().c_str());
        ASSERT_NE(display_, nullptr);
        window_ = findWindow(display_, "Pavonel");
        ASSERT_NE(window_, 0u);
    }

    // The server's pointer starts in the middle of the screen, over the
    // window: parked outside it, it sends nothing into a test's own events.
    void parkPointer() {
        XWarpPointer(display_, 0, DefaultRootWindow(display_), 0, 0, 0, 0, 0, 0);
        XSync(display_, False);
        idleOnce();
    }

    void TearDown() override {
        platform::setMode(platform::modeText);
        if (display_) XCloseDisplay(display_);
    }

    // One idle turn that cannot block: an event of our own is waiting.
    void idleOnce() {
        SDL_Event wake{};
        wake.type = SDL_USEREVENT;
        SDL_PushEvent(&wake);
        platform::idle();
    }

    static SDL_Event keyDown(SDL_Keycode sym, SDL_Scancode scancode, Uint16 mod = KMOD_NONE) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.state = SDL_PRESSED;
        e.key.keysym.sym = sym;
        e.key.keysym.scancode = scancode;
        e.key.keysym.mod = mod;
        return e;
    }

    static SDL_Event textInput(const char* utf8) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
        return e;
    }

    // Every code waiting in the type-ahead buffer.
    static std::string waitingCodes() {
        std::string codes;
        while (platform::consoleKeyWaiting()) codes += static_cast<char>(platform::consoleReadKey());
        return codes;
    }

    // Pointer events at window pixel (x, y), pushed into SDL's queue.
    static void pushMotion(int x, int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = x;
        e.motion.y = y;
        SDL_PushEvent(&e);
    }
    static void pushButton(bool down, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = button;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = x;
        e.button.y = y;
        SDL_PushEvent(&e);
    }

    static void setDac(std::uint8_t index, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
        platform::outPort(platform::dacWriteIndex, index);
        for (std::uint8_t c : {r, g, b}) platform::outPort(platform::dacData, c);
    }

    unsigned long windowPixel(int x, int y) {
        XImage* image = XGetImage(display_, window_, x, y, 1, 1, AllPlanes, ZPixmap);
        unsigned long pixel = XGetPixel(image, 0, 0) & 0xFFFFFF;
        XDestroyImage(image);
        return pixel;
    }

    test_support::Xvfb xvfb_;
    Display* display_ = nullptr;
    Window window_ = 0;
};

TEST_F(SdlWindow, OpensAt960By720) {
    XWindowAttributes attributes;
    ASSERT_TRUE(XGetWindowAttributes(display_, window_, &attributes));
    EXPECT_EQ(attributes.width, 960);
    EXPECT_EQ(attributes.height, 720);
    EXPECT_EQ(attributes.map_state, IsViewable);
}

TEST_F(SdlWindow, FrameShowsStretchedToFourByThree) {
    const std::uint8_t entries[][4] = {{4, 42, 0, 0}, {9, 21, 21, 63}};  // red, light blue
    for (const auto& e : entries) {
        platform::outPort(platform::dacWriteIndex, e[0]);
        for (int c = 1; c < 4; ++c) platform::outPort(platform::dacData, e[c]);
    }
    std::uint8_t* frame = platform::frameBuffer();
    std::memset(frame, 4, 100 * 320);          // rows 0..99
    std::memset(frame + 100 * 320, 9, 100 * 320);  // rows 100..199
    frame[319 + 199 * 320] = 0;
    idleOnce();
    // Frame row 100 starts at window row 100 * 720 / 200 = 360.
    EXPECT_EQ(windowPixel(0, 0), 0xAA0000u);
    EXPECT_EQ(windowPixel(480, 359), 0xAA0000u);
    EXPECT_EQ(windowPixel(480, 360), 0x5555FFu);
    EXPECT_EQ(windowPixel(956, 716), 0x5555FFu);
    EXPECT_EQ(windowPixel(957, 717), 0x000000u);  // the last pixel, 3 x 3.6 in size
}

// What the driver's event routine saw, one entry a call.
std::vector<DriverState> routineCalls;
void recordCall() { routineCalls.push_back(driverState()); }

// A flood of input: every press and release reaches the driver, in order and
// each in an idle turn of its own; the motions between them are merged.
TEST_F(SdlWindow, FloodOfPointerInputLosesNoClickAndMergesMotions) {
    parkPointer();
    routineCalls.clear();
    platform::mouseSetEventRoutine(0x7F, recordCall);
    const int moves = 200000, clicks = 20000;
    for (int i = 0; i < moves; ++i) {
        pushMotion(3 * (i % 300), 3 * (i / 300 % 230));
        if (i % (moves / clicks) == 0) {
            pushButton(true, 3 * (i % 300), 3 * (i / 300 % 230));
            pushButton(false, 3 * (i % 300), 3 * (i / 300 % 230));
        }
    }
    pushMotion(955, 715);
    int presses = 0, releases = 0, motions = 0;
    std::uint16_t held = 0;
    std::size_t looked = 0;
    // Each turn hands over at least one event: a click and a motion between
    // two clicks take three turns at most.
    const DriverState last{0, 636, 198};
    for (int turn = 0; turn < 3 * clicks + 10 && !(driverState() == last); ++turn) {
        idleOnce();
        int changes = 0;
        for (; looked < routineCalls.size(); ++looked) {
            const DriverState& call = routineCalls[looked];
            if (call.buttons == held) ++motions;
            else if (call.buttons == 1 && held == 0) ++presses, ++changes;
            else if (call.buttons == 0 && held == 1) ++releases, ++changes;
            else ADD_FAILURE() << "buttons went from " << held << " to " << call.buttons;
            held = call.buttons;
        }
        ASSERT_LE(changes, 1) << "two button changes in one turn";
    }
    platform::mouseSetEventRoutine(0, nullptr);
    EXPECT_EQ(driverState(), last);
    EXPECT_EQ(presses, clicks);
    EXPECT_EQ(releases, clicks);
    // One position between two clicks, and the last one.
    EXPECT_LE(motions, clicks + 1);
}

// While a button is held the driver is handed every logical pixel between two
// motions, one a turn, so that a stroke misses no cell; released, a motion
// goes straight to its end.
TEST_F(SdlWindow, DragHandsTheDriverEveryPositionOnTheWay) {
    parkPointer();
    // Window pixels 3 x 3 a logical pixel: logical (10, 12) is driver (20, 10).
    pushMotion(31, 37);
    pushButton(true, 31, 37);
    pushMotion(151, 37);   // logical (50, 12): 40 pixels right in one motion
    pushMotion(151, 181);  // logical (50, 60): 48 pixels down
    std::vector<DriverState> seen;
    do {
        idleOnce();
        if (seen.empty() || !(seen.back() == driverState())) seen.push_back(driverState());
    } while (!(seen.back() == DriverState{1, 100, 50}));
    std::vector<DriverState> expected{{1, 20, 10}};
    for (int x = 22; x <= 100; x += 2) expected.push_back({1, static_cast<std::uint16_t>(x), 10});
    for (int y = 13; y <= 60; ++y)
        if (std::uint16_t row = y * 200 / 240; row != expected.back().y) expected.push_back({1, 100, row});
    EXPECT_EQ(seen, expected);

    routineCalls.clear();
    platform::mouseSetEventRoutine(0x7F, recordCall);
    pushButton(false, 151, 181);
    pushMotion(601, 601);  // logical (200, 200)
    pushMotion(3, 3);      // logical (1, 1)
    idleOnce();
    idleOnce();
    platform::mouseSetEventRoutine(0, nullptr);
    EXPECT_EQ(routineCalls, (std::vector<DriverState>{{0, 100, 50}, {0, 2, 0}}));
}

// The rectangles of the window that the program drew into since the last
// call, as the server's damage reports on the window tell them. The damage
// object goes with the test's connection.
class DamageSeen {
public:
    DamageSeen(Display* display, Window window) : display_(display) {
        int error, major = 1, minor = 1;
        if (XDamageQueryExtension(display, &eventBase_, &error) && XDamageQueryVersion(display, &major, &minor))
            damage_ = XDamageCreate(display, window, XDamageReportRawRectangles);
        XSync(display, False);
    }
    bool available() const { return damage_ != 0; }
    // Everything the program sent before this call: its presentation waits
    // for the server, and so does this call.
    // Each as "WIDTHxHEIGHT+X+Y".
    std::vector<std::string> take() {
        XSync(display_, False);
        std::vector<std::string> seen;
        while (XPending(display_)) {
            XEvent e;
            XNextEvent(display_, &e);
            if (e.type == eventBase_ + XDamageNotify) {
                const XRectangle& r = reinterpret_cast<XDamageNotifyEvent&>(e).area;
                seen.push_back(std::to_string(r.width) + "x" + std::to_string(r.height) + "+" +
                               std::to_string(r.x) + "+" + std::to_string(r.y));
            }
        }
        return seen;
    }

private:
    Display* display_;
    int eventBase_ = 0;
    Damage damage_ = 0;
};

// Only the window pixels that show a changed part of the picture are sent;
// nothing when nothing changed; all of the window after a palette change.
TEST_F(SdlWindow, SendsOnlyWhatChanged) {
    DamageSeen damage(display_, window_);
    ASSERT_TRUE(damage.available());
    idleOnce();
    damage.take();
    struct Case {
        const char* what;
        void (*change)();
        std::vector<std::string> sent;
    };
    const Case cases[] = {
        // Picture pixel (100, 50): window columns 300..302, rows 180..183.
        {"one pixel", [] { platform::frameBuffer()[50 * 320 + 100] = 7; }, {"3x4+300+180"}},
        {"nothing", [] {}, {}},
        {"the same byte written again", [] { platform::frameBuffer()[50 * 320 + 100] = 7; }, {}},
        // Two pixels far apart in one band of rows, and one in another band.
        {"two bands",
         [] {
             std::uint8_t* f = platform::frameBuffer();
             f[3 * 320 + 10] = f[3 * 320 + 20] = f[100 * 320 + 319] = 9;
         },
         {"33x3+30+11", "3x4+957+360"}},
        {"a palette entry", [] { setDac(200, 1, 2, 3); }, {"960x720+0+0"}},
    };
    for (const Case& c : cases) {
        c.change();
        idleOnce();
        EXPECT_EQ(damage.take(), c.sent) << c.what;
    }
}

// Full screen asked for on a display without a window manager leaves the
// window as it is: the picture and the pointer mapping stay those of the
// window's real size, and so they do when it is asked off again.
TEST_F(SdlWindow, AltEnterWithoutAWindowManagerKeepsThePictureForTheRealWindow) {
    setDac(4, 42, 0, 0);
    setDac(9, 21, 21, 63);
    std::uint8_t* frame = platform::frameBuffer();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "full screen asked for" : "asked off again");
        SDL_Event altEnter = keyDown(SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LALT);
        SDL_PushEvent(&altEnter);
        idleOnce();
        idleOnce();
        XWindowAttributes attributes;
        ASSERT_TRUE(XGetWindowAttributes(display_, window_, &attributes));
        ASSERT_EQ(attributes.width, 960);
        ASSERT_EQ(attributes.height, 720);
        std::memset(frame, round == 0 ? 4 : 9, platform::visibleSize);
        frame[319 + 199 * 320] = round == 0 ? 9 : 4;
        idleOnce();
        const unsigned long fill = round == 0 ? 0xAA0000u : 0x5555FFu, last = round == 0 ? 0x5555FFu : 0xAA0000u;
        EXPECT_EQ(windowPixel(0, 0), fill);
        EXPECT_EQ(windowPixel(956, 716), fill);
        EXPECT_EQ(windowPixel(957, 717), last);
        EXPECT_EQ(windowPixel(959, 719), last);

        std::string move = "xdotool mousemove --window " + std::to_string(window_) + " 959 719";
        ASSERT_EQ(std::system(move.c_str()), 0);
        while (driverState().x != 638) {
            idleOnce();
            if (driverState().x != 638) {
                ASSERT_LT(driverState().x, 638) << "pointer beyond the picture";
            }
        }
        EXPECT_EQ(driverState(), (DriverState{0, 638, 199}));
        std::string back = "xdotool mousemove --window " + std::to_string(window_) + " 1 1";
        ASSERT_EQ(std::system(back.c_str()), 0);
        while (driverState().x != 0) idleOnce();
    }
}

TEST_F(SdlWindow, PointerMotionMapsToDriverUnits) {
    struct Case {
        int windowX, windowY;
        DriverState expected;
    };
    // Window pixels are 3 x 3 logical ones; frame row = logical row * 200 / 240.
    for (Case c : {Case{453, 600, {0, 302, 166}}, Case{959, 719, {0, 638, 199}}, Case{1, 2, {0, 0, 0}}}) {
        std::string move = "xdotool mousemove --window " + std::to_string(window_) + " " +
                           std::to_string(c.windowX) + " " + std::to_string(c.windowY);
        DriverState before = driverState();
        ASSERT_EQ(std::system(move.c_str()), 0);
        while (driverState() == before) platform::idle();
        EXPECT_EQ(driverState(), c.expected) << "window " << c.windowX << "," << c.windowY;
    }
}

TEST_F(SdlWindow, WindowCloseBecomesAQuitRequest) {
    Atom protocols = XInternAtom(display_, "WM_PROTOCOLS", False);
    Atom deleteWindow = XInternAtom(display_, "WM_DELETE_WINDOW", False);
    XEvent close{};
    close.xclient.type = ClientMessage;
    close.xclient.window = window_;
    close.xclient.message_type = protocols;
    close.xclient.format = 32;
    close.xclient.data.l[0] = static_cast<long>(deleteWindow);
    close.xclient.data.l[1] = CurrentTime;
    XSendEvent(display_, window_, False, NoEventMask, &close);
    XFlush(display_);
    while (!platform::takeQuitRequest()) platform::idle();
    EXPECT_FALSE(platform::takeQuitRequest());
}

TEST_F(SdlWindow, KeysReachTheProgramAsPcCodes) {
    for (SDL_Event e : {textInput("a"), keyDown(SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE),
                        keyDown(SDLK_RETURN, SDL_SCANCODE_RETURN), textInput("\xc3\xa9Z"),
                        keyDown(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE), keyDown(SDLK_F1, SDL_SCANCODE_F1),
                        keyDown(SDLK_UP, SDL_SCANCODE_UP)})
        SDL_PushEvent(&e);
    SDL_Event repeated = keyDown(SDLK_DELETE, SDL_SCANCODE_DELETE);
    repeated.key.repeat = 1;  // a held key repeats
    SDL_PushEvent(&repeated);
    SDL_PushEvent(&repeated);
    platform::consoleKeyWaiting();  // a reader asks: the keys are taken
    idleOnce();
    // A character outside the 7-bit set gives nothing; the keys without a
    // character come as 0 and their scan code.
    EXPECT_EQ(waitingCodes(), std::string("a\b\rZ\x1b\0\x3b\0\x48\0\x53\0\x53", 13));
}

// Alt+Enter toggles full screen (which a server without a window manager need
// not carry out, so only the keys are checked here) and is no key of the program.
TEST_F(SdlWindow, AltEnterNeverReachesTheProgram) {
    SDL_Event altEnter = keyDown(SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LALT);
    SDL_Event enter = keyDown(SDLK_RETURN, SDL_SCANCODE_RETURN);
    for (SDL_Event e : {altEnter, enter, altEnter}) SDL_PushEvent(&e);
    platform::consoleKeyWaiting();  // a reader asks: the keys are taken
    idleOnce();
    EXPECT_EQ(waitingCodes(), "\r");
}

// SIGINT, SIGTERM and SIGHUP end nothing by themselves: each becomes one quit
// request.
TEST_F(SdlWindow, InterruptTerminateAndHangUpSignalsBecomeQuitRequests) {
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        ASSERT_EQ(std::raise(signal), 0);
        while (!platform::takeQuitRequest()) platform::idle();
        EXPECT_FALSE(platform::takeQuitRequest());
    }
}

}  // namespace
