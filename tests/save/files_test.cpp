// The platform's one file reader and the writes saving builds on, by the
// system's own path.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <filesystem>
#include <string>

#include "platform/error_text.h"
#include "platform/files.h"
#include "save_test_support.h"

namespace {

using save_test::Bytes;
using save_test::ScratchFolder;

// Regular files only, never blocking, within the cap; anything else is no
// file, with the system's reason.
TEST(ReadRegularFile, TakesOnlyRegularFilesWithinTheCap) {
  ScratchFolder dir;
  save_test::WriteFile(dir / "ten", Bytes(10, 7));
  save_test::WriteFile(dir / "empty", {});
  save_test::WriteFile(dir /
                           "stra\xC3\x9F"
                           "e.jpg",
                       Bytes{1, 2, 3});  // straße.jpg
  std::filesystem::create_directory(dir / "folder");
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  std::filesystem::create_symlink(dir / "ten", dir / "link");

  struct Case {
    const char* what;
    std::string path;
    std::size_t cap;
    std::optional<Bytes> expected;
    int error;
  };
  const Case cases[] = {
      {"a regular file", dir / "ten", 10, Bytes(10, 7), 0},
      {"an empty file", dir / "empty", 10, Bytes{}, 0},
      {"a name outside GBK",
       dir / "stra\xC3\x9F"
             "e.jpg",
       10, Bytes{1, 2, 3}, 0},
      {"a link to a regular file", dir / "link", 10, Bytes(10, 7), 0},
      {"one byte over the cap", dir / "ten", 9, std::nullopt, EFBIG},
      {"a folder", dir / "folder", 10, std::nullopt, EISDIR},
      {"a pipe no one writes to", dir / "fifo", 10, std::nullopt, ENODEV},
      {"an endless device", "/dev/zero", std::size_t{1} << 30, std::nullopt, ENODEV},
      {"a missing file", dir / "missing", 10, std::nullopt, ENOENT},
      {"no path", "", 10, std::nullopt, ENOENT},
  };
  for (const Case& c : cases) {
    std::error_code error;
    EXPECT_EQ(platform::ReadRegularFile(c.path, c.cap, &error), c.expected) << c.what;
    EXPECT_EQ(error.value(), c.error) << c.what << ": " << error.message();
  }
}

TEST(Files, WritesSayWhyTheyFailed) {
  ScratchFolder dir;
  std::filesystem::create_directory(dir / "folder");
  std::error_code error;
  EXPECT_FALSE(platform::WriteWholeFile(dir / "gone/file", Bytes{1}, &error));
  EXPECT_EQ(error.value(), ENOENT);
  EXPECT_FALSE(platform::WriteWholeFile(dir / "folder", Bytes{1}, &error));
  EXPECT_EQ(error.value(), EISDIR);
  EXPECT_EQ(platform::CreateNewFile(dir / "folder", &error), platform::CreateResult::AlreadyExists);
  EXPECT_EQ(error.value(), EEXIST);
  EXPECT_FALSE(platform::ReplaceFile(dir / "folder", Bytes{1}, &error));
  EXPECT_EQ(error.value(), EISDIR);
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"folder"}));
}

// A new file holding its bytes, made in one step: never over an existing
// entry, and never left half written.
TEST(Files, CreatesANewFileWithItsBytesOrNothing) {
  ScratchFolder dir;
  save_test::WriteFile(dir / "taken", Bytes{9});
  std::error_code error;
  EXPECT_EQ(platform::CreateNewFileWith(dir / "card", Bytes{1, 2, 3}, &error), platform::CreateResult::Created);
  EXPECT_EQ(platform::ReadRegularFile(dir / "card", 10), (Bytes{1, 2, 3}));
  EXPECT_EQ(platform::CreateNewFileWith(dir / "taken", Bytes{1, 2, 3}, &error), platform::CreateResult::AlreadyExists);
  EXPECT_EQ(error.value(), EEXIST);
  EXPECT_EQ(platform::ReadRegularFile(dir / "taken", 10), (Bytes{9})) << "left as it was";
  EXPECT_EQ(platform::CreateNewFileWith(dir / "gone/card", Bytes{1}, &error), platform::CreateResult::Failed);
  EXPECT_EQ(error.value(), ENOENT);
  // A write cut short by the file size limit removes what it had created.
  const auto cut_short = [&] {
    std::error_code child_error;
    const auto result = platform::CreateNewFileWith(dir / "big", Bytes(64, 1), &child_error);
    return result == platform::CreateResult::Failed && child_error.value() == EFBIG ? 0 : 1;
  };
  EXPECT_EQ(save_test::RunWithFileSizeLimit(4, cut_short), 0);
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"card", "taken"}));
}

