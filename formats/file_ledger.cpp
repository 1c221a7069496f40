#include "formats/file_ledger.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <mutex>

#include "formats/file_system.h"

namespace {

// The bytes noted, by the file's folder (its identity, whatever it is called)
// and its name there.
std::map<std::string, std::vector<std::uint8_t>>& ledger() {
    static std::map<std::string, std::vector<std::uint8_t>> noted;
    return noted;
}

// Held while the ledger is looked at or changed: pavmap reads and writes
// files on several threads at once.
std::mutex ledgerLock;

bool keyOf(const char* path, std::string& key) {
    const std::string whole = path;
    const std::size_t start = nameStart(whole);
    const std::string folder = start ? whole.substr(0, start) : ".";
    FileIdentity identity;
    if (start == whole.size() || !fileIdentity(folder.c_str(), identity)) return false;
    key = std::to_string(identity.volume) + ':' + std::to_string(identity.index) + '/' +
          whole.substr(start);
    return true;
}

// Reads the open file `fd` from its start to its end, at most `limit` bytes
// (false past them, or when a read fails), and leaves its position at the start.
bool readWhole(int fd, std::size_t limit, std::vector<std::uint8_t>& bytes) {
    bytes.clear();
    std::uint8_t chunk[1 << 14];
    bool whole = ::lseek(fd, 0, SEEK_SET) == 0;
    while (whole) {
        const auto n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            whole = n == 0;
            break;
        }
        if (bytes.size() + std::size_t(n) > limit) {
            whole = false;
            break;
        }
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    ::lseek(fd, 0, SEEK_SET);
    return whole;
}

// `path` with "-number" before its extension, its name cut so that the whole
// has at most `longest` characters where that leaves any of it.
std::string numberedName(const std::string& path, unsigned number, std::size_t longest) {
    const std::size_t start = nameStart(path);
    std::size_t dot = path.rfind('.');
    if (dot == std::string::npos || dot <= start) dot = path.size();  // ".x" is a name
    const std::string tail = '-' + std::to_string(number) + path.substr(dot);
    std::string stem = path.substr(0, dot);
    if (stem.size() + tail.size() > longest)
        stem.resize(std::max(start, longest > tail.size() ? longest - tail.size() : 0));
    return stem + tail;
}

// Writes `bytes` into a new file `path` and flushes it to the disk; EEXIST
// when something has that name already. A failure leaves no file behind.
int writeNew(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    const int fd = createNew(path.c_str());
    if (fd < 0) return errno;
    int fault = 0;
    for (std::size_t at = 0; !fault && at < bytes.size();) {
        const auto n = ::write(fd, bytes.data() + at, unsigned(bytes.size() - at));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) fault = n < 0 ? errno : ENOSPC;
        else at += std::size_t(n);
    }
    if (!fault) fault = syncFile(fd);
    if (::close(fd) != 0 && !fault) fault = errno;
    if (fault) removeFile(path.c_str());
    return fault;
}

}  // namespace

void noteRead(const char* path, int fd) {
    std::string key;
    if (!keyOf(path, key)) return;
    std::vector<std::uint8_t> bytes;
    const bool whole = readWhole(fd, ledgerLimit, bytes);
    const std::lock_guard<std::mutex> guard(ledgerLock);
    if (whole)
        ledger()[key] = std::move(bytes);
    else
        ledger().erase(key);
}

void noteWritten(const char* path, const std::vector<std::uint8_t>& bytes) {
    std::string key;
    if (!keyOf(path, key)) return;
    const std::lock_guard<std::mutex> guard(ledgerLock);
    if (bytes.size() <= ledgerLimit)
        ledger()[key] = bytes;
    else
        ledger().erase(key);
}

int keepIfChanged(const char* path, std::size_t longestName, std::string& kept) {
    kept.clear();
    std::string key;
    if (!keyOf(path, key)) return 0;
    std::vector<std::uint8_t> before;
    {
        const std::lock_guard<std::mutex> guard(ledgerLock);
        const auto found = ledger().find(key);
        if (found == ledger().end()) return 0;
        before = std::move(found->second);
        ledger().erase(found);
    }

    // What is there now; nothing to keep when nothing is, or when it is not
    // a regular file (the save refuses to replace that itself).
    const int fd = openRegular(path);
    if (fd < 0) return errno == ENOENT || errno == EISDIR || errno == EINVAL ? 0 : errno;
    std::vector<std::uint8_t> now;
    const bool read = readWhole(fd, std::size_t(-1), now);
    const int readError = errno;
    ::close(fd);
    if (!read) return readError ? readError : EIO;
    if (now == before) return 0;

    for (unsigned number = 2; number < 10000; ++number) {
        const std::string name = numberedName(path, number, longestName);
        if (pathExists(name.c_str())) continue;
        const int fault = writeNew(name, now);
        if (fault == EEXIST) continue;  // made meanwhile by someone else
        if (fault) return fault;
        kept = name;
        tellKeptCopy(path, kept,
                     std::string(path) +
                         " had been changed by another program since this one read or wrote it: "
                         "that file is kept as " +
                         kept + "\n");
        noteWritten(name.c_str(), now);
        return 0;
    }
    return EEXIST;
}
