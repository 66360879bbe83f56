/*
 * Encodes a card snapshot in the chosen format, then writes it over `path` with the platform's
 * replace-file operation. Every outcome names that path, and carries either the encoder's reason
 * or the system's error.
 */
#include "save/save_card_as.h"

#include "canvas/take_snapshot.h"

namespace save {

SaveOutcome SaveSnapshotAs(std::span<const std::uint8_t> snapshot, const platform::Path& path, CardFormat format) {
  const canvas::ErrorOr<std::vector<std::uint8_t>> bytes = EncodeCardFile(snapshot, format);
  if (!bytes) return SaveOutcome{SaveFailure::CardNotEncoded, path, {}, bytes.Reason()};
  std::error_code error;
  if (!platform::ReplaceFile(path, *bytes, &error))
    return SaveOutcome{SaveFailure::CardFileNotWritten, path, error, {}};
  return SaveOutcome{SaveFailure::None, path, {}, {}};
}

SaveOutcome SaveCardAs(const canvas::CardCanvas& canvas, const platform::Path& path, CardFormat format) {
  return SaveSnapshotAs(canvas::TakeSnapshot(canvas, 0, 0), path, format);
}

}  // namespace save
