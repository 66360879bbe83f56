#include "app/run_directory.h"

#include "platform/executable_path.h"

namespace app {

Path RunDirectoryFromExecutablePath(const Path& executable_path, Path::value_type separator) {
  // Neither UTF-8 nor UTF-16 puts a separator's value inside a character, so
  // the last one is the cut, whatever the folder names hold.
  const Path::string_type& whole = executable_path.native();
  const std::size_t last = whole.rfind(separator);
  if (last == Path::string_type::npos) return {};
  return Path(whole.substr(0, last));
}

Path JoinPath(const Path& run_directory, std::string_view name, Path::value_type separator) {
  Path::string_type path = run_directory.native();
  path += separator;
  path.append(name.begin(), name.end());
  return Path(std::move(path));
}

Path DetermineRunDirectory() {
  return RunDirectoryFromExecutablePath(platform::ExecutablePath(), platform::kPathSeparator);
}

bool EnterRunDirectory(const Path& run_directory) {
  if (run_directory.empty()) return platform::SetCurrentFolder(Path(Path::string_type(1, platform::kPathSeparator)));
  return platform::SetCurrentFolder(run_directory);
}

}  // namespace app
