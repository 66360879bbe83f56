// Where saves write and where the samples are found: the portable folder
// first, the user's folders and the installed data only when it is not one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/sample_folder.h"
#include "app/save_location.h"
#include "app/window_behaviour.h"
#include "canvas/card_canvas.h"
#include "canvas/font_face.h"
#include "card/card_background.h"
#include "platform/tick_counter.h"
#include "tests/app/fake_toolkit.h"

#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using app::SaveFolders;
using app::SavePlaces;

// One row of the table: the SavePlaces handed to ChooseSaveFolders, the cards and temp folders it
// must return, and a name printed when either check fails.
struct SaveCase {
  const char* name;
  SavePlaces places;
  fs::path cards;
  fs::path temp;
};

// Traced rows: a writable run directory takes both folders whatever user folders exist. Otherwise
// cards go to the pictures folder plus "showcard" and temp to the cache folder plus "showcard".
// With no cache folder, temp follows the cards folder. With no pictures folder, both fall back to
// the run directory, even though a cache folder exists.
TEST(ChooseSaveFolders, PortableBesideTheProgramElseTheUsersFolders) {
  const fs::path run = "/opt/showcard";
  const fs::path pictures = "/home/li/Pictures";
  const fs::path cache = "/home/li/.cache";
  const SaveCase cases[] = {
      {"writable run directory", {true, pictures, cache}, run, run},
      {"writable, no user folders", {true, std::nullopt, std::nullopt}, run, run},
      {"installed", {false, pictures, cache}, pictures / "showcard", cache / "showcard"},
      {"installed, no cache folder", {false, pictures, std::nullopt}, pictures / "showcard", pictures / "showcard"},
      {"installed, no pictures folder", {false, std::nullopt, cache}, run, run},
  };
  for (const SaveCase& c : cases) {
    // The run directory is the same in every row, so any difference in the result comes from
    // c.places alone.
    const SaveFolders folders = app::ChooseSaveFolders(run, c.places);
    EXPECT_EQ(folders.cards, c.cards) << c.name;
    EXPECT_EQ(folders.temp, c.temp) << c.name;
  }
}

// One row for InstalledSampleFolder: folders is the set the is_folder predicate answers yes for,
// and expected is nullopt where no installed folder may be returned.
struct SampleCase {
  const char* name;
  std::set<fs::path> folders;  // the folders that exist
  std::optional<fs::path> expected;
};

// installed is normalized, and paths compare element by element, so InstalledSampleFolder must
// return the lexically normal form: for example, <tmp>/usr/bin joined with
// ../share/showcard/QQshow has to come back as <tmp>/usr/share/showcard/QQshow.
TEST(InstalledSampleFolder, OnlyWhenNoneIsBesideTheProgram) {
  const fs::path root = fs::temp_directory_path();
  const fs::path run = root / "usr" / "bin";
  const fs::path relative = fs::path("..") / "share" / "showcard" / "QQshow";
  const fs::path installed = (root / "usr" / "share" / "showcard" / "QQshow").lexically_normal();
  const SampleCase cases[] = {
      {"portable copy", {run / "QQshow"}, std::nullopt},
      {"portable copy wins over an installed one", {run / "QQshow", installed}, std::nullopt},
      {"installed", {installed}, installed},
      {"neither", {}, std::nullopt},
  };
  for (const SampleCase& c : cases) {
    // The predicate answers from the row's set instead of the disk, so each row decides alone
    // which candidate folders exist.
    const auto is_folder = [&c](const fs::path& p) { return c.folders.count(p) > 0; };
    EXPECT_EQ(app::InstalledSampleFolder(run, relative, is_folder), c.expected) << c.name;
  }
  // With a predicate that accepts every path, the three refusals below can only come from the
  // arguments themselves, not from folders that are missing.
  const auto anything = [](const fs::path&) { return true; };
  EXPECT_EQ(app::InstalledSampleFolder(run, "", anything), std::nullopt)
      << "an empty relative path names the run directory, not a sample folder";
  EXPECT_EQ(app::InstalledSampleFolder("", relative, anything), std::nullopt) << "the root's run directory";
  EXPECT_EQ(app::InstalledSampleFolder("bin", relative, anything), std::nullopt) << "a relative run directory";
  // Moved as a whole, the installation still finds its samples.
  const fs::path moved = (root / "home" / "li" / ".local" / "share" / "showcard" / "QQshow").lexically_normal();
  // Only the moved folder exists, so the result must be built by joining relative onto this run
  // directory, not taken from a fixed installed prefix.
  EXPECT_EQ(app::InstalledSampleFolder(root / "home" / "li" / ".local" / "bin", relative,
                                       [&](const fs::path& p) { return p == moved; }),
            moved);
}

