// A batch table's rows as cards to make: the file each row names (never
// outside --dir, never twice, of a format known by its name), its avatar
// beside the table, and its fit and scale.
#include "tools/batch_rows.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <vector>

namespace {

// Runs both stages: ReadBatchTable with UTF-8 fixed, so nothing is guessed, then ReadCardRows. The
// table's path there decides where avatars are found, and the directory bounds the file names. A
// read failure is reported, yet ReadCardRows still runs on the table as it stands.
cli::CardRows Rows(std::string_view csv, const std::string& table_path, const std::string& directory) {
  const std::vector<std::uint8_t> bytes(csv.begin(), csv.end());
  cli::BatchTable table;
  const std::optional<std::string> failure = cli::ReadBatchTable(bytes, cli::TableEncoding::Utf8, table);
  EXPECT_FALSE(failure) << *failure;
  return cli::ReadCardRows(table, table_path, directory);
}

// A folder of its own for each test, removed after.
class BatchRows : public ::testing::Test {
 protected:
  // The folder is named after the running test so no two tests share one. Removing it first clears
  // what an aborted earlier run left. The "out" subfolder becomes --dir, so root_ itself lies
  // outside it.
  void SetUp() override {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    root_ = std::filesystem::temp_directory_path() / ("showcard-batch-rows-" + std::string(test->name()));
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_ / "out");
    dir_ = (root_ / "out").string();
  }
  // The error code keeps remove_all from throwing, so a folder that cannot be removed never fails
  // a test that passed.
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }

  std::filesystem::path root_;
  std::string dir_;
};

