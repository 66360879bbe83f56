/*
 * Finds the user's home, pictures and cache folders from the environment, the password database
 * and user-dirs.dirs, following the XDG fallbacks. It also tests and creates folders with the
 * system's own calls. HomeFolder feeds both folder lookups. ReadSmallFile hands the configuration
 * text to UserDirFromConfig, and a missing or unreadable file gives empty text, so the ~/Pictures
 * fallback applies.
 */
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/user_folders.h"

namespace platform {
namespace fs = std::filesystem;
namespace {

// user-dirs.dirs is a few lines; anything far larger is not one.
constexpr std::size_t kMaxConfigBytes = 64 * 1024;

// An environment variable that names an absolute folder; the XDG rules say
// a relative one is to be ignored.
std::optional<fs::path> AbsoluteFromEnvironment(const char* name) {
  const char* value = std::getenv(name);
  if (!value || value[0] != '/') return std::nullopt;
  return fs::path(value);
}

std::optional<fs::path> HomeFolder() {
  // $HOME wins over the password entry; an empty or relative $HOME is passed over.
  if (auto home = AbsoluteFromEnvironment("HOME")) return home;
  if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir && entry->pw_dir[0] == '/')
    return fs::path(entry->pw_dir);
  return std::nullopt;
}

std::string ReadSmallFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::string text;
  char buffer[4096];
  // Reads in 4 KiB pieces until end of file or until the text reaches kMaxConfigBytes.
  while (in && text.size() < kMaxConfigBytes) {
    in.read(buffer, sizeof buffer);
    text.append(buffer, static_cast<std::size_t>(in.gcount()));
  }
  return text.size() <= kMaxConfigBytes ? text : std::string();
}

}  // namespace

std::optional<fs::path> UserPicturesFolder() {
  const std::optional<fs::path> home = HomeFolder();
  if (!home) return std::nullopt;
  const fs::path config = AbsoluteFromEnvironment("XDG_CONFIG_HOME").value_or(*home / ".config");
  const std::string text = ReadSmallFile(config / "user-dirs.dirs");
  // The home is passed as its native string so that $HOME values are rebased onto it.
  if (auto named = UserDirFromConfig(text, "XDG_PICTURES_DIR", home->native())) return fs::path(*named);
  return *home / "Pictures";
}

std::optional<fs::path> UserCacheFolder() {
  if (auto cache = AbsoluteFromEnvironment("XDG_CACHE_HOME")) return cache;
  const std::optional<fs::path> home = HomeFolder();
  if (!home) return std::nullopt;
  return *home / ".cache";
}

bool FolderIsWritable(const fs::path& folder) {
  std::error_code error;
  // Creating a file in a folder needs both write and search permission on it; the error_code
  // overload makes a missing path give false instead of throwing.
  return fs::is_directory(folder, error) && access(folder.c_str(), W_OK | X_OK) == 0;
}

bool MakeFolders(const fs::path& folder) {
  std::error_code error;
  fs::create_directories(folder, error);
  // The result of create_directories is ignored because it is false for a folder that already
  // existed; what counts is whether a folder is there afterwards.
  return fs::is_directory(folder, error);
}

}  // namespace platform
