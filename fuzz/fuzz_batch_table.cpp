// Any bytes as a batch table, read by the file's own encoding and by each
// that --encoding may choose: nothing may crash, leak or misbehave; every
// refusal says why, and what was converted to UTF-8 is valid UTF-8.
#include <cstddef>
#include <cstdint>
#include <optional>

#include "tools/batch_table.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  const std::optional<cli::TableEncoding> encodings[] = {std::nullopt, cli::TableEncoding::Utf8,
                                                         cli::TableEncoding::Gbk, cli::TableEncoding::Utf16};
  for (const std::optional<cli::TableEncoding>& chosen : encodings) {
    cli::BatchTable table;
    const std::optional<std::string> failure = cli::ReadBatchTable(bytes, chosen, table);
    if (failure) {
      if (failure->empty() || !table.rows.empty()) __builtin_trap();
      continue;
    }
    if (chosen && table.encoding != *chosen) __builtin_trap();
    // UTF-8 is passed on as it is, for the cells' own check; the others are converted.
    const bool converted = table.encoding != cli::TableEncoding::Utf8;
    std::size_t last = 1;  // the header's
    for (const cli::BatchRow& row : table.rows) {
      if (row.number <= last) __builtin_trap();  // rows in order, under the header
      last = row.number;
      for (const std::string& cell : row.cells)
        if (converted && !cli::IsValidUtf8(cell)) __builtin_trap();
    }
  }
  return 0;
}
