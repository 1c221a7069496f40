/*
 * Loads a world, finds the tile set it names and reads tiles from it, turning each fault code into
 * a failure that names the file concerned. openTileSet has to succeed on a TilFile before
 * readTiles is called with it.
 */
#include "pavmap/worlds/world_input.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

#include "formats/file_system.h"
#include "pavmap/files/failure.h"
#include "pavmap/files/input_file.h"

namespace pavmap {

namespace {

bool isFile(const std::string& path) {
    FileIdentity ignored;
    return fileIdentity(path.c_str(), ignored);
}

}  // namespace

World readWorld(const std::string& path) {
    World world;
    world.path = path;
    const int fd = openInput(path);
    wld::Fault fault = wld::readHeader(fd, world.header);
    if (fault == wld::Fault::none) {
        // readCells writes through a bare pointer, so the vector must have its full size first.
        world.cells.resize(world.header.cellCount());
        fault = wld::readCells(fd, world.header, world.cells.data());
    }
    // Saved before close, which may overwrite errno.
    const int error = errno;
    ::close(fd);
    if (fault != wld::Fault::none) fail(path, wld::faultText(fault, error));
    return world;
}

// An override is returned untested, and so is an absolute name; a missing file then shows when it
// is opened. For maps/a.wld naming t.til, t.til is tried first, then maps/t.til.
std::string findTileSet(const World& world, const std::string& override) {
    if (!override.empty()) return override;
    const std::string name = world.header.tileSetName;
    if (name.empty()) fail(world.path, "names no tile set; give one with --tiles");
    if (isFile(name) || name.front() == '/') return name;
    const std::string beside = world.path.substr(0, nameStart(world.path)) + name;
    if (isFile(beside)) return beside;
    fail(name, "No such file here or beside " + world.path);
}

void openTileSet(til::TilFile& tiles, const std::string& path) {
    if (const til::Fault fault = tiles.open(path.c_str()); fault != til::Fault::none)
        fail(path, til::faultText(fault, tiles.error()));
}

std::vector<std::uint8_t> readTiles(til::TilFile& tiles, const std::string& path,
                                    std::uint32_t first, std::uint32_t n) {
    // Widened first, so that the byte count is not computed in 32 bits.
    std::vector<std::uint8_t> pixels(std::size_t(n) * tiles.tileBytes());
    if (const til::Fault fault = tiles.read(first, n, pixels.data()); fault != til::Fault::none)
        fail(path, til::faultText(fault, tiles.error()));
    return pixels;
}

}  // namespace pavmap
