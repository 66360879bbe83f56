/*
 * Puts a card picture on the Windows clipboard in two forms and reads the paths of files dropped
 * from the shell. PutPictureOnClipboard opens and empties the clipboard, then places the BMP body
 * as CF_DIB and the PNG under the registered format, each copied by Place into its own movable
 * global block. If either step fails, the clipboard is emptied again. DroppedFiles asks the drop
 * for its file count, then for each path in turn.
 */
#include "app/win32/card_transfer.h"

#include <shellapi.h>

#include <cstring>
#include <string>

namespace app::win32 {
namespace {

// The size of the BMP file header that comes before the info header.
constexpr std::size_t kBmpFileHeaderBytes = 14;

// A movable global block holding the bytes, as the clipboard takes them.
HGLOBAL GlobalCopy(const std::uint8_t* bytes, std::size_t size) {
  // SetClipboardData takes memory allocated with GMEM_MOVEABLE.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
  if (!block) return nullptr;
  void* target = GlobalLock(block);
  if (!target) {
    GlobalFree(block);
    return nullptr;
  }
  std::memcpy(target, bytes, size);
  GlobalUnlock(block);
  return block;
}

bool Place(UINT format, const std::uint8_t* bytes, std::size_t size) {
  HGLOBAL block = GlobalCopy(bytes, size);
  if (!block) return false;
  if (SetClipboardData(format, block)) return true;  // the clipboard owns it now
  // A block the clipboard refused is still ours to free.
  GlobalFree(block);
  return false;
}

}  // namespace

// Returns the same id for the same name each time it is called, and 0 on failure.
UINT PngClipboardFormat() { return RegisterClipboardFormatW(L"PNG"); }

bool PutPictureOnClipboard(HWND owner, const ClipboardPicture& picture) {
  // Without a BMP body past its header or without PNG bytes, the clipboard is left untouched.
  if (picture.bmp_file.size() <= kBmpFileHeaderBytes || picture.png.empty()) return false;
  const UINT png_format = PngClipboardFormat();
  if (png_format == 0 || !OpenClipboard(owner)) return false;
  bool placed = EmptyClipboard() != 0;
  // CF_DIB is a BMP file without its file header: the info header, then the rows.
  placed = placed &&
           Place(CF_DIB, picture.bmp_file.data() + kBmpFileHeaderBytes, picture.bmp_file.size() - kBmpFileHeaderBytes);
  placed = placed && Place(png_format, picture.png.data(), picture.png.size());
  if (!placed) EmptyClipboard();  // never half a picture
  // Reached on every path after a successful OpenClipboard.
  CloseClipboard();
  return placed;
}

std::vector<DroppedItem> DroppedFiles(HDROP drop) {
  std::vector<DroppedItem> items;
  // Index 0xFFFFFFFF asks for the number of files, not a path.
  const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
  for (UINT i = 0; i < count; ++i) {
    // The length excludes the terminator, so the buffer gets one more unit; the resize drops the
    // terminator.
    const UINT length = DragQueryFileW(drop, i, nullptr, 0);
    std::wstring path(static_cast<std::size_t>(length) + 1, L'\0');
    path.resize(DragQueryFileW(drop, i, path.data(), length + 1));
    DroppedItem item;
    // An empty path means the query copied nothing, so the item is not marked as a local file.
    item.local_file = !path.empty();
    item.path = std::filesystem::path(std::move(path));
    items.push_back(std::move(item));
  }
  return items;
}

}  // namespace app::win32
