# Cross-building for 64-bit Windows with Debian's mingw-w64 (the POSIX thread
# model, whose C++ library has std::thread). Every program is linked
# statically: the C and C++ run-times and the libraries built from Debian's
# sources go into the .exe, which then needs only the DLLs Windows has.
#
# The libraries are looked for only in the mingw-w64 system root and in the
# folders given in CMAKE_FIND_ROOT_PATH on the command line (scripts/windows.sh
# gives the one it installs them into).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(triplet x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${triplet}-gcc-posix)
set(CMAKE_CXX_COMPILER ${triplet}-g++-posix)
set(CMAKE_RC_COMPILER ${triplet}-windres)
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
# Files over 2 GiB keep their sizes and offsets (a TIL file may be 4 GiB).
set(CMAKE_C_FLAGS_INIT "-D_FILE_OFFSET_BITS=64")
set(CMAKE_CXX_FLAGS_INIT "-D_FILE_OFFSET_BITS=64")