// Each case is a table with one "file" column and one data row. An accepted name must come back
// with its format and be the only entry in named_files; a refused one must leave named_files
// empty.
TEST_F(BatchRows, FileColumnNamesTheCardInsideDirOnce) {
  struct Case {
    const char* file;
    const char* refusal;  // a part of it; nullptr: accepted
    const char* written;  // the file as written here: "\\" is a folder separator too
    std::optional<cli::FileFormat> format;
  };
  const Case cases[] = {
      {"a.bmp", nullptr, "a.bmp", cli::FileFormat::Bmp},
      {"sub\\b.PNG", nullptr, "sub/b.PNG", cli::FileFormat::Png},
      {"sub/c.jpeg", nullptr, "sub/c.jpeg", cli::FileFormat::Jpeg},
      {"d..e.jpg", nullptr, "d..e.jpg", cli::FileFormat::Jpeg},
      {"../up.jpg", "is outside --dir", nullptr, std::nullopt},
      {"sub\\..\\..\\up.jpg", "is outside --dir", nullptr, std::nullopt},
      {"sub/..", "is outside --dir", nullptr, std::nullopt},
      {"/abs.jpg", "is outside --dir", nullptr, std::nullopt},
      {"\\abs.jpg", "is outside --dir", nullptr, std::nullopt},
      {"C:card.jpg", "is outside --dir", nullptr, std::nullopt},
      {"card.gif", "cannot tell the format of \"card.gif\"", nullptr, std::nullopt},
      {"card", "cannot tell the format", nullptr, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const cli::CardRows rows = Rows(std::string("file\n") + c.file + "\n", "t.csv", dir_);
    ASSERT_EQ(rows.rows.size(), 1u);
    const cli::CardRow& row = rows.rows[0];
    // The header is row 1, so the only data row is numbered 2.
    EXPECT_EQ(row.number, 2u);
    if (c.refusal) {
      ASSERT_TRUE(row.refusal);
      // Refusals are matched by containment, since the message carries the file name around the
      // fixed phrase.
      EXPECT_NE(row.refusal->find(c.refusal), std::string::npos) << *row.refusal;
      EXPECT_TRUE(rows.named_files.empty());
    } else {
      EXPECT_FALSE(row.refusal) << *row.refusal;
#ifdef _WIN32
      EXPECT_EQ(row.file, c.file);  // Windows takes either separator as it stands
#else
      EXPECT_EQ(row.file, c.written);
#endif
      EXPECT_EQ(row.format, c.format);
      // named_files holds the name as row.file gives it, after separators are turned.
      EXPECT_EQ(rows.named_files, std::set<std::string>{row.file});
    }
  }
}

// The first x.png keeps its name. The repeat, at data row number 4, is refused and points back to
// row 2, and the name is counted once in named_files.
TEST_F(BatchRows, AFileNamedTwiceIsTheSecondRowsFailure) {
  const cli::CardRows rows = Rows("file\nx.png\ny.bmp\nx.png\n", "t.csv", dir_);
  ASSERT_EQ(rows.rows.size(), 3u);
  EXPECT_FALSE(rows.rows[0].refusal);
  EXPECT_FALSE(rows.rows[1].refusal);
  EXPECT_EQ(rows.rows[2].number, 4u);
  EXPECT_EQ(rows.rows[2].refusal, "file \"x.png\" is named by row 2 too");
  EXPECT_EQ(rows.named_files, (std::set<std::string>{"x.png", "y.bmp"}));
}

// out/away is a link back to root_, the parent of --dir, so "away/x.jpg" reads as inside but
// resolves outside. Where the platform will not make a link, the test is skipped, not failed.
TEST_F(BatchRows, ALinkLeadingOutOfDirIsRefused) {
  std::error_code error;
  std::filesystem::create_directory_symlink(root_, root_ / "out" / "away", error);
  if (error) GTEST_SKIP() << "cannot make a link here: " << error.message();
  std::filesystem::create_directories(root_ / "out" / "inside");
  // inside/ exists as a real folder and missing/ not at all. Neither is refused, so a folder that
  // does not exist yet still counts as inside.
  const cli::CardRows rows = Rows("file\naway/x.jpg\ninside/x.jpg\nmissing/x.jpg\n", "t.csv", dir_);
  ASSERT_EQ(rows.rows.size(), 3u);
  EXPECT_EQ(rows.rows[0].refusal, "file \"away/x.jpg\" is outside --dir; name a file inside it");
  EXPECT_FALSE(rows.rows[1].refusal);
  EXPECT_FALSE(rows.rows[2].refusal);  // made when the card is written
}

TEST_F(BatchRows, LeftOutColumnsAndCellsTakeTheDefaults) {
  // Only nickname has a value. The empty file, fit and scale cells and the absent qq, signature
  // and impression columns all fall back to defaults.
  const cli::CardRows rows = Rows("nickname,file,fit,scale\nAnn,,,\n", "t.csv", dir_);
  ASSERT_EQ(rows.rows.size(), 1u);
  const cli::CardRow& row = rows.rows[0];
  const card::CardTexts initial = card::InitialTexts();
  EXPECT_EQ(row.texts.nickname, "Ann");
  EXPECT_EQ(row.texts.qq_number, initial.qq_number);
  EXPECT_EQ(row.texts.signature, initial.signature);
  EXPECT_EQ(row.texts.impression, initial.impression);
  EXPECT_TRUE(row.file.empty());  // the next free IMG<n>.jpg
  // An empty file cell still counts as JPEG.
  EXPECT_EQ(row.format, cli::FileFormat::Jpeg);
  EXPECT_TRUE(row.avatar.empty());
  EXPECT_FALSE(row.fit);
  EXPECT_FALSE(row.scale);
  EXPECT_FALSE(row.refusal);
}

TEST_F(BatchRows, FitAndScaleCellsAreReadOrRefused) {
  // "squash" is no fit it knows, and the last row has an empty fit with scale 4. Both rows are
  // refused, and each refusal starts with the column's name.
  const cli::CardRows rows = Rows("fit,scale\ncrop,2\nstretch,\nsquash,1\n,4\n", "t.csv", dir_);
  ASSERT_EQ(rows.rows.size(), 4u);
  EXPECT_EQ(rows.rows[0].fit, canvas::PictureFit::Crop);
  EXPECT_EQ(rows.rows[0].scale, 2);
  EXPECT_EQ(rows.rows[1].fit, canvas::PictureFit::Stretch);
  EXPECT_FALSE(rows.rows[1].scale);
  ASSERT_TRUE(rows.rows[2].refusal);
  // rfind from position 0 can only match at the start, so this checks a prefix.
  EXPECT_EQ(rows.rows[2].refusal->rfind("fit: ", 0), 0u) << *rows.rows[2].refusal;
  ASSERT_TRUE(rows.rows[3].refusal);
  EXPECT_EQ(rows.rows[3].refusal->rfind("scale: ", 0), 0u) << *rows.rows[3].refusal;
}

// Relative avatar paths are joined to the folder holding the table, with "\\" taken as a separator
// too; an absolute path passes as it is.
TEST_F(BatchRows, AvatarsAreRelativeToTheTablesFolder) {
  const std::string table = (root_ / "tables" / "t.csv").string();
  struct Case {
    std::string table_path;
    const char* avatar;
    std::filesystem::path expected;
  };
  const Case cases[] = {
      {table, "pics\\a.jpg", root_ / "tables" / "pics" / "a.jpg"},
      {table, "b.png", root_ / "tables" / "b.png"},
      {table, "/abs/c.gif", std::filesystem::path("/abs/c.gif")},
      // Read from standard input: relative to where the program runs; a file
      // named "-" is a file.
      {"-", "d.jpg", std::filesystem::path("d.jpg")},
      {"-", "-", std::filesystem::path(".") / "-"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.table_path) + " " + c.avatar);
    const cli::CardRows rows = Rows(std::string("avatar\n") + c.avatar + "\n", c.table_path, dir_);
    ASSERT_EQ(rows.rows.size(), 1u);
    // make_preferred puts both sides in the platform's separator, so the comparison ignores which
    // one each path was built with.
    EXPECT_EQ(std::filesystem::path(rows.rows[0].avatar).make_preferred(),
              std::filesystem::path(c.expected).make_preferred());
  }
}

// The first data row has one field too many. The table reader refuses it and ReadCardRows keeps
// that refusal, so x.jpg is never entered in named_files while y.jpg is.
TEST_F(BatchRows, ARowTheTableCannotReadStaysRefused) {
  const cli::CardRows rows = Rows("nickname,file\nAnn,x.jpg,extra\nBo,y.jpg\n", "t.csv", dir_);
  ASSERT_EQ(rows.rows.size(), 2u);
  EXPECT_EQ(rows.rows[0].refusal, "3 fields where the header has 2");
  EXPECT_FALSE(rows.rows[1].refusal);
  EXPECT_EQ(rows.named_files, std::set<std::string>{"y.jpg"});
}

}  // namespace