// A whole-file write the file size limit stops part-way leaves no file cut
// short, neither a new one nor one it was rewriting.
TEST(Files, AWholeFileWriteCutShortLeavesNoFile) {
  ScratchFolder dir;
  save_test::WriteFile(dir / "old", Bytes(8, 7));
  for (const char* name : {"new", "old"}) {
    const auto cut_short = [&] {
      std::error_code child_error;
      const bool written = platform::WriteWholeFile(dir / name, Bytes(64, 1), &child_error);
      return !written && child_error.value() == EFBIG ? 0 : 1;
    };
    EXPECT_EQ(save_test::RunWithFileSizeLimit(16, cut_short), 0) << name;
  }
  EXPECT_TRUE(dir.Entries().empty());
}

// The system's reason in its user's language, always as UTF-8: a locale whose
// character set is GBK words it as the UTF-8 locale does.
TEST(ErrorText, TheSystemsWordsInUtf8) {
  const std::error_code missing(ENOENT, std::system_category());
  EXPECT_EQ(platform::ErrorText({}), "");
  EXPECT_EQ(platform::ErrorText(missing), "No such file or directory");  // the C locale
  std::string utf8_words;
  if (std::setlocale(LC_ALL, "zh_CN.UTF-8")) utf8_words = platform::ErrorText(missing);
  std::string gbk_words;
  if (std::setlocale(LC_ALL, "zh_CN.GBK")) gbk_words = platform::ErrorText(missing);
  std::setlocale(LC_ALL, "C");
  if (utf8_words.empty() || gbk_words.empty())
    GTEST_SKIP() << "the zh_CN.UTF-8 and zh_CN.GBK locales are not installed";
  EXPECT_NE(utf8_words, "No such file or directory");
  EXPECT_EQ(gbk_words, utf8_words);
}

// Paths pass between UTF-8 texts and the system unchanged, also bytes that
// are no UTF-8 at all.
TEST(Files, PathsKeepTheirBytes) {
  for (const std::string& text : {std::string("/tmp/zo\xC3\xAB/stra\xC3\x9F"
                                              "e.bmp"),
                                  std::string("\xEC\xB9\xB4.bmp"), std::string("/srv/\x80\xFF/x"), std::string()}) {
    EXPECT_EQ(platform::PathFromUtf8(text).native(), text);
    EXPECT_EQ(platform::Utf8FromPath(platform::PathFromUtf8(text)), text);
  }
}

TEST(Files, SameFileSeesThroughLinks) {
  ScratchFolder dir;
  save_test::WriteFile(dir / "a", Bytes{1});
  save_test::WriteFile(dir / "b", Bytes{1});
  std::filesystem::create_symlink(dir / "a", dir / "soft");
  std::filesystem::create_hard_link(dir / "a", dir / "hard");
  EXPECT_TRUE(platform::SameFile(dir / "a", dir / "a"));
  EXPECT_TRUE(platform::SameFile(dir / "a", dir / "soft"));
  EXPECT_TRUE(platform::SameFile(dir / "hard", dir / "soft"));
  EXPECT_FALSE(platform::SameFile(dir / "a", dir / "b"));
  EXPECT_FALSE(platform::SameFile(dir / "a", dir / "missing"));
}

}  // namespace
