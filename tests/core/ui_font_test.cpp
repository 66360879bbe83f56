// The UI font lookup against font folders made for the test: only the Chinese
// families of the list count, and with none of them the program says which
// package to install, once, instead of picking any font at all.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/ui_font.h"

namespace {

namespace fs = std::filesystem;

// Font files the cases link into a test folder; a case whose files are not present is skipped, not
// failed.
const fs::path kZenHei = "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc";
const fs::path kMaths = "/usr/share/fonts/truetype/dejavu/DejaVuMathTeXGyre.ttf";
const fs::path kSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// A fontconfig configuration that knows only the fonts linked into its folder.
class FontFolder {
 public:
  // Makes a temporary folder from the process id and a counter, links the given fonts into it, and
  // writes a fonts.conf naming that folder as the only font directory, with a cache beside it.
  // FONTCONFIG_FILE is pointed there after its earlier value is saved.
  explicit FontFolder(const std::vector<fs::path>& fonts) {
    root_ =
        fs::temp_directory_path() / ("showcard-fonts-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
    fs::remove_all(root_);
    fs::create_directories(root_ / "fonts");
    for (const fs::path& font : fonts) fs::create_symlink(font, root_ / "fonts" / font.filename());
    std::ofstream(root_ / "fonts.conf") << "<?xml version=\"1.0\"?>\n<fontconfig>\n  <dir>"
                                        << (root_ / "fonts").string() << "</dir>\n  <cachedir>"
                                        << (root_ / "cache").string() << "</cachedir>\n</fontconfig>\n";
    const char* old = std::getenv("FONTCONFIG_FILE");
    if (old) old_config_ = old;
    had_config_ = old != nullptr;
    ::setenv("FONTCONFIG_FILE", (root_ / "fonts.conf").c_str(), 1);
  }
  // Restores or removes FONTCONFIG_FILE, then deletes the folder; the error code keeps a failed
  // removal from throwing in a destructor.
  ~FontFolder() {
    if (had_config_)
      ::setenv("FONTCONFIG_FILE", old_config_.c_str(), 1);
    else
      ::unsetenv("FONTCONFIG_FILE");
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
  // A copy would restore the variable and remove the same folder a second time.
  FontFolder(const FontFolder&) = delete;
  FontFolder& operator=(const FontFolder&) = delete;

 private:
  // Shared by all instances, so two folders made in one process get different paths.
  static inline int counter_ = 0;
  fs::path root_;
  std::string old_config_;
  bool had_config_ = false;
};

// Returns the family name FreeType reads from the chosen file and face index, or an empty string
// when the library or the face cannot be opened.
std::string FamilyOf(const platform::FontLocation& font) {
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) return {};
  std::string family;
  FT_Face face = nullptr;
  if (FT_New_Face(library, font.path.c_str(), font.face_index, &face) == 0) {
    if (face->family_name) family = face->family_name;
    FT_Done_Face(face);
  }
  FT_Done_FreeType(library);
  return family;
}

bool Installed(const std::vector<fs::path>& fonts) {
  for (const fs::path& font : fonts)
    if (!fs::exists(font)) return false;
  return true;
}

struct LookUpCase {
  const char* name;
  std::vector<fs::path> fonts;
  const char* family;  // nullptr: no font at all
};

TEST(UiFont, OnlyTheChineseFamiliesOfTheListAreTaken) {
  const LookUpCase cases[] = {
      {"no fonts", {}, nullptr},
      {"Latin and maths fonts only", {kMaths, kSans}, nullptr},
      {"the Zen Hei collection", {kZenHei}, "WenQuanYi Zen Hei Sharp"},
      {"Zen Hei among others", {kMaths, kSans, kZenHei}, "WenQuanYi Zen Hei Sharp"},
  };
  for (const LookUpCase& c : cases) {
    SCOPED_TRACE(c.name);
    if (!Installed(c.fonts)) {
      std::printf("skipped \"%s\": a font file is not installed\n", c.name);
      continue;
    }
    FontFolder folder(c.fonts);
    const platform::FontLocation found = platform::LookUpUiFont();
    // A null family means the lookup must give an empty path instead of falling back to some other
    // font.
    if (!c.family) {
      EXPECT_EQ(found.path, "") << "picked " << found.path << " face " << found.face_index;
      continue;
    }
    ASSERT_NE(found.path, "");
    EXPECT_EQ(FamilyOf(found), c.family);
  }
}

TEST(UiFont, WithoutAChineseFontTheProgramNamesThePackageOnce) {
  if (!Installed({kMaths})) GTEST_SKIP() << kMaths << " is not installed";
  // A fresh process, so that the once-per-process lookup runs in the test's
  // font configuration.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child makes its own font folder, asks for the default font twice, and exits with 0 only if
  // both answers are empty. The anchored pattern then demands exactly one line on stderr, so a
  // second message fails the test. stderr is flushed first because std::_Exit skips stdio cleanup.
  EXPECT_EXIT(
      {
        FontFolder folder({kMaths});
        const bool empty = platform::DefaultUiFont().path.empty() && platform::DefaultUiFont().path.empty();
        std::fflush(stderr);
        std::_Exit(empty ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "^showcard: no Chinese font is installed[^\n]*fonts-wqy-zenhei[^\n]*\n$");
}

}  // namespace
