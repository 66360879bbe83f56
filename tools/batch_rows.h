#pragma once
// The rows of a batch table as cards to make: each row's texts, avatar, file
// and options, or why it makes no card. Nothing is read or written here but
// the folders the paths name, to tell where they lead.
#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "canvas/picture_fit.h"
#include "card/card_request.h"
#include "tools/batch_table.h"
#include "tools/picture_files.h"

namespace cli {

// One row of the table, as read: texts in UTF-8, paths as written there.
struct CardRow {
  std::size_t number = 0;
  card::CardTexts texts;
  std::string avatar;  // resolved against the table's folder; empty: no avatar
  std::string file;    // relative to --dir; empty: the next free IMG<n>.jpg
  std::optional<FileFormat> format;
  std::optional<canvas::PictureFit> fit;  // empty: as --fit says
  std::optional<int> scale;               // empty: as --scale says
  std::optional<std::string> refusal;     // found before any work
};

struct CardRows {
  std::vector<CardRow> rows;
  std::set<std::string> named_files;  // every file a row names, relative to --dir
};

// `table_path` is the table as given ("-" for standard input): avatar paths
// are relative to its folder. `directory` is --dir, which no file may leave.
CardRows ReadCardRows(const BatchTable& table, const std::string& table_path, const std::string& directory);

}  // namespace cli
