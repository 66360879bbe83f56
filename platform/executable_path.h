#pragma once
// Where the program itself lives, and the process's current folder.
#include "platform/files.h"

namespace platform {

// The executable's own full path as the system names it; empty when it
// cannot be found.
Path ExecutablePath();

// Makes the folder the process's current folder; false on failure.
bool SetCurrentFolder(const Path& folder);

}  // namespace platform
