/*
 * Feeds raw bytes to ReadBatchTable and checks what it makes of them: the encoding it settles on
 * and whether that was guessed, the separator, which header names match known columns and which
 * are ignored, and each data row's number with its cells or its refusal. Describe turns each row
 * into one line of text, so a whole table compares as a list of strings. One set of cases covers
 * tables as people save them, another covers tables that must be refused with a reason. The last
 * two tests cover GBK bytes that decode to no character and the UTF-8 check cells go through.
 */
#include "tools/batch_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using cli::TableEncoding;

// Copies the bytes as they stand, so a narrow literal with escapes gives exactly those bytes and
// no conversion happens.
std::vector<std::uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

// UTF-16 with its byte-order mark, in either byte order.
std::vector<std::uint8_t> Utf16(std::u16string_view text, bool big_endian) {
  std::vector<std::uint8_t> out;
  // Each code unit becomes two bytes, high byte first when big-endian; for example 0xFEFF goes out
  // as FE FF big-endian and FF FE little-endian.
  const auto put = [&](char16_t unit) {
    const auto high = static_cast<std::uint8_t>(unit >> 8);
    const auto low = static_cast<std::uint8_t>(unit & 0xFF);
    out.push_back(big_endian ? high : low);
    out.push_back(big_endian ? low : high);
  };
  // The mark goes first so the reader can tell the byte order. A character outside the basic plane
  // is already two units in a char16_t string, so it needs nothing extra here.
  put(u'\xFEFF');
  for (char16_t unit : text) put(unit);
  return out;
}

// A row as the table gives it: "2: nickname=A qq=1", only the columns the
// table has; "3: refused: ..." for a row that cannot be read.
std::string Describe(const cli::BatchTable& table, const cli::BatchRow& row) {
  // Row numbers count the header as row 1. A refused row shows only its reason and no cells.
  std::string text = std::to_string(row.number) + ":";
  if (row.refusal) return text + " refused: " + *row.refusal;
  // Columns are walked in the order of the known columns, not the header's, and only those the
  // header has. So in the big-endian case qq comes before signature although the header lists them
  // the other way round.
  for (std::size_t c = 0; c < cli::kColumnCount; ++c)
    if (table.present[c]) text += std::string(" ") + cli::KnownColumns()[c].name + "=" + row.cells[c];
  return text;
}

// The GBK table a spreadsheet on Chinese Windows saves: "昵称,QQ号,签名" and
// "小明,12345,你好", line ends CRLF, and the row of empty cells it leaves at
// the end.
constexpr char kGbkTable[] =
    "\xEA\xC7\xB3\xC6,QQ\xBA\xC5,\xC7\xA9\xC3\xFB\r\n"  // 昵称,QQ号,签名
    "\xD0\xA1\xC3\xF7,12345,\xC4\xE3\xBA\xC3\r\n"       // 小明,12345,你好
    ",,\r\n";

