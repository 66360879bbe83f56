/*
 * Reads CSV text into numbered records with libcsv. ReadCsv sets up a strict parser that trims no
 * spaces and uses the given separator; libcsv calls EndOfField for each field and EndOfRecord at
 * each record's end, and through the Collector these build CsvRecord values in the caller's
 * vector. SniffSeparator is meant to run first, choosing that separator from the header line.
 */
#include "tools/csv_table.h"

#include <csv.h>

#include <array>
#include <memory>

namespace cli {
namespace {

// Passed to the callbacks as their context: records is the caller's output, current the record
// being filled.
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
  // row is the record's place among the records, not a line number, so quoted line breaks and
  // skipped blank lines do not shift it.
  c->current.row = c->records->size() + 1;
  c->records->push_back(std::move(c->current));
  // Reset after the move so the next record starts from a known empty state.
  c->current = CsvRecord{};
}

// RFC 4180 keeps spaces: none is trimmed from an unquoted field (a tab
// separator included, which libcsv would otherwise take for a space).
int NoSpace(unsigned char) { return 0; }

}  // namespace

char SniffSeparator(std::string_view text) {
  // In order of preference on a tie.
  constexpr std::array<char, 3> kSeparators = {',', '\t', ';'};
  std::array<std::size_t, kSeparators.size()> counts{};
  bool quoted = false;
  for (char c : text) {
    // A doubled quote flips the state twice, so quoting stays correct across "".
    if (c == '"') quoted = !quoted;  // "" inside quotes flips twice
    if (quoted) continue;
    // Only the header line counts: counting stops at its first line break outside quotes.
    if (c == '\n' || c == '\r') break;
    for (std::size_t i = 0; i < kSeparators.size(); ++i) counts[i] += c == kSeparators[i];
  }
  std::size_t best = 0;
  // Only a strictly greater count replaces the best, so a tie keeps the earlier one: "a;b,c"
  // counts 1, 0, 1 and gives ','.
  for (std::size_t i = 1; i < kSeparators.size(); ++i)
    if (counts[i] > counts[best]) best = i;
  return kSeparators[best];
}

std::optional<std::string> ReadCsv(std::string_view text, char separator, std::vector<CsvRecord>& records) {
  records.clear();
  csv_parser parser;
  if (csv_init(&parser, CSV_STRICT | CSV_STRICT_FINI) != 0) return "out of memory";
  // From here on the parser is freed on every return.
  std::unique_ptr<csv_parser, void (*)(csv_parser*)> guard(&parser, &csv_free);
  csv_set_space_func(&parser, &NoSpace);
  csv_set_delim(&parser, static_cast<unsigned char>(separator));
  Collector collector{&records, {}};
  const auto why = [&] {
    // The row named is the record being read when parsing failed, one past those already
    // collected.
    return "row " + std::to_string(records.size() + 1) + ": not valid CSV (" + csv_strerror(csv_error(&parser)) + ")";
  };
  // Parsing must take the whole text; a shorter count means libcsv stopped at an error.
  if (csv_parse(&parser, text.data(), text.size(), &EndOfField, &EndOfRecord, &collector) != text.size()) return why();
  // csv_fini ends a last record that has no line break after it; in strict mode an unclosed quote
  // fails here.
  if (csv_fini(&parser, &EndOfField, &EndOfRecord, &collector) != 0) return why();
  return std::nullopt;
}

}  // namespace cli
