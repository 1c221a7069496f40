// The browser backend: the mode switch and the idle operation of the platform,
// over the page's scripts: page.js holds the canvas and gathers the page's
// input events into a queue, folder.js keeps the folder of files.
//
// Idle tells the page whether a box reads the keyboard in this turn, so that
// it offers a keyboard of its own only then. It takes in the queued page
// events: keys go straight into the type-ahead buffer, pointer motions and
// button changes into the pointer queue, which hands the driver one turn's
// worth each time (see pointer_queue.h). With nothing left to do, idle shows
// the frame and sleeps until the next page event: Asyncify unwinds the
// program's stack back to the browser meanwhile, so a page at rest runs no
// code at all.
#include <emscripten.h>

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>

#include "platform/host/key_intake.h"
#include "platform/host/letterbox.h"
#include "platform/host/pointer_queue.h"
#include "platform/host/shown_frame.h"
#include "platform/machine.h"

namespace platform {
namespace {

// One page event as page.js hands it over, field by field as its list of
// them has it; each field's place is checked against that list at the start.
struct PageEvent {
    std::int32_t kind;
    std::int32_t x, y;     // pointer: device pixels from the screen area's top left
    std::int32_t button;   // button: 0 left, 1 middle, 2 right, as the DOM numbers them
    std::int32_t down;     // button: pressed (1) or released (0)
    std::int32_t numLock;  // key
    std::int32_t text;     // key: the character it types, 0 for none
    char name[32];         // key: the physical key's name (KeyboardEvent.code)
};

struct FieldPlace {
    const char* name;  // as page.js names it
    int offset, size;
};
#define PAGE_EVENT_FIELD(f) FieldPlace{#f, int(offsetof(PageEvent, f)), int(sizeof(PageEvent::f))}
constexpr FieldPlace pageEventFields[] = {
    PAGE_EVENT_FIELD(kind), PAGE_EVENT_FIELD(x),       PAGE_EVENT_FIELD(y),    PAGE_EVENT_FIELD(button),
    PAGE_EVENT_FIELD(down), PAGE_EVENT_FIELD(numLock), PAGE_EVENT_FIELD(text), PAGE_EVENT_FIELD(name),
};
#undef PAGE_EVENT_FIELD

static_assert(sizeof(FrameRect) == 16);  // four 32-bit integers, as page.js reads them

// The kinds of page event, numbered here alone: page.js names them, and is
// given each name's number at the start.
enum Kind : std::int32_t { pointerMove = 1, pointerButton = 2, keyDown = 3, areaResized = 4 };
struct KindName {
    const char* name;  // as page.js names it
    Kind kind;
};
constexpr KindName pageEventKinds[] = {
    {"move", pointerMove}, {"button", pointerButton}, {"key", keyDown}, {"resized", areaResized}};

// ---- page.js ------------------------------------------------------------

// Throws unless page.js lays the field out as the program does.
EM_JS(void, pageCheckEventField, (const char* name, int offset, int size), {
    pavonelPage.checkEventField(name, offset, size);
});
// Gives page.js the number of a kind of event; throws for a kind it does not know.
EM_JS(void, pageNumberEventKind, (const char* name, int number), { pavonelPage.numberEventKind(name, number); });
// Throws unless the event's size and field count are page.js's, and every
// kind of page.js's has its number.
EM_JS(void, pageCheckEventSize, (int size, int count), { pavonelPage.checkEventSize(size, count); });
// Fills the event and returns 1, or returns 0 when none is queued.
EM_JS(int, pageNextEvent, (PageEvent * event), { return pavonelPage.nextEvent(event); });
// Resolves at the next page event (at once when one is queued).
EM_ASYNC_JS(void, pageWaitEvent, (), { await pavonelPage.waitEvent(); });
// The screen area's size in CSS pixels, and device pixels per CSS pixel.
EM_JS(void, pageAreaSize, (int* width, int* height, float* pixelsPerPoint), {
    pavonelPage.areaSize(width, height, pixelsPerPoint);
});
// Places the canvas at a rectangle of device pixels in the screen area.
EM_JS(void, pagePlacePicture, (int x, int y, int width, int height, float pixelsPerPoint), {
    pavonelPage.placePicture(x, y, width, height, pixelsPerPoint);
});
// Draws rectangles of the 320 x 200 RGBA pixels onto the canvas.
EM_JS(void, pagePresent, (const std::uint32_t* rgba, const FrameRect* rects, int count), {
    pavonelPage.present(rgba, rects, count);
});
// Shows the canvas (graphics mode) or the text console (text mode).
EM_JS(void, pageShowDisplay, (int graphics), { pavonelPage.showDisplay(graphics); });
// Offers the page's own keyboard (its input, for a touch device's keyboard,
// and its Enter, Esc and Backspace buttons) while a box reads keys, or takes
// it away.
EM_JS(void, pageOfferKeyboard, (int reading), { pavonelPage.offerKeyboard(reading); });

// ---- the backend's state ------------------------------------------------

struct Backend {
    bool displayOpen = false;
    bool keyboardOffered = false;
    PointerQueue pointer;
    Letterbox box{0, 0, logicalWidth, logicalHeight, 1};
    float pixelsPerPoint = 1;
    ShownFrame shown;                        // the DAC in RGBA, in memory order
    std::uint32_t pixels[visibleSize] = {};  // the picture in RGBA, as the page takes it
};

Backend& backend() {
    static Backend b;
    return b;
}

// The picture letterboxed in the screen area, in the area's device pixels.
void placePicture() {
    Backend& b = backend();
    int width = 0, height = 0;
    pageAreaSize(&width, &height, &b.pixelsPerPoint);
    b.box = letterbox(width > 0 ? static_cast<int>(width * b.pixelsPerPoint) : logicalWidth,
                      height > 0 ? static_cast<int>(height * b.pixelsPerPoint) : logicalHeight);
    pagePlacePicture(b.box.x, b.box.y, b.box.width, b.box.height, b.pixelsPerPoint);
}

std::optional<machine::Button> buttonOf(int domButton) {
    switch (domButton) {
    case 0: return machine::Button::left;
    case 1: return machine::Button::middle;
    case 2: return machine::Button::right;
    default: return std::nullopt;
    }
}

void takeKey(const PageEvent& e) {
    if (!keys::takeKey(keys::byName(e.name, e.numLock != 0)))
        keys::takeCharacter(static_cast<std::uint32_t>(e.text));
}

void take(const PageEvent& e) {
    Backend& b = backend();
    switch (e.kind) {
    case pointerMove:
        if (b.displayOpen) b.pointer.move(logicalPoint(b.box, e.x, e.y, 1));
        break;
    case pointerButton:
        if (auto which = buttonOf(e.button); which && b.displayOpen)
            b.pointer.button(*which, e.down != 0, logicalPoint(b.box, e.x, e.y, 1));
        // A box that reads keys where no routine hears the mouse (the banner)
        // takes a press as Enter: a touch screen has no key to answer it with.
        if (e.down && machine::consoleReading() && !machine::pressesHeard()) keys::takeKey(keys::byName("Enter", false));
        break;
    case keyDown:
        takeKey(e);
        break;
    case areaResized:
        if (b.displayOpen) placePicture();
        break;
    default:
        break;
    }
}

bool takePageEvents() {
    PageEvent e;
    bool tookAny = false;
    while (pageNextEvent(&e)) {
        take(e);
        tookAny = true;
    }
    return tookAny;
}

// Draws what changed of the frame since it was last drawn: the rectangles
// that differ, or all of it when the palette changed.
void show() {
    Backend& b = backend();
    if (!b.displayOpen) return;
    const ShownFrame::Changes changes =
        b.shown.take(frameBuffer(), dacTable(), machine::takePaletteChanged(), false,
                     [](std::uint8_t r, std::uint8_t g, std::uint8_t blue) {
                         return 0xFF000000u | std::uint32_t(blue) << 16 | std::uint32_t(g) << 8 | r;
                     });
    if (changes.count == 0) return;
    const std::uint8_t* shown = b.shown.pixels();
    const std::uint32_t* colours = b.shown.colours();
    for (int k = 0; k < changes.count; ++k) {
        const FrameRect& r = changes.rects[k];
        for (int y = r.y; y < r.y + r.height; ++y)
            for (int x = r.x; x < r.x + r.width; ++x)
                b.pixels[y * screenWidth + x] = colours[shown[y * screenWidth + x]];
    }
    pagePresent(b.pixels, changes.rects, changes.count);
}

}  // namespace

void machine::ensureStarted() {
    static bool started = false;
    if (started) return;
    started = true;
    for (const FieldPlace& f : pageEventFields) pageCheckEventField(f.name, f.offset, f.size);
    for (const KindName& k : pageEventKinds) pageNumberEventKind(k.name, k.kind);
    pageCheckEventSize(int(sizeof(PageEvent)), int(std::size(pageEventFields)));
}

void setMode(std::uint8_t mode) {
    Backend& b = backend();
    if (mode == modeGraphics) {
        machine::clearWindow();
        if (!b.displayOpen) {
            b.displayOpen = true;
            b.shown.forget();
            placePicture();
            pageShowDisplay(1);
        }
    } else if (b.displayOpen) {
        b.displayOpen = false;
        b.pointer.clear();
        pageShowDisplay(0);
    }
}

// Tells the page when a box begins or ends reading the keyboard.
void offerKeyboard() {
    Backend& b = backend();
    const bool reading = machine::consoleReading();
    if (reading == b.keyboardOffered) return;
    b.keyboardOffered = reading;
    pageOfferKeyboard(reading);
}

void idle() {
    machine::beginIdleTurn();
    Backend& b = backend();
    offerKeyboard();
    if (!takePageEvents() && b.pointer.empty()) {
        show();  // the picture the program leaves while it waits
        pageWaitEvent();
        takePageEvents();
    }
    b.pointer.deliver();
    show();
}

}  // namespace platform
