#pragma once
// A CSV table by RFC 4180: fields separated by one separator (a comma, or a
// semicolon or tab as spreadsheets in some countries write), records by line
// breaks, quoted fields holding separators, quotes ("") and line breaks. Read
// with libcsv in its strict mode.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

struct CsvRecord {
  std::size_t row = 0;  // 1 for the first record (the header), as a spreadsheet counts
  std::vector<std::string> fields;
};

// The separator the header line (the text up to its first line break outside
// quotes) uses most: ',', ';' or '\t'; a comma when it has none (one column)
// or on a tie.
char SniffSeparator(std::string_view text);

// The records of the table; blank lines between records are ignored, and
// fields keep their spaces. On malformed data returns the reason, which
// names the row.
std::optional<std::string> ReadCsv(std::string_view text, char separator, std::vector<CsvRecord>& records);

}  // namespace cli
