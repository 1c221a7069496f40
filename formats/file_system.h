// The file-system services whose calls differ between systems, each served by
// one source per system chosen at link time (formats/posix, formats/windows);
// formats/replace_file.h is the other half. Files are always opened in binary
// mode: bytes are bytes on every system.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Opens `path` for reading, whatever it names that can be read (a file, a pipe,
// a device) but a folder, in binary mode. Returns a descriptor for read() and
// close(), or -1 with errno set: EISDIR for a folder, on every system (Windows
// opens none, POSIX would and fail its reads).
int openForReading(const char* path);

// Opens `path` for reading, only when it names a regular file (a symbolic link
// to one will do). A FIFO, a device or a folder is refused at once, never
// waited on. Returns a descriptor for read(), readAt() and close() (which reads
// every byte as it is stored, never as text), or -1 with errno set: the error
// of the system's open, EISDIR for a folder, EINVAL for anything else that is
// not a regular file. What it opens is noted for a later save of that name
// (formats/file_ledger.h).
int openRegular(const char* path);

// Reads up to n bytes at `offset` of the open file `fd`: the bytes read, 0 at
// the end of the file, or -1 with errno set. Calls that read at offsets do not
// share the file with calls that read from its position.
long long readAt(int fd, void* data, std::size_t n, std::uint64_t offset);

// What tells one file from another, under whatever name or link it is reached:
// the device and inode on POSIX, the volume serial number and file index on
// Windows.
struct FileIdentity {
    std::uint64_t volume = 0;
    std::uint64_t index = 0;

    bool operator==(const FileIdentity&) const = default;
};

// The identity of an open file, or of the file a path names; false with errno
// set when it cannot be had (a path that names nothing: ENOENT).
bool fileIdentity(int fd, FileIdentity& identity);
bool fileIdentity(const char* path, FileIdentity& identity);

// Where the last name of `path` starts: just after its last folder separator
// ('/', and on Windows '\' and the ':' of a drive), 0 for a bare name. The
// folder part, separator included, is path.substr(0, nameStart(path)).
std::size_t nameStart(const std::string& path);

// Whether a name in `path` is one Windows keeps for itself: a device (CON,
// PRN, AUX, NUL, COM1 to COM9, LPT1 to LPT9, CONIN$, CONOUT$, with or without
// an extension), or a name ending in a dot or a space, which Windows would cut
// off. The seam's calls on Windows refuse such a path with EINVAL, so that
// nothing is read from a device or written under another name than asked.
// Always false on POSIX, where these are names like any other.
bool reservedName(const std::string& path);

// Whether names that differ only in the case of their letters name one file:
// true on Windows, false on POSIX.
bool namesIgnoreCase();

// Whether anything has the name `path`: a file, a folder, a link leading
// nowhere.
bool pathExists(const char* path);

// The program's arguments in UTF-8, argv[0] first, each ended by a zero and
// the whole ended by a null pointer: on POSIX `argv` itself; on Windows made
// from the wide command line, so that names in any script reach the programs
// whole, and `argc` set to their count. Called once, at the start of main.
char** commandLineArguments(int& argc, char** argv);

// Creates the file `path` for writing, only where nothing has that name yet
// (EEXIST otherwise): a descriptor for write() and close(), or -1 with errno
// set.
int createNew(const char* path);

// Writes what was written to the open file `fd` out to the disk: 0, or the
// errno of the failure.
int syncFile(int fd);

// Removes the file `path`: 0, or the errno of the failure.
int removeFile(const char* path);
