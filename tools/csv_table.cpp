#include "tools/csv_table.h"

#include <csv.h>

#include <memory>

namespace cli {
namespace {

struct Collector {
  std::vector<CsvRecord>* records;
  CsvRecord current;
};

void EndOfField(void* data, std::size_t length, void* context) {
  auto* c = static_cast<Collector*>(context);
  c->current.fields.emplace_back(static_cast<const char*>(data), length);
}

void EndOfRecord(int, void* context) {
  auto* c = static_cast<Collector*>(context);
  c->current.row = c->records->size() + 1;
  c->records->push_back(std::move(c->current));
  c->current = CsvRecord{};
}

// RFC 4180 keeps spaces: none is trimmed from an unquoted field.
int NoSpace(unsigned char) { return 0; }

}  // namespace

std::optional<std::string> ReadCsv(const platform::Bytes& bytes, std::vector<CsvRecord>& records) {
  records.clear();
  csv_parser parser;
  if (csv_init(&parser, CSV_STRICT | CSV_STRICT_FINI) != 0) return "out of memory";
  std::unique_ptr<csv_parser, void (*)(csv_parser*)> guard(&parser, &csv_free);
  csv_set_space_func(&parser, &NoSpace);
  Collector collector{&records, {}};
  std::size_t start = 0;
  if (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) start = 3;
  const std::size_t length = bytes.size() - start;
  const auto why = [&] {
    return "row " + std::to_string(records.size() + 1) + ": not valid CSV (" + csv_strerror(csv_error(&parser)) + ")";
  };
  if (csv_parse(&parser, bytes.data() + start, length, &EndOfField, &EndOfRecord, &collector) != length) return why();
  if (csv_fini(&parser, &EndOfField, &EndOfRecord, &collector) != 0) return why();
  return std::nullopt;
}

}  // namespace cli