// The window's first card and its file dialog take the installed samples.
TEST(InstalledSampleFolder, TheWindowUsesThemForTheFirstCardAndTheDialog) {
  canvas::FontFace font = canvas::OpenUiFont();
  // The process id keeps this scratch folder apart from other test processes, and remove_all first
  // clears what an earlier run with the same id left behind.
  const fs::path base = fs::temp_directory_path() / ("showcard-samples-" + std::to_string(::getpid()));
  fs::remove_all(base);
  const fs::path run = base / "bin";
  // The macro gives the samples' path relative to the run directory; normalizing it makes it
  // comparable with what AvatarFolder returns.
  const fs::path samples = (run / SHOWCARD_SAMPLES_FROM_BINDIR).lexically_normal();
  fs::create_directories(run);
  fs::create_directories(samples);
  app::testing::FakeToolkit toolkit;
  canvas::CardCanvas canvas(font, card::CardBackgroundBytes(), 96);
  platform::FixedTickCounter ticks(1000);
  {
    // No sample folder exists beside run yet, so the folder, the first card's path and the
    // dialog's starting folder must all be the installed samples.
    app::WindowBehaviour installed(toolkit, canvas, ticks, run, platform::kPathSeparator, {});
    EXPECT_EQ(installed.AvatarFolder(), samples);
    EXPECT_EQ(installed.FirstAvatarPath(), samples / "01.jpg");
    EXPECT_EQ(installed.AvatarDialogRequest().initial_folder, samples);
  }
  // The portable folder is created only after the first window is gone, so the second window shows
  // that each WindowBehaviour makes its own choice, and that the portable folder wins while the
  // installed one still exists.
  fs::create_directories(run / "QQshow");
  {
    app::WindowBehaviour portable(toolkit, canvas, ticks, run, platform::kPathSeparator, {});
    EXPECT_EQ(portable.AvatarFolder(), run / "QQshow");
  }
  fs::remove_all(base);
}

#ifndef _WIN32

// Points HOME into a scratch tree and unsets both XDG variables, so PrepareSaveFolders finds the
// user's folders inside base_. TearDown gives back each variable's earlier value.
class PrepareSaveFolders : public ::testing::Test {
 protected:
  void SetUp() override {
    base_ = fs::temp_directory_path() / ("showcard-save-location-" + std::to_string(::getpid()));
    fs::remove_all(base_);
    fs::create_directories(base_ / "run");
    fs::create_directories(base_ / "home");
    // Set records the earlier value before changing it; that record is what TearDown restores.
    Set("HOME", (base_ / "home").string());
    Set("XDG_CONFIG_HOME", std::nullopt);
    Set("XDG_CACHE_HOME", std::nullopt);
  }
  void TearDown() override {
    std::error_code ignored;
    // Owner permissions come back first, because the read-only test leaves run without write
    // permission. Errors are collected in ignored rather than thrown, so cleanup cannot fail the
    // test.
    fs::permissions(base_ / "run", fs::perms::owner_all, ignored);
    fs::remove_all(base_, ignored);
    // A variable that was unset before the test is unset again, not set to an empty string.
    for (auto& [name, value] : saved_) {
      if (value)
        ::setenv(name.c_str(), value->c_str(), 1);
      else
        ::unsetenv(name.c_str());
    }
  }
  void Set(const std::string& name, const std::optional<std::string>& value) {
    const char* old = std::getenv(name.c_str());
    // nullopt records a variable that was not set at all.
    saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    if (value)
      ::setenv(name.c_str(), value->c_str(), 1);
    else
      ::unsetenv(name.c_str());
  }

  fs::path base_;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(PrepareSaveFolders, AWritableRunDirectoryTakesEverythingAndNothingIsCreated) {
  // The two existence checks show that a writable run directory makes PrepareSaveFolders create no
  // user folders.
  const SaveFolders folders = app::PrepareSaveFolders(base_ / "run");
  EXPECT_EQ(folders.cards, base_ / "run");
  EXPECT_EQ(folders.temp, base_ / "run");
  EXPECT_FALSE(fs::exists(base_ / "home" / "Pictures"));
  EXPECT_FALSE(fs::exists(base_ / "home" / ".cache"));
}

TEST_F(PrepareSaveFolders, AReadOnlyRunDirectorySendsSavesToTheUsersFoldersCreatedOnTheWay) {
  // The superuser is not bound by the permission bits, so run would stay writable and the test
  // would only see the first case.
  if (::geteuid() == 0) GTEST_SKIP() << "permission bits do not bind the superuser";
  // Read and execute only: the directory can be listed and entered, but nothing can be created in
  // it.
  fs::permissions(base_ / "run", fs::perms::owner_read | fs::perms::owner_exec);
  const SaveFolders folders = app::PrepareSaveFolders(base_ / "run");
  EXPECT_EQ(folders.cards, base_ / "home" / "Pictures" / "showcard");
  EXPECT_EQ(folders.temp, base_ / "home" / ".cache" / "showcard");
  // Unlike ChooseSaveFolders, PrepareSaveFolders must also create the folders it returns.
  EXPECT_TRUE(fs::is_directory(folders.cards));
  EXPECT_TRUE(fs::is_directory(folders.temp));
}

#endif

}  // namespace
