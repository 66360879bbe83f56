#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>

#include <string>
#include <system_error>

#include "platform/user_folders.h"

namespace platform {
namespace fs = std::filesystem;
namespace {

std::optional<fs::path> KnownFolder(REFKNOWNFOLDERID id) {
  PWSTR path = nullptr;
  std::optional<fs::path> found;
  if (SUCCEEDED(SHGetKnownFolderPath(id, 0, nullptr, &path)) && path && path[0]) found = fs::path(path);
  CoTaskMemFree(path);
  return found;
}

}  // namespace

std::optional<fs::path> UserPicturesFolder() { return KnownFolder(FOLDERID_Pictures); }

std::optional<fs::path> UserCacheFolder() { return KnownFolder(FOLDERID_LocalAppData); }

// Windows grants or denies creating files through the folder's access list,
// which the attributes do not show: a file is created and removed again.
bool FolderIsWritable(const fs::path& folder) {
  const fs::path probe = folder / (L".showcard-write-check-" + std::to_wstring(GetCurrentProcessId()));
  const HANDLE file =
      CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                  FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  CloseHandle(file);
  return true;
}

bool MakeFolders(const fs::path& folder) {
  std::error_code error;
  fs::create_directories(folder, error);
  return fs::is_directory(folder, error);
}

}  // namespace platform
