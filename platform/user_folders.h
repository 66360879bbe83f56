#pragma once
// The user's own folders: where an installed program, whose own folder only
// an administrator may write, keeps what it writes.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The user's pictures folder: on Linux XDG_PICTURES_DIR from user-dirs.dirs
// (in $XDG_CONFIG_HOME, else ~/.config), else ~/Pictures; on Windows the
// Pictures known folder. nullopt when the system names no home for the user.
std::optional<std::filesystem::path> UserPicturesFolder();

// The user's cache folder: $XDG_CACHE_HOME, else ~/.cache; %LOCALAPPDATA% on
// Windows. nullopt when there is none.
std::optional<std::filesystem::path> UserCacheFolder();

// True when this process can create files in the folder.
bool FolderIsWritable(const std::filesystem::path& folder);

// Creates the folder and the missing folders above it; true when it is a
// folder afterwards.
bool MakeFolders(const std::filesystem::path& folder);

// The folder that user-dirs.dirs (its text given) names for `key`, such as
// "XDG_PICTURES_DIR": a line KEY="$HOME/name" or KEY="/absolute/path", the
// last such line counting, as the shell that reads the file sees it. nullopt
// when the key is missing or its value is neither form.
std::optional<std::string> UserDirFromConfig(std::string_view config_text, std::string_view key, std::string_view home);

}  // namespace platform
