// Opening a file to read it, when only a regular file will do. A plain open()
// of a FIFO waits for ever for a writer, and a device or a folder is no file to
// load: such names are refused at once.
#pragma once

// Opens `path` for reading (close-on-exec, never as a controlling terminal).
// Returns the descriptor, which blocks on reads as usual, or -1 with errno set:
// the error of open() or fstat(), EISDIR for a folder, EINVAL for anything
// else that is not a regular file.
int openRegular(const char* path);
