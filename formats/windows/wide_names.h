// Names between the programs, which hold them in UTF-8, and Windows' wide
// calls, which take any name and any length the file system allows.
#pragma once

#include <string>

// `path` as the wide calls take it: UTF-8 made UTF-16, and a path whose whole
// form is too long for the plain calls given as that whole form with the
// prefix that lifts their limit. False with errno set to EINVAL for a name
// that is not UTF-8 or that Windows reserves (reservedName), ENAMETOOLONG for
// one of more than 255 characters between separators.
bool widePath(const char* path, std::wstring& wide);

// A wide text from Windows in UTF-8.
std::string utf8(const wchar_t* text);
