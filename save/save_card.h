#pragma once
// Saving the card shown as the next free IMG<n>.jpg in a folder.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <system_error>

#include "canvas/card_canvas.h"
#include "platform/files.h"

namespace save {

// Which step stopped a save.
enum class SaveFailure {
  None,
  SnapshotEmpty,        // no snapshot could be taken; nothing was written
  CardFileNotReserved,  // no free IMG<n>.jpg name could be created
  CardNotEncoded,       // the snapshot could not be converted to a JPEG
  CardFileNotWritten,   // the reserved IMG<n>.jpg could not be written whole
};

// What a save did: the card file written, or the step that failed, the path
// it failed on and the system's reason (none for the steps that are not a
// file operation), or the encoder's. Each front end words it for its user.
struct SaveOutcome {
  SaveFailure failure = SaveFailure::None;
  platform::Path path;  // the card file written, or the path the failed step was on
  std::error_code error;
  std::string reason;  // why the card could not be encoded (CardNotEncoded)

  bool Saved() const { return failure == SaveFailure::None; }
};

// Snapshot -> temp_folder/temp, and the snapshot -> next free
// card_folder/IMG<n>.jpg. The card file is converted from the snapshot this
// save took, never from temp read back, so a save running beside it in the
// same folder cannot change it, and a temp that cannot be written stops
// nothing.
SaveOutcome SaveCard(const canvas::CardCanvas& canvas, const platform::Path& card_folder,
                     const platform::Path& temp_folder);

// The steps after the snapshot: SaveCard is TakeSnapshot(canvas, 0, 0) handed
// to this. `snapshot` is the bytes of a BMP file, or empty.
SaveOutcome SaveSnapshot(std::span<const std::uint8_t> snapshot, const platform::Path& card_folder,
                         const platform::Path& temp_folder);

// folder + separator + name, the way every saved file is named: a folder ""
// means the root.
platform::Path InFolder(const platform::Path& folder, std::string_view name);

}  // namespace save
