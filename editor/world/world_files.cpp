// The world view's file and size commands: Save WLD, Load WLD, Load TIL, Redim
// and WLD Info, and the save question that guards a modified world.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "dialogs/dialog.h"
#include "dialogs/errors.h"
#include "dialogs/input_box.h"
#include "formats/file_system.h"
#include "platform/platform.h"
#include "tiles/tile_set.h"
#include "formats/wld_file.h"
#include "world/world_view.h"

namespace {

// The file name boxes hold 47 characters and a zero byte; a world file's name
// field is read into the same 48 bytes.
constexpr std::uint16_t nameBoxSize = wld::nameSize;
constexpr std::uint16_t sizesBoxSize = 15;
// The longest line a box can show: 6 + 8 * 39 = 318 pixels of the 320.
constexpr std::size_t screenLine = 39;
// The longest name or reason the file messages show, as showError's cut does.
constexpr int messageField = 34;

// A message of the errOpenFile form: what went wrong, the file's name on the
// second line (its first 34 characters) and the reason on the third.
void showFileProblem(const char* what, const char* name, const char* reason) {
    char text[128];
    std::snprintf(text, sizeof text, "%s\r%.*s\r%.*s", what, messageField, name, messageField,
                  reason);
    runMessageBox(10, 10, mbCentre, text);
}

char* askText(std::uint16_t x, std::uint16_t y, const char* prompt, std::uint16_t maxLen) {
    auto* box = new InputBox(x, y, prompt, maxLen);
    char* text = box->run();
    delete box;
    return text;
}

char* askName(const char* prompt) { return askText(20, 20, prompt, nameBoxSize); }

}  // namespace

namespace {

enum class SaveOutcome {
    saved,     // written, or not modified: nothing is lost
    declined,  // the question answered "N": the world stays modified
    failed,    // no name given, or the file could not be written
};

SaveOutcome saveWorld(WorldView& view, bool ask) {
    if (!view.modified) return SaveOutcome::saved;
    if (ask && !runMessageBox(30, 30, mbYesNo, "\rWorld modified. Save(y/n)?\r"))
        return SaveOutcome::declined;
    char* name = askName("file .WLD to save");
    if (!name) return SaveOutcome::failed;
    // The old file is replaced only once the new one is complete on the disk;
    // every failure leaves it as it was and the world still modified.
    const ReplaceFault fault =
        wld::writeFile(name, view.tileSet->fileName, view.cols, view.rows, view.cells);
    if (fault.step == ReplaceFault::creating)
        showError(errOpenFile, name);
    else if (fault)
        showFileProblem("Unable to save file ", name, std::strerror(fault.error));
    platform::nearFree(name);
    if (fault) return SaveOutcome::failed;
    view.modified = 0;
    return SaveOutcome::saved;
}

}  // namespace

std::int16_t WorldView::save(std::int16_t ask) {
    return saveWorld(*this, ask != 0) == SaveOutcome::saved ? 0 : -1;
}

std::int16_t WorldView::offerSave() {
    return saveWorld(*this, true) == SaveOutcome::failed ? -1 : 0;
}

std::int16_t WorldView::loadWorld() {
    if (offerSave() != 0) return -1;
    char* name = askName("WLD file to load ...");
    if (!name) return -1;
    const int fd = openRegular(name);
    if (fd < 0) {
        showError(errOpenFile, name);
        platform::nearFree(name);
        return -1;
    }

    // The whole file is checked and its cells read into a block of their own
    // before anything changes, so that a bad world file never replaces the
    // world or the tiles.
    wld::Header header;
    wld::Fault fault = wld::readHeader(fd, header);
    std::uint8_t* newCells = nullptr;
    if (fault == wld::Fault::none) {
        newCells = static_cast<std::uint8_t*>(platform::farAlloc(header.cellCount()));
        if (newCells) fault = wld::readCells(fd, header, newCells);
    }
    const int readError = errno;
    close(fd);
    if (fault != wld::Fault::none || !newCells) {
        if (fault != wld::Fault::none)
            showFileProblem("Not a valid WLD file ", name, wld::faultText(fault, readError));
        else
            showError(errMemory, nullptr);
        platform::farFree(newCells);
        platform::nearFree(name);
        return -1;
    }

    // The TIL name takes the place of the world file's name in the box's
    // buffer; a name field of 48 characters without a zero byte needs a 49th.
    const std::size_t length = std::strlen(header.tileSetName);
    char* tileName = name;
    if (length >= nameBoxSize) {
        tileName = static_cast<char*>(platform::nearAlloc(length + 1));
        platform::nearFree(name);
        if (!tileName) {
            showError(errMemory, nullptr);
            platform::farFree(newCells);
            return -1;
        }
    }
    std::memcpy(tileName, header.tileSetName, length + 1);
    if (tileSet->load(tileName) != 0) {
        platform::nearFree(tileName);
        platform::farFree(newCells);
        return -1;
    }

    platform::farFree(cells);
    cells = newCells;
    cols = header.cols;
    rows = header.rows;
    origin = 0;
    modified = 0;
    return 0;
}

