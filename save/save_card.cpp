#include "save/save_card.h"

#include <cstdint>
#include <string>

#include "canvas/take_snapshot.h"
#include "save/card_file.h"

namespace save {
namespace {

SaveOutcome Failed(SaveFailure failure, platform::Path path, std::error_code error = {}, std::string reason = {}) {
  return SaveOutcome{failure, std::move(path), error, std::move(reason)};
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
  canvas::ErrorOr<std::vector<std::uint8_t>> jpeg = EncodeCardFile(snapshot, CardFormat::Jpeg);

  // The name is reserved by creating it exclusively, so no other save, in
  // this process or another, can pick it too.
  platform::Path card_path;
  std::error_code error;
  const NumberedCard reserved = CreateNumberedCard(1, [&](const std::string& name) {
    card_path = InFolder(card_folder, name);
    return platform::CreateNewFile(card_path, &error);
  });
  if (reserved.created != platform::CreateResult::Created)
    return Failed(SaveFailure::CardFileNotReserved, card_path, error);

  // The reservation is this save's own fresh, empty file, so the JPEG goes
  // straight into it, with no copy beside it to flush to disk and rename;
  // a write that fails part-way is removed below.
  if (!jpeg) {
    platform::RemoveFile(card_path);
    return Failed(SaveFailure::CardNotEncoded, card_path, {}, jpeg.Reason());
  }
  if (!platform::WriteWholeFile(card_path, *jpeg, &error)) {
    platform::RemoveFile(card_path);
    return Failed(SaveFailure::CardFileNotWritten, card_path, error);
  }
  return SaveOutcome{SaveFailure::None, card_path, {}, {}};
}

SaveOutcome SaveCard(const canvas::CardCanvas& canvas, const platform::Path& card_folder,
                     const platform::Path& temp_folder) {
  return SaveSnapshot(canvas::TakeSnapshot(canvas, 0, 0), card_folder, temp_folder);
}

}  // namespace save
