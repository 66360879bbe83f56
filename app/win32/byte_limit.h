#pragma once
// What the edit boxes let in (app/box_text.h), for controls that hold UTF-16:
// the GBK form decides, the answer comes back as UTF-16 units.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace app::win32 {

// How many UTF-16 units from the start of `text` hold whole characters whose
// GBK form takes at most `max_bytes`. A surrogate pair is never split.
std::size_t FittingUnits(std::wstring_view text, std::size_t max_bytes);

// What of `inserted` goes in place of the selection [selection_start,
// selection_end) of `current` in a box with the byte limit `limit` (0: none):
// the text before its first line break, cut to what fits. Nothing when none
// of it goes in and the box is to stay as it is.
std::optional<std::wstring> FittingInsertion(std::wstring_view current, std::size_t selection_start,
                                             std::size_t selection_end, std::wstring_view inserted, std::size_t limit);

// Whether all of `inserted` may replace the selection without the GBK text
// growing past `limit`.
bool InsertionFits(std::wstring_view current, std::size_t selection_start, std::size_t selection_end,
                   std::wstring_view inserted, std::size_t limit);

}  // namespace app::win32
