#pragma once
// Writing the card shown to a path the user chose, as JPEG or PNG: the JPEG
// the same bytes Save writes, the PNG lossless. The file is complete or not
// there at all (written beside it, then renamed over it).
#include <cstdint>
#include <span>

#include "canvas/card_canvas.h"
#include "platform/files.h"
#include "save/card_file.h"
#include "save/save_card.h"

namespace save {

// Snapshot -> encoded (EncodeCardFile) -> written to `path` through the
// platform's replace-file operation. The outcome names the path either way:
// the card file written, or CardNotEncoded with the encoder's reason /
// CardFileNotWritten with the system's.
SaveOutcome SaveSnapshotAs(std::span<const std::uint8_t> snapshot, const platform::Path& path, CardFormat format);
SaveOutcome SaveCardAs(const canvas::CardCanvas& canvas, const platform::Path& path, CardFormat format);

}  // namespace save