// Guessed is false wherever the encoding was chosen, set by a byte-order mark, or made moot by
// plain ASCII. It is true where unmarked bytes with non-ASCII in them were taken as GBK or as
// UTF-8.
TEST(BatchTable, ReadsTablesAsPeopleSaveThem) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    // Empty leaves the encoding to ReadBatchTable; a value stands for --encoding.
    std::optional<TableEncoding> chosen;
    TableEncoding encoding;
    bool guessed;
    char separator;
    std::vector<std::string> rows;
    // Header names that were not matched, in the table's order; a column with no name is never
    // listed.
    std::vector<std::string> ignored;
  };
  // An all-empty row is skipped yet keeps its number, so A is row 3, and a blank line takes no
  // number. A quoted line break keeps both lines in one cell and one row. A short row is refused,
  // but empty fields past the header's count do not make a row too long ("B,1,,"). Spaces, tabs
  // and the ideographic space are trimmed from header names, while a cell keeps its leading space.
  const Case cases[] = {
      {"GBK with CRLF and a trailing row of empty cells",
       Bytes(kGbkTable),
       {},
       TableEncoding::Gbk,
       true,
       ',',
       {"2: nickname=小明 qq=12345 signature=你好"},
       {}},
      {"UTF-8 with a byte-order mark, capitalised names with spaces around",
       Bytes("\xEF\xBB\xBF Nickname ,QQ,  AVATAR\t,File\n小明,1,a\\01.jpg,x.png\n"),
       {},
       TableEncoding::Utf8,
       false,
       ',',
       {"2: nickname=小明 qq=1 avatar=a\\01.jpg file=x.png"},
       {}},
      {"UTF-16 little-endian with tabs (a spreadsheet's Unicode text)",
       Utf16(u"昵称\t印象\tQQ秀\r\n小明\t爱笑、爱旅行\t01.jpg\r\n\t\t\r\n", false),
       {},
       TableEncoding::Utf16,
       false,
       '\t',
       {"2: nickname=小明 impression=爱笑、爱旅行 avatar=01.jpg"},
       {}},
      {"UTF-16 big-endian, a character outside the basic plane",
       Utf16(u"签名\tqq号\n\U0001F600\t2\n", true),
       {},
       TableEncoding::Utf16,
       false,
       '\t',
       {"2: qq=2 signature=\U0001F600"},
       {}},
      {"semicolons; quoted cells hold semicolons, commas, quotes",
       Bytes("\"a,b\";nickname;signature\n1;\"x;y\";\"he said \"\"hi\"\", then\"\n"),
       {},
       TableEncoding::Utf8,
       false,
       ';',
       {"2: nickname=x;y signature=he said \"hi\", then"},
       {"a,b"}},
      {"an unknown column is left out; a nameless one too, silently",
       Bytes("nickname,colour,,文件名\nA,red,,a.jpg\n"),
       {},
       TableEncoding::Utf8,
       true,
       ',',
       {"2: nickname=A file=a.jpg"},
       {"colour"}},
      {"rows of empty cells skipped but counted, blank lines neither; a quoted line break spans two lines",
       Bytes("nickname,signature\n,\nA,\"one\ntwo\"\n\nB,\n,\n"),
       {},
       TableEncoding::Utf8,
       false,
       ',',
       {"3: nickname=A signature=one\ntwo", "4: nickname=B signature="},
       {}},
      {"valid UTF-8 without a mark is guessed as UTF-8",
       Bytes("nickname\n小明\n"),
       {},
       TableEncoding::Utf8,
       true,
       ',',
       {"2: nickname=小明"},
       {}},
      {"plain ASCII reads the same either way: nothing guessed",
       Bytes("QQ\r\n12345\r\n"),
       {},
       TableEncoding::Utf8,
       false,
       ',',
       {"2: qq=12345"},
       {}},
      {"--encoding gbk reads bytes that would also be UTF-8 as GBK",
       Bytes("nickname\n\xC3\xA9\n"),  // "é" in UTF-8, "茅" in GBK
       TableEncoding::Gbk,
       TableEncoding::Gbk,
       false,
       ',',
       {"2: nickname=茅"},
       {}},
      {"--encoding utf-8 passes malformed bytes on for the cell's check",
       Bytes("nickname\r\n\xD0\xA1\xC3\xF7\r\n"),  // 小明 in GBK
       TableEncoding::Utf8,
       TableEncoding::Utf8,
       false,
       ',',
       {"2: nickname=\xD0\xA1\xC3\xF7"},
       {}},
      {"--encoding utf-16 without a mark is little-endian",
       std::vector<std::uint8_t>{'q', 0, 'q', 0, '\n', 0, '7', 0},
       TableEncoding::Utf16,
       TableEncoding::Utf16,
       false,
       ',',
       {"2: qq=7"},
       {}},
      {"rows with the wrong number of fields; empty ones past the header do not count",
       Bytes("nickname,qq\nA\nB,1,,\nC,2,3\n"),
       {},
       TableEncoding::Utf8,
       false,
       ',',
       {"2: refused: 1 fields where the header has 2", "3: nickname=B qq=1",
        "4: refused: 3 fields where the header has 2"},
       {}},
      {"the fit column, by its Chinese name",
       Bytes("适应,Avatar\ncrop,a.jpg\n"),
       {},
       TableEncoding::Utf8,
       true,
       ',',
       {"2: avatar=a.jpg fit=crop"},
       {}},
      {"names with the ideographic space around them",
       Bytes("\xE3\x80\x80头像\xE3\x80\x80,文件\n a.gif,b.png\n"),
       {},
       TableEncoding::Utf8,
       true,
       ',',
       {"2: avatar= a.gif file=b.png"},
       {}},
  };
  // Each case reads into a fresh table so nothing carries over between cases.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cli::BatchTable table;
    const std::optional<std::string> failure = cli::ReadBatchTable(c.bytes, c.chosen, table);
    ASSERT_FALSE(failure) << *failure;
    EXPECT_EQ(table.encoding, c.encoding);
    EXPECT_EQ(table.guessed, c.guessed);
    EXPECT_EQ(table.separator, c.separator);
    std::vector<std::string> rows;
    // Rows are described in the table's order, so this also checks that numbering follows the
    // records.
    for (const cli::BatchRow& row : table.rows) rows.push_back(Describe(table, row));
    EXPECT_EQ(rows, c.rows);
    EXPECT_EQ(table.ignored, c.ignored);
  }
}

