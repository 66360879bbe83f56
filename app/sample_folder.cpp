/*
 * Decides whether the sample avatars come from an installed data folder. The three-argument
 * overload takes the folder test as a function; the one-argument one plugs in the file system and
 * the build's relative path.
 */
#include "app/sample_folder.h"

#include <system_error>

namespace app {

std::optional<std::filesystem::path> InstalledSampleFolder(const std::filesystem::path& run_directory,
                                                           const std::filesystem::path& installed_relative,
                                                           const FolderTest& is_folder) {
  // A run directory in the root ("") or relative names no place of its own.
  if (!run_directory.is_absolute() || installed_relative.empty()) return std::nullopt;
  // A QQshow beside the program marks a portable copy, which wins over any installed folder.
  if (is_folder(run_directory / "QQshow")) return std::nullopt;
  std::filesystem::path installed = (run_directory / installed_relative).lexically_normal();
  if (!is_folder(installed)) return std::nullopt;
  return installed;
}

std::optional<std::filesystem::path> InstalledSampleFolder(const std::filesystem::path& run_directory) {
  return InstalledSampleFolder(run_directory, SHOWCARD_SAMPLES_FROM_BINDIR, [](const std::filesystem::path& p) {
    std::error_code error;
    // The error_code form reports a failed query as false instead of throwing.
    return std::filesystem::is_directory(p, error);
  });
}

}  // namespace app
