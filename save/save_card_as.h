#pragma once
// Writing the card shown to a path the user chose, as JPEG or PNG: the JPEG
// the same bytes Save writes, the PNG lossless. The file is complete or not
// there at all (written beside it, then renamed over it).
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "canvas/card_canvas.h"
#include "save/save_card.h"

namespace save {

enum class CardFileType { Jpeg, Png };

// The card file's bytes from a snapshot (the bytes of a 24-bit BMP file):
// the JPEG through the converter at Save's settings, or a lossless RGB PNG.
// Nothing when the snapshot is no picture or encoding fails.
std::optional<std::vector<std::uint8_t>> EncodeCardFile(const canvas::PictureBytes& snapshot, CardFileType type);

// Snapshot -> encoded -> written to `path` (GBK) through the platform's
// replace-file operation. The outcome reads like Save's: "保存成功" naming
// the file, or "保存失败" naming what failed and the path.
SaveOutcome SaveSnapshotAs(const canvas::PictureBytes& snapshot, std::string_view path, CardFileType type);
SaveOutcome SaveCardAs(const canvas::CardCanvas& canvas, std::string_view path, CardFileType type);

}  // namespace save
