// The headless backend: the mode switch and the idle operation of the platform,
// fed by the script's events.
#include "platform/headless/headless.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <iterator>
#include <stdexcept>
#include <thread>

#include "platform/headless/script.h"

namespace platform::headless {
namespace {

namespace machine = platform::machine;

struct State {
    bool booted = false;
    bool commandSeen = false;
    std::uint8_t mode = platform::modeText;
    std::deque<Event> events;
};

// Built at its first use: the editor's own static objects use the machine
// while the program starts, in an order across files that nothing fixes.
State& state() {
    static State s;
    return s;
}

void applySettings(const Settings& s) {
    if (s.noMouse) machine::resetMouse(false);
    if (s.farLimit) platform::setFarHeapLimit(*s.farLimit);
}

void append(std::string_view text) {
    std::vector<Event> parsed;
    Settings settings;
    bool seen = state().commandSeen;
    parseScript(text, parsed, settings, seen);  // throws before anything changes
    state().commandSeen = seen;
    applySettings(settings);
    std::move(parsed.begin(), parsed.end(), std::back_inserter(state().events));
}

void resetMachine() {
    state() = State{};
    state().booted = true;
    machine::clearWindow();
    machine::resetDac();
    machine::resetMouse(true);
    machine::resetKeyboard();
    machine::resetFarHeap();
    machine::resetQuitRequest();
    machine::resetInterrupts();
}

[[noreturn]] void stop(const std::string& message, int status) {
    std::fflush(stdout);
    std::fputs(("pavonel-headless: " + message + "\n").c_str(), stderr);
    _exit(status);  // may run inside static destructors: no exit()
}

void deliver(Event& e) {
    switch (e.kind) {
    case Event::Kind::move:
        machine::mouseMoveTo(e.x, e.y);
        break;
    case Event::Kind::press:
    case Event::Kind::release:
        machine::mouseButton(e.button, e.kind == Event::Kind::press);
        break;
    case Event::Kind::key:
        machine::pushKey(e.code);
        break;
    case Event::Kind::shot:
        if (!writePng(e.path)) stop("cannot write the screenshot " + e.path, scriptErrorStatus);
        break;
    case Event::Kind::dump:
        if (!writeDump(e.path)) stop("cannot write the dump " + e.path, scriptErrorStatus);
        break;
    case Event::Kind::wait: {
        // Another program's doing: a minute without it is a broken run.
        using namespace std::chrono_literals;
        const auto end = std::chrono::steady_clock::now() + 60s;
        std::error_code ignored;
        while (!std::filesystem::exists(std::filesystem::symlink_status(e.path, ignored))) {
            if (std::chrono::steady_clock::now() > end)
                stop("waited a minute for " + e.path, scriptErrorStatus);
            std::this_thread::sleep_for(5ms);
        }
        break;
    }
    case Event::Kind::close:
        machine::requestQuit();
        break;
    case Event::Kind::call:
        e.check();
        break;
    }
}

// All of standard input. Read with read(2), as this may run from a static
// constructor before the C++ streams are set up.
std::string readStandardInput() {
    std::string text;
    char chunk[4096];
    for (;;) {
        ssize_t n = ::read(0, chunk, sizeof chunk);
        if (n > 0)
            text.append(chunk, static_cast<std::size_t>(n));
        else if (n == 0 || errno != EINTR)
            return text;
    }
}

}  // namespace

void boot(std::string_view script) {
    resetMachine();
    append(script);
}

void queue(std::string_view lines) {
    machine::ensureStarted();
    append(lines);
}

void queueCall(std::function<void()> check) {
    machine::ensureStarted();
    Event e{Event::Kind::call};
    e.check = std::move(check);
    state().events.push_back(std::move(e));
    state().commandSeen = true;
}

std::size_t pending() { return state().events.size(); }

std::uint8_t mode() { return state().mode; }

std::size_t farHeapInUse() { return machine::farHeapInUse(); }

}  // namespace platform::headless

namespace platform {

// Without a boot() the program is pavonel-headless: its script is all of
// standard input.
void machine::ensureStarted() {
    if (headless::state().booted) return;
    headless::resetMachine();
    try {
        headless::append(headless::readStandardInput());
    } catch (const std::invalid_argument& e) {
        headless::stop(e.what(), headless::scriptErrorStatus);
    }
}

void setMode(std::uint8_t mode) {
    machine::ensureStarted();
    headless::state().mode = mode;
    if (mode == modeGraphics) machine::clearWindow();
}

void idle() {
    machine::ensureStarted();
    machine::beginIdleTurn();
    auto& events = headless::state().events;
    if (events.empty())
        headless::stop("the program is still waiting but the script has no more events",
                       headless::exhaustedStatus);
    headless::Event e = std::move(events.front());
    events.pop_front();
    headless::deliver(e);
}

}  // namespace platform