std::int16_t WorldView::loadTileSet() {
    if (offerSave() != 0) return -1;
    char* name = askName("file .TIL to load");
    if (!name) return -1;
    if (tileSet->load(name) != 0) {
        platform::nearFree(name);
        return -1;
    }
    resize(20, 40);
    // When the cells could not be resized the world keeps its size; it is
    // emptied all the same and starts at its top left, as the new tile size needs.
    // A world whose cells could never be had has none to empty.
    if (cells) std::memset(cells, emptyCell, std::size_t(cols) * rows);
    origin = 0;
    modified = 0;
    return 0;
}

void WorldView::resize(std::uint16_t newCols, std::uint16_t newRows) {
    long long wantCols = newCols;
    long long wantRows = newRows;
    if (wantCols == 0 || wantRows == 0) {
        char* text = askText(10, 10, "Enter new sizes\r ( <width> x <height> )", sizesBoxSize);
        if (!text) return;
        // Each size is the decimal number at the start of its part: blanks
        // skipped, then an optional sign and the digits; 0 without digits.
        wantCols = std::strtoll(text, nullptr, 10);
        const char* x = std::strrchr(text, 'x');
        wantRows = x ? std::strtoll(x + 1, nullptr, 10) : wantCols;
        platform::nearFree(text);
        if (wantCols == 0 || wantRows == 0) return;
    }
    // Checked in full width: no size is taken in 16 bits before it is known to fit.
    char text[96];
    if (wantCols < 0 || wantRows < 0) {
        std::snprintf(text, sizeof text, "\rSizes cannot be negative:\r%lld x %lld\r", wantCols,
                      wantRows);
        runMessageBox(10, 10, mbCentre, text);
        return;
    }
    if (wantCols > wld::maxCells || wantRows > wld::maxCells ||
        wantCols * wantRows > wld::maxCells) {
        std::snprintf(text, sizeof text, "\rToo many cells: %lld x %lld\rA world holds at most %u.\r",
                      wantCols, wantRows, unsigned(wld::maxCells));
        runMessageBox(10, 10, mbCentre, text);
        return;
    }

    const std::size_t oldCount = std::size_t(cols) * rows;
    const std::size_t newCount = std::size_t(wantCols * wantRows);
    if (newCount != oldCount) {
        auto* resized = static_cast<std::uint8_t*>(platform::farRealloc(cells, newCount));
        if (!resized) {
            showError(errMemory, nullptr);
            return;
        }
        cells = resized;
        // The bytes keep their order; cells beyond the old block start empty.
        if (newCount > oldCount) std::memset(cells + oldCount, emptyCell, newCount - oldCount);
    }
    cols = std::uint16_t(wantCols);
    rows = std::uint16_t(wantRows);
    origin = 0;
    modified = 1;
    layout();
}

void WorldView::info() {
    // The tile-set line has 24 places after its 15-character label before the
    // box would outgrow the screen; a longer name keeps its end, where the
    // file's own name stands, behind "...".
    constexpr std::size_t namePlaces = screenLine - (sizeof "Tile set     : " - 1);
    const char* name = tileSet->fileName ? tileSet->fileName : "(null)";
    char shortened[namePlaces + 1];
    if (std::strlen(name) > namePlaces) {
        std::snprintf(shortened, sizeof shortened, "...%s",
                      name + std::strlen(name) - (namePlaces - 3));
        name = shortened;
    }
    // A world left without cells (they could not be allocated) has no columns.
    const int row = cols ? origin / cols : 0;
    const int column = cols ? origin % cols : 0;
    char text[256];
    std::snprintf(text, sizeof text,
                  "\rWorld info ...\r\rBuffer sizes : %4d x %4d\rTile set     : %-15s\r"
                  "Edit position: row %4d col %4d\rStatus       : %-15s\r",
                  cols, rows, name, row, column,
                  modified ? "modified" : "not modified");
    runMessageBox(0, 0, mbCentre, text);
}
