// In the page a kept copy is told of on standard error and in the page's
// notice beside the canvas (folder.js), where the user reads it.
#include <emscripten.h>

#include <cstdio>

#include "formats/file_ledger.h"

namespace {

// The folder's script is there only in the editor's page, not in the module
// that runs the other programs.
EM_JS(void, pageKeptCopy, (const char* saved, const char* kept), {
    if (typeof pavonelFolder === 'object' && pavonelFolder.keptCopy)
        pavonelFolder.keptCopy(UTF8ToString(saved), UTF8ToString(kept));
});

}  // namespace

void tellKeptCopy(const std::string& saved, const std::string& kept, const std::string& line) {
    std::fputs(line.c_str(), stderr);
    pageKeptCopy(saved.c_str(), kept.c_str());
}
