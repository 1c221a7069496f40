/*
 * Turns script text into the Event list that the idle turns deliver. parseScript cuts the text
 * into lines, takes the command word off each and gives the remainder to a LineParser, which
 * consumes arguments from the front in the order they are asked for. A line that does not fit ends
 * the parse with std::invalid_argument naming its number. The string_views all point into the
 * caller's text, which must outlive the call.
 */
#include "platform/headless/script.h"

#include <charconv>
#include <stdexcept>

namespace platform::headless {
namespace {

using platform::machine::Button;

// Counting '\r' as blank lets lines that end in CR LF parse like those that end in LF.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view trim(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

// Splits off the first word of s (s keeps the rest, untrimmed).
std::string_view takeWord(std::string_view& s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    std::size_t end = 0;
    while (end < s.size() && !isBlank(s[end])) ++end;
    std::string_view word = s.substr(0, end);
    // The blank after the word stays in s: the type command removes exactly one, and stripComment
    // needs it to recognise a '#' that follows.
    s.remove_prefix(end);
    return word;
}

// A '#' at the start or after a blank begins a comment.
std::string_view stripComment(std::string_view s) {
    // A '#' inside a word is kept: " a#b.png # note" becomes " a#b.png ".
    for (std::size_t i = 0; i < s.size(); ++i)
        if (s[i] == '#' && (i == 0 || isBlank(s[i - 1]))) return s.substr(0, i);
    return s;
}

class LineParser {
public:
    LineParser(std::size_t number, std::string_view args) : number_(number), args_(args) {}

    [[noreturn]] void fail(const std::string& what) const {
        throw std::invalid_argument("script line " + std::to_string(number_) + ": " + what);
    }

    std::size_t number(const char* name, std::size_t max) {
        std::string_view word = takeWord(args_);
        std::size_t value = 0;
        // from_chars stops at the first non-digit, so "12a" yields 12 with end short of the word's
        // end, which the test below rejects. A minus sign is refused too, and an overflowing value
        // sets ec.
        auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
        if (word.empty() || ec != std::errc() || end != word.data() + word.size() || value > max)
            fail(std::string("expected ") + name + " from 0 to " + std::to_string(max) +
                 (word.empty() ? "" : ", got '" + std::string(word) + "'"));
        return value;
    }

    // Returns nullopt only for a missing word that is not required, so the result of button(true)
    // can be dereferenced unchecked. A misspelt name fails either way.
    std::optional<Button> button(bool required) {
        std::string_view word = takeWord(args_);
        if (word.empty() && !required) return std::nullopt;
        if (word == "left") return Button::left;
        if (word == "right") return Button::right;
        if (word == "middle") return Button::middle;
        fail("expected a button: left, right or middle" +
             (word.empty() ? std::string() : ", got '" + std::string(word) + "'"));
    }

    std::string path() {
        std::string_view rest = trim(args_);
        if (rest.empty()) fail("expected a file name");
        // The name takes the whole remainder, inner blanks included; emptying args_ lets the later
        // end() pass.
        args_ = {};
        return std::string(rest);
    }

    void end() const {
        if (!trim(args_).empty()) fail("unexpected '" + std::string(trim(args_)) + "'");
    }

private:
    std::size_t number_;
    std::string_view args_;
};

Event moveTo(std::size_t x, std::size_t y) {
    Event e{Event::Kind::move};
    // Driver units count two per pixel column, so pixel 319 becomes 638; rows are not scaled.
    e.x = static_cast<int>(2 * x);
    e.y = static_cast<int>(y);
    return e;
}

Event buttonChange(Button b, bool down) {
    Event e{down ? Event::Kind::press : Event::Kind::release};
    e.button = b;
    return e;
}

Event keyCode(std::uint8_t code) {
    Event e{Event::Kind::key};
    e.code = code;
    return e;
}

}  // namespace

// Events are appended as lines are read, so after a throw the vector still holds those of earlier
// lines; headless.cpp's append therefore parses into locals. commandSeen carries over from earlier
// scripts, while line numbers restart at 1.
void parseScript(std::string_view text, std::vector<Event>& events, Settings& settings,
                 bool& commandSeen) {
    std::size_t lineNumber = 0;
    while (!text.empty()) {
        std::size_t newline = text.find('\n');
        std::string_view line = text.substr(0, newline);
        text.remove_prefix(newline == std::string_view::npos ? text.size() : newline + 1);
        ++lineNumber;

        std::string_view rest = line;
        std::string_view command = takeWord(rest);
        if (command.empty() || command.front() == '#') continue;

        if (command == "type") {
            // The text is everything after the one blank that follows the word.
            if (!rest.empty()) rest.remove_prefix(1);
            while (!rest.empty() && rest.back() == '\r') rest.remove_suffix(1);
            if (rest.empty()) LineParser(lineNumber, {}).fail("type needs a text");
            // No comment is stripped here: "type a #1" gives four events, for 'a', the blank, '#'
            // and '1'. The cast keeps bytes above 127 in 128..255.
            for (char c : rest) events.push_back(keyCode(static_cast<std::uint8_t>(c)));
            commandSeen = true;
            continue;
        }

        LineParser p(lineNumber, stripComment(rest));
        if (command == "nomouse" || command == "farmem") {
            if (commandSeen) p.fail(std::string(command) + " must come before any other command");
            if (command == "nomouse")
                settings.noMouse = true;
            else
                settings.farLimit = p.number("a byte count", SIZE_MAX);
            p.end();
            // Skips setting commandSeen, so nomouse and farmem can follow each other in either
            // order.
            continue;
        }

        if (command == "move") {
            // Separate initialisers run left to right; as two arguments of one call, x and y could
            // be read in either order.
            std::size_t x = p.number("x", 319), y = p.number("y", 199);
            events.push_back(moveTo(x, y));
        } else if (command == "down" || command == "up") {
            events.push_back(buttonChange(*p.button(true), command == "down"));
        } else if (command == "click") {
            std::size_t x = p.number("x", 319), y = p.number("y", 199);
            Button b = p.button(false).value_or(Button::left);
            events.push_back(moveTo(x, y));
            events.push_back(buttonChange(b, true));
            events.push_back(buttonChange(b, false));
        } else if (command == "key") {
            events.push_back(keyCode(static_cast<std::uint8_t>(p.number("a key code", 255))));
        } else if (command == "enter") {
            events.push_back(keyCode(13));
        } else if (command == "esc") {
            events.push_back(keyCode(27));
        } else if (command == "backspace") {
            events.push_back(keyCode(8));
        } else if (command == "shot" || command == "dump") {
            Event e{command == "shot" ? Event::Kind::shot : Event::Kind::dump};
            e.path = p.path();
            events.push_back(std::move(e));
        } else if (command == "wait") {
            Event e{Event::Kind::wait};
            e.path = p.path();
            events.push_back(std::move(e));
        } else if (command == "close") {
            events.push_back(Event{Event::Kind::close});
        } else {
            p.fail("unknown command '" + std::string(command) + "'");
        }
        // Rejects leftovers such as "enter now", after the event has already been appended.
        p.end();
        commandSeen = true;
    }
}

}  // namespace platform::headless
