// The user's folders: user-dirs.dirs as the shell reads it, and on Linux the
// environment's say over where pictures and the cache go.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>
#ifndef _WIN32
#include <unistd.h>
#endif

#include "platform/user_folders.h"

namespace {

namespace fs = std::filesystem;

// One parse case: its label, the file text, and the path expected, or none when the key is absent
// or its line is rejected.
struct ConfigCase {
  const char* name;
  const char* text;
  std::optional<std::string> expected;
};

TEST(UserDirFromConfig, ReadsTheFileAsTheShellDoes) {
  const ConfigCase cases[] = {
      {"the file xdg-user-dirs writes",
       "# This file is written by xdg-user-dirs-update\n"
       "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME/Pictures\"\n",
       "/home/li/Pictures"},
      {"a translated name", "XDG_PICTURES_DIR=\"$HOME/\xE5\x9B\xBE\xE7\x89\x87\"\n",
       "/home/li/\xE5\x9B\xBE\xE7\x89\x87"},
      {"an absolute path", "XDG_PICTURES_DIR=\"/srv/photos\"\n", "/srv/photos"},
      {"the last line counts", "XDG_PICTURES_DIR=\"$HOME/a\"\nXDG_PICTURES_DIR=\"$HOME/b\"\n", "/home/li/b"},
      {"$HOME/ is the home folder", "XDG_PICTURES_DIR=\"$HOME/\"\n", "/home/li"},
      {"$HOME alone is the home folder", "XDG_PICTURES_DIR=\"$HOME\"\n", "/home/li"},
      {"Windows line ends", "XDG_PICTURES_DIR=\"$HOME/Pictures\"\r\n", "/home/li/Pictures"},
      {"leading blanks and a trailing comment", "  XDG_PICTURES_DIR=\"$HOME/P\"  # mine\n", "/home/li/P"},
      {"escaped quote and dollar", "XDG_PICTURES_DIR=\"$HOME/a\\\"b\\$c\"\n", "/home/li/a\"b$c"},
      {"no final line end", "XDG_PICTURES_DIR=\"$HOME/P\"", "/home/li/P"},
      {"a bad line after a good one leaves the good one", "XDG_PICTURES_DIR=\"$HOME/P\"\nXDG_PICTURES_DIR=P\n",
       "/home/li/P"},
      {"missing key", "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n", std::nullopt},
      {"another key that starts the same", "XDG_PICTURES_DIRS=\"$HOME/x\"\n", std::nullopt},
      {"commented out", "# XDG_PICTURES_DIR=\"$HOME/x\"\n", std::nullopt},
      {"a relative path", "XDG_PICTURES_DIR=\"Pictures\"\n", std::nullopt},
      {"$HOMEX is no home", "XDG_PICTURES_DIR=\"$HOMEX/P\"\n", std::nullopt},
      {"unquoted", "XDG_PICTURES_DIR=$HOME/Pictures\n", std::nullopt},
      {"no closing quote", "XDG_PICTURES_DIR=\"$HOME/Pictures\n", std::nullopt},
      {"text after the quote", "XDG_PICTURES_DIR=\"$HOME/P\"x\n", std::nullopt},
      {"empty value", "XDG_PICTURES_DIR=\"\"\n", std::nullopt},
      {"empty file", "", std::nullopt},
  };
  // Every case uses the same key and home, so $HOME in the text expands to that home in the
  // expected paths.
  for (const ConfigCase& c : cases) {
    EXPECT_EQ(platform::UserDirFromConfig(c.text, "XDG_PICTURES_DIR", "/home/li"), c.expected) << c.name;
  }
}

// A trailing slash on the home is not doubled when it is joined to the rest of the value.
TEST(UserDirFromConfig, AHomeWithATrailingSlashGivesOneSlash) {
  EXPECT_EQ(platform::UserDirFromConfig("XDG_PICTURES_DIR=\"$HOME/P\"\n", "XDG_PICTURES_DIR", "/home/li/"),
            "/home/li/P");
}

#ifndef _WIN32

// Sets environment variables for one test and puts them back afterwards.
class Environment {
 public:
  // Saves the current value, or its absence, before each change, so setting one name twice records
  // both earlier states.
  void Set(const char* name, const std::optional<std::string>& value) {
    const char* old = std::getenv(name);
    saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
    if (value)
      ::setenv(name, value->c_str(), 1);
    else
      ::unsetenv(name);
  }
  // Undoes the changes in reverse order, so for a name set several times the value from before the
  // first Set is the one left.
  ~Environment() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->second)
        ::setenv(it->first.c_str(), it->second->c_str(), 1);
      else
        ::unsetenv(it->first.c_str());
    }
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// Each test gets an empty home under the temporary folder, and the config and cache variables are
// unset so the caller's own settings cannot leak in.
class UserFolders : public ::testing::Test {
 protected:
  void SetUp() override {
    home_ = fs::temp_directory_path() / ("showcard-home-" + std::to_string(::getpid()));
    fs::remove_all(home_);
    fs::create_directories(home_ / ".config");
    env_.Set("HOME", home_.string());
    env_.Set("XDG_CONFIG_HOME", std::nullopt);
    env_.Set("XDG_CACHE_HOME", std::nullopt);
  }
  // Owner permissions on the locked folder are restored first, or remove_all could not delete
  // inside it; errors are ignored because only one test creates that folder.
  void TearDown() override {
    std::error_code ignored;
    fs::permissions(home_ / "locked", fs::perms::owner_all, ignored);
    fs::remove_all(home_, ignored);
  }
  void WriteUserDirs(const fs::path& config, const std::string& text) {
    fs::create_directories(config);
    std::ofstream(config / "user-dirs.dirs") << text;
  }

