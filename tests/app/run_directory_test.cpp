#include "app/run_directory.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/executable_path.h"

namespace app {
namespace {

// The executable's path as the system gives it, cut at its last separator.
// Folder names are the system's own bytes: no character of theirs, inside GBK
// or not, moves or hides the cut.
TEST(RunDirectory, CutAtTheLastSeparator) {
  struct Case {
    const char* executable;
    char separator;
    const char* expected;
  };
  const Case cases[] = {
      {"/opt/showcard/showcard", '/', "/opt/showcard"},
      {"D:\\Tools\\showcard.exe", '\\', "D:\\Tools"},
      {"C:\\showcard.exe", '\\', "C:"},  // a program in the root
      {"/showcard", '/', ""},
      {"showcard", '/', ""},  // no separator at all
      // Área de Trabalho/价€: "€" is one byte in code page 936, and in UTF-8
      // its last byte is 0xAC; neither hides the separator after it.
      {"/home/\xC3\x81rea de Trabalho/\xE4\xBB\xB7\xE2\x82\xAC/showcard", '/',
       "/home/\xC3\x81rea de Trabalho/\xE4\xBB\xB7\xE2\x82\xAC"},
      {"/home/zo\xC3\xAB/showcard", '/', "/home/zo\xC3\xAB"},
#ifndef _WIN32
      // Bytes that are no UTF-8 at all are kept as the system gave them.
      {"/srv/\x80/showcard", '/', "/srv/\x80"},
      {"/srv/a\x81/showcard", '/', "/srv/a\x81"},
      {"/srv/\xBA\xCC\xC4\xBE/showcard", '/', "/srv/\xBA\xCC\xC4\xBE"},  // 禾木 in GBK bytes
#endif
  };
  for (const Case& c : cases)
    EXPECT_EQ(RunDirectoryFromExecutablePath(platform::PathFromUtf8(c.executable),
                                             static_cast<Path::value_type>(c.separator)),
              platform::PathFromUtf8(c.expected))
        << c.executable;
}

TEST(RunDirectory, JoinPutsOneSeparatorBetween) {
  EXPECT_EQ(JoinPath(RunDirectoryFromExecutablePath(platform::PathFromUtf8("C:\\showcard.exe"), '\\'), "QQshow", '\\'),
            platform::PathFromUtf8("C:\\QQshow"));
  EXPECT_EQ(JoinPath(Path(), "QQshow", '/'), platform::PathFromUtf8("/QQshow"));
  EXPECT_EQ(JoinPath(platform::PathFromUtf8("/home/\xE4\xBB\xB7\xE2\x82\xAC"), "IMG1.jpg", '/'),
            platform::PathFromUtf8("/home/\xE4\xBB\xB7\xE2\x82\xAC/IMG1.jpg"));
}

TEST(RunDirectory, OfThisProcess) {
  const platform::Path exe = platform::ExecutablePath();
  ASSERT_FALSE(exe.empty());
  EXPECT_EQ(exe.native().front(), '/');
  const platform::Path dir = DetermineRunDirectory();
  EXPECT_EQ(exe.parent_path(), dir);
  EXPECT_TRUE(std::filesystem::is_directory(dir));
}

TEST(RunDirectory, EnterRunDirectoryMakesItTheCurrentFolder) {
  const auto before = std::filesystem::current_path();
  const platform::Path dir = DetermineRunDirectory();
  ASSERT_TRUE(EnterRunDirectory(dir));
  EXPECT_EQ(std::filesystem::current_path(), dir);
  ASSERT_TRUE(EnterRunDirectory(Path()));
  EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path("/"));
  std::filesystem::current_path(before);
}

#ifndef _WIN32
// A copy of this test program in a folder named outside GBK finds that
// folder as its run directory: the program saves beside itself, not in the
// parent folder.
TEST(RunDirectory, OfACopyInAFolderNamedOutsideGbk) {
  if (std::getenv("SHOWCARD_RUN_DIRECTORY_CHILD")) {
    std::printf("run directory: [%s]\n", DetermineRunDirectory().c_str());
    return;
  }
  namespace fs = std::filesystem;
  const fs::path root = fs::temp_directory_path() / ("showcard-run-dir-" + std::to_string(::getpid()));
  const fs::path folder = root / "\xC3\x81rea de Trabalho" / "\xE4\xBB\xB7\xE2\x82\xAC";  // Área de Trabalho/价€
  fs::create_directories(folder);
  fs::copy_file(platform::ExecutablePath(), folder / "copy", fs::copy_options::overwrite_existing);
  const std::string command = "SHOWCARD_RUN_DIRECTORY_CHILD=1 '" + (folder / "copy").native() +
                              "' --gtest_filter=RunDirectory.OfACopyInAFolderNamedOutsideGbk";
  std::string output;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
    ::pclose(pipe);
  }
  fs::remove_all(root);
  EXPECT_NE(output.find("run directory: [" + folder.native() + "]"), std::string::npos) << output;
}
#endif

}  // namespace
}  // namespace app
