#include "tools/batch_rows.h"

#include <algorithm>
#include <filesystem>
#include <map>

#include "platform/files.h"
#include "tools/cli_common.h"

namespace cli {
namespace {

// A path from a table as this system names it: "\" separates folders on
// every system, as the tables people make on Windows write it.
std::string WithSystemSeparators(std::string path) {
#ifndef _WIN32
  std::replace(path.begin(), path.end(), '\\', '/');
#endif
  return path;
}

// Whether a file named in the table (separators already the system's)
// stays inside the folder: relative, without "..", and with no link among
// its folders leading out.
std::optional<std::string> OutsideFolder(const std::string& folder, const std::string& file) {
  const std::string refusal = "file " + Quoted(file) + " is outside --dir; name a file inside it";
  const bool drive = file.size() > 1 && file[1] == ':';
  if (file.front() == '/' || file.front() == '\\' || drive) return refusal;
  std::size_t start = 0;
  for (std::size_t end = 0; end <= file.size(); ++end) {
    if (end < file.size() && file[end] != '/' && file[end] != '\\') continue;
    if (file.compare(start, end - start, "..") == 0 && end - start == 2) return refusal;
    start = end + 1;
  }
  const std::string parent = FolderOf(file);
  if (parent.empty()) return std::nullopt;
  std::error_code error;
  const platform::Path base = std::filesystem::weakly_canonical(ToPath(folder), error);
  const platform::Path target =
      error ? platform::Path() : std::filesystem::weakly_canonical(ToPath(Resolve(folder, parent)), error);
  if (error) return "cannot tell where " + Quoted(file) + " goes: " + SystemReason(error);
  const auto [mismatch, rest] = std::mismatch(base.begin(), base.end(), target.begin(), target.end());
  if (mismatch != base.end()) return refusal;
  return std::nullopt;
}

}  // namespace

CardRows ReadCardRows(const BatchTable& table, const std::string& table_path, const std::string& directory) {
  const std::string base = table_path == kStandardStream ? std::string() : FolderOf(table_path);
  CardRows rows;
  std::map<std::string, std::size_t> named;  // file -> the row naming it first
  for (const BatchRow& read : table.rows) {
    CardRow row;
    row.number = read.number;
    row.texts = card::InitialTexts();
    row.refusal = read.refusal;
    if (row.refusal) {
      rows.rows.push_back(std::move(row));
      continue;
    }
    const auto field = [&](Column c) -> const std::string* { return table.present[c] ? &read.cells[c] : nullptr; };
    if (auto f = field(kNickname)) row.texts.nickname = *f;
    if (auto f = field(kQq)) row.texts.qq_number = *f;
    if (auto f = field(kSignature)) row.texts.signature = *f;
    if (auto f = field(kImpression)) row.texts.impression = *f;
    // A file named "-" in a table is a file, never standard input.
    if (auto f = field(kAvatar); f && !f->empty()) {
      row.avatar = Resolve(base.empty() && *f == kStandardStream ? "." : base, WithSystemSeparators(*f));
      // "QQshow/01.jpg" beside the table, else the program's own sample.
      std::error_code error;
      if (!base.empty() && !std::filesystem::exists(ToPath(row.avatar), error)) {
        const std::string sample = WithSampleFolder(*f);
        if (sample != *f) row.avatar = sample;
      }
    }
    if (auto f = field(kFile); f && !f->empty()) {
      row.file = WithSystemSeparators(*f);
      row.format = save::CardFormatOfPath(row.file);
      if (auto outside = OutsideFolder(directory, row.file))
        row.refusal = outside;
      else if (!row.format)
        row.refusal = "cannot tell the format of " + Quoted(*f) + ": name it .bmp, .png, .jpg or .jpeg";
      else if (auto [first, fresh] = named.emplace(row.file, row.number); !fresh)
        row.refusal = "file " + Quoted(*f) + " is named by row " + std::to_string(first->second) + " too";
    } else {
      row.format = FileFormat::Jpeg;
    }
    if (auto f = field(kFit); f && !f->empty() && !row.refusal) {
      canvas::PictureFit fit{};
      if (auto refusal = card::ReadFit(*f, fit))
        row.refusal = "fit: " + *refusal;
      else
        row.fit = fit;
    }
    if (auto f = field(kScale); f && !f->empty() && !row.refusal) {
      int scale = 1;
      if (auto refusal = card::ReadScale(*f, scale))
        row.refusal = "scale: " + *refusal;
      else
        row.scale = scale;
    }
    rows.rows.push_back(std::move(row));
  }
  for (const auto& [file, first] : named) rows.named_files.insert(file);
  return rows;
}

}  // namespace cli
