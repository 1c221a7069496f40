// Folders that pavmap writes into: whether a name is one, and making one.
#pragma once

#include <string>

namespace pavmap {

// Whether `path` names a folder (a link to one will do).
bool isFolder(const std::string& path);

// Makes the folder `path`, and any folders above it that are missing; a
// Failure naming it when that cannot be done.
void makeFolder(const std::string& path);

// `path` as seen from the folder `folder` ("" for the current one), with '/'
// between names.
std::string pathFrom(const std::string& folder, const std::string& path);

// `name` inside the folder `folder`.
std::string inFolder(const std::string& folder, const std::string& name);

}  // namespace pavmap
