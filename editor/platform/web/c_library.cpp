// What the browser's C library (Emscripten's, of the version Debian ships)
// declares but lacks, and the umask it starts with set right.
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>

// getrandom over the browser's randomness, which getentropy reaches 256
// bytes at a time.
extern "C" ssize_t getrandom(void* buffer, size_t length, unsigned) {
    auto* bytes = static_cast<unsigned char*>(buffer);
    for (size_t done = 0; done < length;) {
        const size_t part = std::min<size_t>(256, length - done);
        if (getentropy(bytes + done, part) != 0) return done > 0 ? ssize_t(done) : -1;
        done += part;
    }
    return ssize_t(length);
}

// The page's files live in memory until the folder is synced, so there is no
// disk to start writing out early: the hint is taken and nothing is to do.
extern "C" int sync_file_range(int, off_t, off_t, unsigned) { return 0; }

// Emscripten's C library starts with a umask of 0777, which would give every
// file a program creates no permissions at all (and a reload of the page would
// find it unreadable): before anything runs, the 022 a shell gives.
[[gnu::constructor]] static void usualUmask() { umask(022); }
