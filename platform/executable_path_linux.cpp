/*
 * Finds the executable through the /proc/self/exe link and changes the current folder, refusing an
 * empty path.
 */
#include "platform/executable_path.h"

#include <unistd.h>

#include <vector>

namespace platform {

Path ExecutablePath() {
  std::vector<char> buffer(256);
  for (;;) {
    const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (n < 0) return {};
    // A result that fills the whole buffer may be cut short, so the buffer doubles, up to 1 MiB.
    if (static_cast<std::size_t>(n) < buffer.size())
      return Path(std::string(buffer.data(), static_cast<std::size_t>(n)));
    if (buffer.size() >= (1u << 20)) return {};
    buffer.resize(buffer.size() * 2);
  }
}

bool SetCurrentFolder(const Path& folder) { return !folder.empty() && ::chdir(folder.c_str()) == 0; }

}  // namespace platform
