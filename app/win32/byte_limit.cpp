#include "app/win32/byte_limit.h"

#include <algorithm>

#include "app/box_text.h"
#include "app/gbk_text.h"
#include "platform/gbk_windows.h"

namespace app::win32 {

std::size_t FittingUnits(std::wstring_view text, std::size_t max_bytes) {
  const std::string gbk = platform::GbkFromWide(text);
  const std::size_t whole = WholeCharacterBytes(gbk, 0, max_bytes);
  return Utf16Units(text, GbkCharacterCount(std::string_view(gbk).substr(0, whole)));
}

std::optional<std::wstring> FittingInsertion(std::wstring_view current, std::size_t selection_start,
                                             std::size_t selection_end, std::wstring_view inserted, std::size_t limit) {
  selection_end = std::min(selection_end, current.size());
  selection_start = std::min(selection_start, selection_end);
  const std::size_t kept_bytes = platform::GbkFromWide(current.substr(0, selection_start)).size() +
                                 platform::GbkFromWide(current.substr(selection_end)).size();
  const KeptInsertion kept = FitInsertion(platform::GbkFromWide(inserted), kept_bytes, limit);
  if (kept.refused) return std::nullopt;
  return std::wstring(inserted.substr(0, Utf16Units(inserted, kept.characters)));
}

bool InsertionFits(std::wstring_view current, std::size_t selection_start, std::size_t selection_end,
                   std::wstring_view inserted, std::size_t limit) {
  const std::optional<std::wstring> kept = FittingInsertion(current, selection_start, selection_end, inserted, limit);
  return kept && *kept == inserted;
}

}  // namespace app::win32
