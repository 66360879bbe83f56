/*
 * Turns the bytes of a table into a BatchTable. ReadBatchTable decodes the bytes to UTF-8 through
 * DecodeTableText, sniffs the separator and splits the text into CSV records. It matches each
 * header field to a Column by comparing its Normalized form with the accepted names in
 * KnownColumns. Each later record becomes a BatchRow whose cells follow the Column order. A
 * problem with the whole table comes back as the returned reason, while a problem with one row is
 * stored as that row's refusal.
 */
#include "tools/batch_table.h"

#include <algorithm>
#include <cctype>

#include "tools/csv_table.h"

namespace cli {
namespace {

// A header name as compared: surrounding spaces (ASCII and the ideographic
// space a Chinese keyboard types) dropped, ASCII letters in lower case.
std::string Normalized(std::string_view name) {
  constexpr std::string_view kIdeographicSpace = "\xE3\x80\x80";
  // Trimming repeats until a pass removes nothing, so mixed runs come off in any order: " ", then
  // the ideographic space, then " " before a name takes two passes.
  for (bool trimmed = true; trimmed;) {
    trimmed = false;
    while (!name.empty() && (name.front() == ' ' || name.front() == '\t')) name.remove_prefix(1), trimmed = true;
    while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.remove_suffix(1), trimmed = true;
    if (name.starts_with(kIdeographicSpace)) name.remove_prefix(kIdeographicSpace.size()), trimmed = true;
    if (name.ends_with(kIdeographicSpace)) name.remove_suffix(kIdeographicSpace.size()), trimmed = true;
  }
  std::string lower;
  // The cast to unsigned char keeps bytes above 0x7F from reaching tolower as negative values,
  // which it does not accept.
  for (char c : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

std::optional<Column> ColumnNamed(std::string_view name) {
  const std::string normalized = Normalized(name);
  const auto& known = KnownColumns();
  // The first column with a matching name wins, and the loop index becomes the Column, so
  // KnownColumns must list the columns in the enum's order.
  for (std::size_t c = 0; c < known.size(); ++c)
    for (const std::string& accepted : known[c].accepted)
      if (normalized == accepted) return static_cast<Column>(c);
  return std::nullopt;
}

// Only wraps the text in quotes; quotes inside the text are not escaped.
std::string Quote(std::string_view text) { return "\"" + std::string(text) + "\""; }

bool AllEmpty(const std::vector<std::string>& fields) {
  return std::all_of(fields.begin(), fields.end(), [](const std::string& f) { return f.empty(); });
}

}  // namespace

// Built once, on the first call. Every accepted name must already be in Normalized form, or no
// header could ever match it.
const std::array<ColumnNames, kColumnCount>& KnownColumns() {
  // Names in lower case, as Normalized gives them.
  static const std::array<ColumnNames, kColumnCount> kKnown = {{
      {"nickname", {"nickname", "昵称"}},
      {"qq", {"qq", "qq号"}},
      {"signature", {"signature", "签名"}},
      {"impression", {"impression", "印象"}},
      {"avatar", {"avatar", "头像", "qq秀"}},
      {"file", {"file", "文件", "文件名"}},
      {"fit", {"fit", "适应"}},
      {"scale", {"scale", "倍数"}},
  }};
  return kKnown;
}

// Gives one entry per column, for example "qq (QQ号)", joined by ", ". A column with no other
// accepted name gets no parentheses.
std::string DescribeKnownColumns() {
  std::string text;
  for (const ColumnNames& column : KnownColumns()) {
    if (!text.empty()) text += ", ";
    text += column.name;
    std::string others;
    for (const std::string& name : column.accepted) {
      if (name == column.name) continue;
      // The Chinese names as people write them: "QQ号", not "qq号".
      std::string shown = name;
      // Only a leading "qq" is shown in upper case.
      if (shown.starts_with("qq")) shown.replace(0, 2, "QQ");
      others += (others.empty() ? "" : ", ") + shown;
    }
    if (!others.empty()) text += " (" + others + ")";
  }
  return text;
}

std::optional<std::string> ReadBatchTable(std::span<const std::uint8_t> bytes, std::optional<TableEncoding> chosen,
                                          BatchTable& out) {
  // Reset first, so a table that is refused still leaves out holding whatever was set before the
  // refusal, such as the encoding.
  out = BatchTable{};
  TableText text;
  if (auto reason = DecodeTableText(bytes, chosen, text)) return reason;
  out.encoding = text.encoding;
  out.guessed = text.guessed;
  out.separator = SniffSeparator(text.utf8);
  std::vector<CsvRecord> records;
  if (auto reason = ReadCsv(text.utf8, out.separator, records)) return reason;
  if (records.empty()) return std::string("no header row");

  const std::vector<std::string>& header = records.front().fields;
  // For each Column, the index of its header field, or -1 when the header has no such column.
  std::array<int, kColumnCount> at;
  at.fill(-1);
  for (std::size_t i = 0; i < header.size(); ++i) {
    const std::optional<Column> column = ColumnNamed(header[i]);
    if (!column) {
      // A spreadsheet may save empty columns beyond the table: no name, nothing to say.
      if (!Normalized(header[i]).empty()) out.ignored.push_back(header[i]);
      continue;
    }
    int& where = at[*column];
    // "Nickname" and "nickname " both normalize to "nickname", so a header holding both is
    // refused, and the message quotes both names as written.
    if (where >= 0)
      return "columns " + Quote(header[static_cast<std::size_t>(where)]) + " and " + Quote(header[i]) +
             " both name the " + KnownColumns()[*column].name + " column";
    where = static_cast<int>(i);
    out.present[*column] = true;
  }
  if (std::none_of(out.present.begin(), out.present.end(), [](bool p) { return p; }))
    return "no known column in the header; the columns are " + DescribeKnownColumns();

  const std::size_t width = header.size();
  for (std::size_t r = 1; r < records.size(); ++r) {
    const CsvRecord& record = records[r];
    // A record with every field empty is skipped, but the rows after it keep their own record.row
    // numbers.
    if (AllEmpty(record.fields)) continue;
    BatchRow row;
    row.number = record.row;
    // Empty fields beyond the header's are what a spreadsheet leaves of a
    // cell once touched; only fields that hold something count.
    std::size_t fields = record.fields.size();
    while (fields > width && record.fields[fields - 1].empty()) --fields;
    if (fields != width) {
      row.refusal = std::to_string(fields) + " fields where the header has " + std::to_string(width);
    } else {
      // The cells of columns the header lacks stay empty.
      for (std::size_t c = 0; c < kColumnCount; ++c)
        if (at[c] >= 0) row.cells[c] = record.fields[static_cast<std::size_t>(at[c])];
    }
    out.rows.push_back(std::move(row));
  }
  return std::nullopt;
}

}  // namespace cli
