/*
 * Gives a file name its extension, editing the string in place.
 */
#include "converter/names.h"

namespace pavconv {

std::string& addExtension(std::string& name, std::string_view ext, bool replace) {
    const auto dot = name.rfind('.');
    if (dot == std::string::npos) {
        name += ext;
    } else if (replace) {
        // Drops the dot too, since ext brings its own: a.b.SPR becomes a.b.TIL.
        name.resize(dot);
        name += ext;
    }
    return name;
}

}  // namespace pavconv
