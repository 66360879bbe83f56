#include "save/save_card.h"

#include <cstdint>
#include <limits>
#include <string>

#include "canvas/take_snapshot.h"
#include "save/convert_to_jpeg.h"

namespace save {
namespace {

constexpr JpegSettings kCardJpeg{.grayscale = false, .quality = 75, .optimize_coding = true, .smoothing = 0};

std::string CardFileName(std::int32_t n) { return "IMG" + std::to_string(n) + ".jpg"; }

SaveOutcome Failed(SaveFailure failure, platform::Path path, std::error_code error = {}) {
  return SaveOutcome{failure, std::move(path), error};
}

}  // namespace

platform::Path InFolder(const platform::Path& folder, std::string_view name) {
  // Names are ASCII, the same in every encoding the system uses.
  platform::Path::string_type path = folder.native();
  path += platform::kPathSeparator;
  path.append(name.begin(), name.end());
  return platform::Path(std::move(path));
}

SaveOutcome SaveSnapshot(std::span<const std::uint8_t> snapshot, const platform::Path& card_folder,
                         const platform::Path& temp_folder) {
  const platform::Path temp_path = InFolder(temp_folder, "temp");
  if (snapshot.empty()) return Failed(SaveFailure::SnapshotEmpty, temp_path);

  // temp is a by-product: the card is encoded from the snapshot in memory, so
  // a temp that cannot be written (read-only, a folder, a full disk) stops
  // nothing, and a write that fails part-way leaves no temp behind.
  platform::WriteWholeFile(temp_path, snapshot);
  // Runs after a failed write too: a temp file the user made read-only is
  // writable again at the next save. Its own outcome decides nothing.
  platform::ResetFileAttributes(temp_path);

  // The card is this save's own snapshot, converted in memory: another save
  // into the same folder may rewrite temp at any moment.
  std::vector<std::uint8_t> jpeg;
  const ConversionResult encoded = EncodeAsJpeg(snapshot, kCardJpeg, jpeg);

  // The name is reserved by creating it exclusively, so no other save, in
  // this process or another, can pick it too; a name that is taken, by a
  // file or a folder, moves on to the next number.
  for (std::int32_t n = 1;; ++n) {
    const platform::Path card_path = InFolder(card_folder, CardFileName(n));
    std::error_code error;
    const platform::CreateResult reserved = platform::CreateNewFile(card_path, &error);
    if (reserved == platform::CreateResult::AlreadyExists && n < std::numeric_limits<std::int32_t>::max()) continue;
    if (reserved != platform::CreateResult::Created) return Failed(SaveFailure::CardFileNotReserved, card_path, error);

    // The reservation is this save's own fresh, empty file, so the JPEG goes
    // straight into it, with no copy beside it to flush to disk and rename;
    // a write that fails part-way is removed below.
    if (encoded != ConversionOk) {
      platform::RemoveFile(card_path);
      return Failed(SaveFailure::CardNotEncoded, card_path);
    }
    if (!platform::WriteWholeFile(card_path, jpeg, &error)) {
      platform::RemoveFile(card_path);
      return Failed(SaveFailure::CardFileNotWritten, card_path, error);
    }
    return SaveOutcome{SaveFailure::None, card_path, {}};
  }
}

SaveOutcome SaveCard(const canvas::CardCanvas& canvas, const platform::Path& card_folder,
                     const platform::Path& temp_folder) {
  return SaveSnapshot(canvas::TakeSnapshot(canvas, 0, 0), card_folder, temp_folder);
}

}  // namespace save
