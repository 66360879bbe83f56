#pragma once
// Writing the card shown to a path the user chose, as JPEG or PNG: the JPEG
// the same bytes Save writes, the PNG lossless. The file is complete or not
// there at all (written beside it, then renamed over it).
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "canvas/card_canvas.h"
#include "platform/files.h"
#include "save/save_card.h"

namespace save {

enum class CardFileType { Jpeg, Png };

// The card file's bytes from a snapshot (the bytes of a 24-bit BMP file):
// the JPEG as Save converts it, or a lossless RGB PNG. Nothing when the
// snapshot is no picture or encoding fails.
std::optional<std::vector<std::uint8_t>> EncodeCardFile(std::span<const std::uint8_t> snapshot, CardFileType type);

// Snapshot -> encoded -> written to `path` through the platform's
// replace-file operation. The outcome names the path either way: the card
// file written, or CardNotEncoded / CardFileNotWritten with the system's reason.
SaveOutcome SaveSnapshotAs(std::span<const std::uint8_t> snapshot, const platform::Path& path, CardFileType type);
SaveOutcome SaveCardAs(const canvas::CardCanvas& canvas, const platform::Path& path, CardFileType type);

}  // namespace save
