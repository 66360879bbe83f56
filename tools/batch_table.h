#pragma once
// A batch table as people write one: its text in the encoding the file has,
// the separator its header uses, and column names in English or Chinese, in
// any case, with spaces around them.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "tools/table_text.h"

namespace cli {

enum Column { kNickname, kQq, kSignature, kImpression, kAvatar, kFile, kFit, kScale, kColumnCount };

// Each column's name in messages, and every name a header may give it
// (compared without case and surrounding spaces).
struct ColumnNames {
  const char* name;
  std::vector<std::string> accepted;
};
const std::array<ColumnNames, kColumnCount>& KnownColumns();

struct BatchRow {
  std::size_t number = 0;                       // as a spreadsheet counts: 2 for the row under the header
  std::array<std::string, kColumnCount> cells;  // empty for a column the table leaves out
  std::optional<std::string> refusal;           // the row cannot be read as a card
};

struct BatchTable {
  TableEncoding encoding = TableEncoding::Utf8;
  bool guessed = false;  // see TableText::guessed
  char separator = ',';
  std::array<bool, kColumnCount> present{};
  std::vector<std::string> ignored;  // unknown columns' names, as the header writes them
  std::vector<BatchRow> rows;        // the rows under the header; rows with every cell empty left out
};

// Reads the table; on a table that cannot be used at all (not CSV, no
// header, no known column, a column named twice) returns the reason.
std::optional<std::string> ReadBatchTable(std::span<const std::uint8_t> bytes, std::optional<TableEncoding> chosen,
                                          BatchTable& out);

// "nickname (昵称), qq (QQ号), ..." for messages.
std::string DescribeKnownColumns();

}  // namespace cli
