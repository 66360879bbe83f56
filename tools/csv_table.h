#pragma once
// A CSV table by RFC 4180: fields separated by commas, records by line
// breaks, quoted fields holding commas, quotes ("") and line breaks. Read
// with libcsv in its strict mode.
#include <optional>
#include <string>
#include <vector>

#include "platform/files.h"

namespace cli {

struct CsvRecord {
  std::size_t row = 0;  // 1 for the first record (the header), as a spreadsheet counts
  std::vector<std::string> fields;
};

// The records of the table; a UTF-8 byte-order mark at the start is skipped,
// blank lines between records are ignored, and fields keep their spaces. On
// malformed data returns the reason, which names the row.
std::optional<std::string> ReadCsv(const platform::Bytes& bytes, std::vector<CsvRecord>& records);

}  // namespace cli
