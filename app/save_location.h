#pragma once
// Where a save writes. A copy of the program in a folder of the user's own
// (unpacked, portable) saves beside itself, as it always has. An installed
// copy cannot write there (/usr/bin, C:\Program Files), so its cards go to
// the user's pictures folder and its snapshot to the user's cache folder.
#include <filesystem>
#include <optional>

namespace app {

struct SaveFolders {
  std::filesystem::path cards;  // where IMG<n>.jpg goes
  std::filesystem::path temp;   // where the snapshot file temp goes
};

// What the system says about the places a save could go.
struct SavePlaces {
  bool run_directory_writable = true;
  std::optional<std::filesystem::path> pictures;  // the user's pictures folder
  std::optional<std::filesystem::path> cache;     // the user's cache folder
};

// The subfolder of the user's folders that the program writes into.
inline constexpr const char* kUserSubfolder = "showcard";

// The run directory for both when it is writable, or when the system names no
// pictures folder (the save then fails there and says so); else
// pictures/showcard for cards and cache/showcard for temp (the cards' folder
// when there is no cache folder).
SaveFolders ChooseSaveFolders(const std::filesystem::path& run_directory, const SavePlaces& places);

// ChooseSaveFolders with what the platform says, the user's folders created
// when they are chosen (a failure shows when the save writes into them).
SaveFolders PrepareSaveFolders(const std::filesystem::path& run_directory);

}  // namespace app
