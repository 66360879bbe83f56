#pragma once
// The run directory: the folder that holds the program's executable, as the
// system names it (bytes on Linux, UTF-16 on Windows; never GBK).
#include <string_view>

#include "platform/files.h"

namespace app {

using platform::Path;

// The executable's full path cut at its last `separator`, which is dropped.
// A program in the root gives the part before the separator ("C:" for
// "C:\x.exe", "" for "/x"); a path without any separator gives "".
Path RunDirectoryFromExecutablePath(const Path& executable_path, Path::value_type separator);

// run_directory + separator + name (an ASCII name): every path the program
// builds.
Path JoinPath(const Path& run_directory, std::string_view name, Path::value_type separator);

// The run directory of this process, with the platform's separator.
Path DetermineRunDirectory();

// Makes the run directory the current folder ("" means the root).
bool EnterRunDirectory(const Path& run_directory);

}  // namespace app
