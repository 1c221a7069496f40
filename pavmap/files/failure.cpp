/*
 * Turns a file name and a reason into the exception that ends a piece of work. The name passes
 * through shownName and so through shownText; the reason is joined on as given.
 */
#include "pavmap/files/failure.h"

#include <cstdio>

namespace pavmap {

void fail(const std::string& file, const std::string& reason) {
    throw Failure(shownName(file) + ": " + reason);
}

std::string shownText(const std::string& text, std::size_t longest) {
    // `longest` counts bytes before escaping, so the result may be longer. With a limit of 200 and
    // a two-byte character at 199 and 200, the cut moves back to 199.
    std::size_t end = text.size();
    if (end > longest) {
        end = longest;
        // Cut before a UTF-8 continuation byte, so that no character is halved.
        while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    }
    std::string shown;
    for (std::size_t k = 0; k < end; ++k) {
        const unsigned char c = static_cast<unsigned char>(text[k]);
        if (c == '\n') shown += "\\n";
        else if (c == '\r') shown += "\\r";
        else if (c == '\t') shown += "\\t";
        else if (c < 0x20 || c == 0x7f) {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            shown += escaped;
        } else {
            shown += char(c);
        }
    }
    return end < text.size() ? shown + "..." : shown;
}

std::string shownName(const std::string& name) { return shownText(name, 200); }

}  // namespace pavmap
