/*
 * Adapts the box rules of app/box_text.h, which take UTF-16 text as char16_t plus a GBK byte
 * count, to Windows wide strings. Each entry point measures the GBK bytes of the text kept around
 * the selection, passes the inserted or pasted text to the shared rule as char16_t, and turns the
 * answer back into std::wstring, keeping nullopt. The reinterpreting casts between wchar_t and
 * char16_t rely on the size check below.
 */
#include "app/win32/byte_limit.h"

#include <algorithm>

#include "app/box_text.h"
#include "app/gbk_text.h"
#include "platform/gbk_windows.h"

namespace app::win32 {
namespace {

// Guarantees that the casts in Utf16 and Wide see units of the same size.
static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows keeps text in UTF-16");

std::u16string_view Utf16(std::wstring_view text) {
  // A view over the same storage, without a copy; it is valid only while `text` is.
  return {reinterpret_cast<const char16_t*>(text.data()), text.size()};
}

std::optional<std::wstring> Wide(const std::optional<std::u16string>& text) {
  if (!text) return std::nullopt;
  return std::wstring(reinterpret_cast<const wchar_t*>(text->data()), text->size());
}

// The GBK bytes of the box's text outside its selection.
std::size_t KeptBytes(std::wstring_view current, std::size_t& selection_start, std::size_t& selection_end) {
  // The selection is clamped to the text and start is kept at or below end. With a 5-unit text,
  // (7, 9) becomes (5, 5), so all five units are kept; a reversed (4, 2) becomes (2, 2).
  selection_end = std::min(selection_end, current.size());
  selection_start = std::min(selection_start, selection_end);
  // Only the text before and after the selection is counted, since the selection is about to be
  // replaced.
  return platform::GbkFromWide(current.substr(0, selection_start)).size() +
         platform::GbkFromWide(current.substr(selection_end)).size();
}

}  // namespace

std::size_t FittingUnits(std::wstring_view text, std::size_t max_bytes) {
  // Converts the whole text to GBK, asks WholeCharacterBytes for a byte length within max_bytes,
  // counts the GBK characters in that prefix, and turns that character count into UTF-16 units of
  // `text` with Utf16Units.
  const std::string gbk = platform::GbkFromWide(text);
  const std::size_t whole = WholeCharacterBytes(gbk, 0, max_bytes);
  return Utf16Units(text, GbkCharacterCount(std::string_view(gbk).substr(0, whole)));
}

std::optional<std::wstring> FittingInsertion(const BoxRules& box, std::wstring_view current,
                                             std::size_t selection_start, std::size_t selection_end,
                                             std::wstring_view inserted) {
  // KeptBytes clamps the selection in place, but only on this function's own copies of the bounds.
  const std::size_t kept = KeptBytes(current, selection_start, selection_end);
  return Wide(FitUtf16Insertion(box, Utf16(inserted), kept));
}

std::optional<std::wstring> PastedInsertion(const BoxRules& box, std::wstring_view current, std::size_t selection_start,
                                            std::size_t selection_end, std::wstring_view clipboard_text) {
  const std::size_t kept = KeptBytes(current, selection_start, selection_end);
  return Wide(PastedText(box, Utf16(clipboard_text), kept));
}

bool InsertionFits(const BoxRules& box, std::wstring_view current, std::size_t selection_start,
                   std::size_t selection_end, std::wstring_view inserted) {
  const std::optional<std::wstring> kept = FittingInsertion(box, current, selection_start, selection_end, inserted);
  // True only when the fitted result is all of `inserted` unchanged; nullopt or any cut gives
  // false.
  return kept && *kept == inserted;
}

}  // namespace app::win32
