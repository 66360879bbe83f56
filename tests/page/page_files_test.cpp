// The page built into the server is the page in the source tree, byte for
// byte, each file under its path and type, and within its weight.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "server/page.h"

namespace {

std::string SourceFile(const std::string& name) {
  std::ifstream in(std::string(SHOWCARD_SOURCE_DIR) + "/server/page/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

const server::PageFile* Find(std::string_view path) {
  for (const server::PageFile& file : server::PageFiles())
    if (file.path == path) return &file;
  return nullptr;
}

TEST(PageFiles, EachFileIsBuiltInWhole) {
  struct Case {
    const char* name;
    const char* type;
  };
  const Case cases[] = {
      {"index.html", "text/html; charset=utf-8"},
      {"page.css", "text/css; charset=utf-8"},
      {"page.js", "text/javascript; charset=utf-8"},
      {"boxes.js", "text/javascript; charset=utf-8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const server::PageFile* file = Find(std::string("/") + c.name);
    ASSERT_NE(file, nullptr);
    const std::string source = SourceFile(c.name);
    ASSERT_FALSE(source.empty());
    EXPECT_EQ(std::string_view(reinterpret_cast<const char*>(file->bytes.data()), file->bytes.size()), source);
    EXPECT_EQ(file->content_type, c.type);
  }
}

// The whole page, style and scripts included, stays small enough to arrive at
// once on a slow phone connection.
TEST(PageFiles, TheWholePageWeighsAtMost60KiB) {
  std::size_t total = 0;
  for (const server::PageFile& file : server::PageFiles()) total += file.bytes.size();
  EXPECT_GT(total, 0U);
  EXPECT_LE(total, 60U * 1024U);
}

}  // namespace
