#pragma once
// What the edit boxes let in (app/box_text.h), for controls that hold UTF-16:
// the rules decide on the box's text around its selection, the answer comes
// back as UTF-16.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "app/window_layout.h"

namespace app::win32 {

// How many UTF-16 units from the start of `text` hold whole characters whose
// GBK form takes at most `max_bytes`. A surrogate pair is never split.
std::size_t FittingUnits(std::wstring_view text, std::size_t max_bytes);

// What of `inserted` goes in place of the selection [selection_start,
// selection_end) of `current` in `box` (FitUtf16Insertion): the characters
// the box takes, before the first line break, cut to what fits. Nothing when
// none of it goes in and the box is to stay as it is.
std::optional<std::wstring> FittingInsertion(const BoxRules& box, std::wstring_view current,
                                             std::size_t selection_start, std::size_t selection_end,
                                             std::wstring_view inserted);

// What a paste of `clipboard_text` (empty: the clipboard holds no text) puts
// there (PastedText); nothing when the paste is to change nothing.
std::optional<std::wstring> PastedInsertion(const BoxRules& box, std::wstring_view current, std::size_t selection_start,
                                            std::size_t selection_end, std::wstring_view clipboard_text);

// Whether all of `inserted` may replace the selection.
bool InsertionFits(const BoxRules& box, std::wstring_view current, std::size_t selection_start,
                   std::size_t selection_end, std::wstring_view inserted);

}  // namespace app::win32
