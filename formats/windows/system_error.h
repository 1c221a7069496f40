// The errno that stands for a Windows error code, for the seam's callers, who
// take errno values on every system.
#pragma once

#include <windows.h>

int errnoOf(DWORD error);
