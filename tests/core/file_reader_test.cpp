// Avatars are read in pieces as they decode; only regular files are read.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "platform/files.h"
#include "tests/support/picture_files.h"

namespace {

using platform::FileReader;

// Four piece sizes: a single byte, 4093 (which does not divide 200000, so the last piece is
// short), 64 KiB, and 1 MiB (larger than the whole file, so one read must return less than asked).
TEST(FileReader, ReadsARegularFileFrontToBackInPieces) {
  std::vector<std::uint8_t> content(200000);
  // The byte pattern depends on position and on a slowly rising term, so a skipped, repeated or
  // reordered piece would change the bytes read back.
  for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
  const std::string path = testing_pictures::WriteTempFile("pieces.bin", content);
  for (const std::size_t piece : {std::size_t{1}, std::size_t{4093}, std::size_t{1} << 16, std::size_t{1} << 20}) {
    const auto reader = FileReader::Open(path);
    ASSERT_TRUE(reader);
    std::vector<std::uint8_t> read, buffer(piece);
    // A read may return fewer bytes than asked; only a zero count ends the loop.
    for (std::size_t n; (n = reader->Read(buffer.data(), piece)) > 0;) {
      ASSERT_LE(n, piece);
      read.insert(read.end(), buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(n));
    }
    EXPECT_EQ(read, content) << "pieces of " << piece;
    EXPECT_EQ(reader->Read(buffer.data(), piece), 0u) << "the end stays the end";
  }
}

TEST(FileReader, OpensNothingThatIsNoRegularFileAndNeverWaits) {
  // The folder is found by writing a throwaway file and taking its parent.
  const std::string folder = std::filesystem::path(testing_pictures::WriteTempFile("x", {1})).parent_path().string();
  const std::string fifo = folder + "/avatar-fifo";
  // A pipe left by an earlier run would make mkfifo fail.
  std::filesystem::remove(fifo);
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const struct {
    const char* name;
    std::string path;
  } cases[] = {
      {"empty path", ""},
      {"missing file", folder + "/no-such-file.jpg"},
      {"folder", folder},
      {"pipe without a writer", fifo},
      {"endless device", "/dev/zero"},
  };
  for (const auto& c : cases) {
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(FileReader::Open(c.path)) << c.name;
    // Opening a pipe for reading blocks until a writer appears, so the time bound shows Open never
    // waits for one.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1)) << c.name;
  }
  std::filesystem::remove(fifo);
}

}  // namespace