  fs::path home_;
  // Restores HOME and the XDG variables when the fixture is destroyed, after TearDown has removed
  // the folder.
  Environment env_;
};

TEST_F(UserFolders, PicturesFolderFollowsUserDirsElseHomePictures) {
  // With no user-dirs.dirs file the pictures folder is Pictures under HOME.
  EXPECT_EQ(platform::UserPicturesFolder(), home_ / "Pictures");

  WriteUserDirs(home_ / ".config", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n");
  EXPECT_EQ(platform::UserPicturesFolder(), home_ / "Bilder");

  // XDG_CONFIG_HOME moves the file; a relative one is ignored.
  WriteUserDirs(home_ / "elsewhere", "XDG_PICTURES_DIR=\"/srv/photos\"\n");
  env_.Set("XDG_CONFIG_HOME", (home_ / "elsewhere").string());
  EXPECT_EQ(platform::UserPicturesFolder(), fs::path("/srv/photos"));
  // A relative XDG_CONFIG_HOME is ignored, so the file under HOME/.config, which names Bilder, is
  // read again.
  env_.Set("XDG_CONFIG_HOME", "elsewhere");
  EXPECT_EQ(platform::UserPicturesFolder(), home_ / "Bilder");
}

TEST_F(UserFolders, CacheFolderFollowsXdgCacheHomeElseHomeCache) {
  EXPECT_EQ(platform::UserCacheFolder(), home_ / ".cache");
  env_.Set("XDG_CACHE_HOME", "/var/tmp/cache");
  EXPECT_EQ(platform::UserCacheFolder(), fs::path("/var/tmp/cache"));
  // A relative XDG_CACHE_HOME is ignored, as a relative config home is.
  env_.Set("XDG_CACHE_HOME", "relative");
  EXPECT_EQ(platform::UserCacheFolder(), home_ / ".cache");
}

TEST_F(UserFolders, MakeFoldersCreatesTheMissingOnesAndWritabilityIsSeen) {
  const fs::path deep = home_ / "a" / "b" / "c";
  // A folder that does not exist does not count as writable.
  EXPECT_FALSE(platform::FolderIsWritable(deep));
  EXPECT_TRUE(platform::MakeFolders(deep));
  EXPECT_TRUE(fs::is_directory(deep));
  EXPECT_TRUE(platform::MakeFolders(deep));  // already there
  EXPECT_TRUE(platform::FolderIsWritable(deep));

  std::ofstream(home_ / "file") << "x";
  // An existing plain file can neither be made a folder nor count as a writable one.
  EXPECT_FALSE(platform::MakeFolders(home_ / "file"));
  EXPECT_FALSE(platform::FolderIsWritable(home_ / "file"));

  const fs::path locked = home_ / "locked";
  fs::create_directories(locked);
  // Leaves the owner read and execute only, so nothing can be created inside.
  fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
  if (::geteuid() != 0) {  // permission bits do not bind the superuser
    EXPECT_FALSE(platform::FolderIsWritable(locked));
    EXPECT_FALSE(platform::MakeFolders(locked / "sub"));
  }
}

#endif

}  // namespace