// Only the start of each reason is fixed. A table holding just a byte-order mark counts as having
// no header, like one with no bytes. In the UTF-16 case, the 3 bytes after the FF FE mark cannot
// be whole two-byte units.
TEST(BatchTable, RefusesTablesItCannotUse) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    const char* reason;  // the start of it
  };
  const Case cases[] = {
      {"no known column", Bytes("name,number\nA,1\n"),
       "no known column in the header; the columns are nickname (昵称), qq (QQ号), signature (签名), impression "
       "(印象), avatar (头像, QQ秀), file (文件, 文件名), fit (适应)"},
      {"a column named twice", Bytes("QQ,qq号\n1,2\n"), "columns \"QQ\" and \"qq号\" both name the qq column"},
      {"nothing at all", Bytes(""), "no header row"},
      {"only a byte-order mark", Bytes("\xEF\xBB\xBF"), "no header row"},
      {"a quote inside an unquoted field", Bytes("nickname,qq\nA,1\nB\"x,2\n"), "row 3: not valid CSV"},
      {"an open quote at the end", Bytes("nickname\n\"A\n"), "row 2: not valid CSV"},
      {"UTF-16 cut off in a character", std::vector<std::uint8_t>{0xFF, 0xFE, 'q', 0, 'q'},
       "not UTF-16: 3 bytes after the byte-order mark, an odd count"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cli::BatchTable table;
    // No encoding is chosen here, so every case goes through detection first.
    const std::optional<std::string> failure = cli::ReadBatchTable(c.bytes, {}, table);
    ASSERT_TRUE(failure);
    // Compares the prefix the length of the expected start; a shorter message gives a shorter
    // substring and fails.
    EXPECT_EQ(failure->substr(0, std::string_view(c.reason).size()), c.reason);
  }
}

TEST(BatchTable, GbkCharactersThatAreNoneBecomeReplacementCharacters) {
  // 0x81 0x20 is a lead byte with a trail that cannot follow it; 0xFF is no lead byte.
  cli::BatchTable table;
  // With no encoding chosen these bytes are read as GBK. Each sequence that is no character
  // becomes U+FFFD, so the cell passes the UTF-8 check and the A between them is kept.
  ASSERT_FALSE(cli::ReadBatchTable(Bytes("nickname\r\n\x81 A\xFF\r\n"), {}, table));
  ASSERT_EQ(table.rows.size(), 1u);
  EXPECT_EQ(table.encoding, TableEncoding::Gbk);
  EXPECT_TRUE(cli::IsValidUtf8(table.rows[0].cells[cli::kNickname]));
  EXPECT_NE(table.rows[0].cells[cli::kNickname].find("\xEF\xBF\xBD"), std::string::npos);
  EXPECT_NE(table.rows[0].cells[cli::kNickname].find('A'), std::string::npos);
}

// The last case matches the --encoding utf-8 case above: GBK bytes passed on as they stand must
// fail this check.
TEST(TableText, Utf8ValidityFollowsTheStandard) {
  struct Case {
    std::string_view bytes;
    bool valid;
  };
  const Case cases[] = {
      {"plain", true},
      {"\xE5\xB0\x8F", true},       // 小
      {"\xF0\x9F\x98\x80", true},   // U+1F600
      {"\xC0\xAF", false},          // overlong "/"
      {"\xED\xA0\x80", false},      // a surrogate
      {"\xF4\x90\x80\x80", false},  // past U+10FFFF
      {"\xE5\xB0", false},          // cut off
      {"\x80", false},              // a lone continuation byte
      {"\xD0\xA1\xC3\xF7", false},  // 小明 in GBK
  };
  // PrintToString shows the bytes escaped, so a failing case names its input readably.
  for (const Case& c : cases) EXPECT_EQ(cli::IsValidUtf8(c.bytes), c.valid) << testing::PrintToString(c.bytes);
}

}  // namespace
