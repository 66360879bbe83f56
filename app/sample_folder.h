#pragma once
// Where the sample avatars are: QQshow beside the program in a portable copy;
// in an installed one, the shared data folder, found from the program's own
// folder so that the installation can be moved as a whole.
#include <filesystem>
#include <functional>
#include <optional>

namespace app {

using FolderTest = std::function<bool(const std::filesystem::path&)>;

// The installed sample folder, run_directory/installed_relative made plain
// ("/usr/bin/../share/showcard/QQshow" gives "/usr/share/showcard/QQshow"),
// when there is no QQshow folder in the run directory and that one is a
// folder; nullopt otherwise (the program then uses run directory + QQshow).
std::optional<std::filesystem::path> InstalledSampleFolder(const std::filesystem::path& run_directory,
                                                           const std::filesystem::path& installed_relative,
                                                           const FolderTest& is_folder);

// The same with the file system asked and the installed layout this program
// was built for.
std::optional<std::filesystem::path> InstalledSampleFolder(const std::filesystem::path& run_directory);

}  // namespace app
