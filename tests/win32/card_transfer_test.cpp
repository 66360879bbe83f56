// The clipboard and dropped files, the Windows way.
#include "app/win32/card_transfer.h"

#include <gtest/gtest.h>
#include <shlobj.h>

#include <cstring>
#include <string>

namespace {

using app::ClipboardPicture;

std::vector<std::uint8_t> ClipboardBytes(UINT format) {
  std::vector<std::uint8_t> bytes;
  if (!OpenClipboard(nullptr)) return bytes;
  if (HANDLE data = GetClipboardData(format)) {
    if (const auto* p = static_cast<const std::uint8_t*>(GlobalLock(data))) {
      bytes.assign(p, p + GlobalSize(data));
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return bytes;
}

// An HDROP as the shell hands one over: a DROPFILES header, then the wide
// paths, each NUL-ended, and a closing NUL.
HDROP MakeDrop(const std::vector<std::wstring>& paths) {
  std::wstring list;
  for (const std::wstring& path : paths) list += path + L'\0';
  list += L'\0';
  const std::size_t size = sizeof(DROPFILES) + list.size() * sizeof(wchar_t);
  HGLOBAL block = GlobalAlloc(GHND, size);
  auto* header = static_cast<DROPFILES*>(GlobalLock(block));
  header->pFiles = sizeof(DROPFILES);
  header->fWide = TRUE;
  std::memcpy(reinterpret_cast<char*>(header) + sizeof(DROPFILES), list.data(), list.size() * sizeof(wchar_t));
  GlobalUnlock(block);
  return static_cast<HDROP>(block);
}

TEST(Clipboard, CardGoesOnAsDibAndPng) {
  ClipboardPicture picture;
  // A 14-byte file header, then the body CF_DIB carries.
  picture.bmp_file = {'B', 'M', 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 40, 0, 0, 0, 7, 7, 7};
  picture.png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 42};
  ASSERT_TRUE(app::win32::PutPictureOnClipboard(nullptr, picture));
  const auto dib = ClipboardBytes(CF_DIB);
  ASSERT_GE(dib.size(), picture.bmp_file.size() - 14);
  EXPECT_TRUE(std::equal(picture.bmp_file.begin() + 14, picture.bmp_file.end(), dib.begin()));
  const auto png = ClipboardBytes(app::win32::PngClipboardFormat());
  ASSERT_GE(png.size(), picture.png.size());
  EXPECT_TRUE(std::equal(picture.png.begin(), picture.png.end(), png.begin()));
  // Nothing of a picture without both forms; what was there stays.
  EXPECT_FALSE(app::win32::PutPictureOnClipboard(nullptr, ClipboardPicture{picture.png, {}}));
  EXPECT_FALSE(app::win32::PutPictureOnClipboard(nullptr, ClipboardPicture{{}, picture.bmp_file}));
  EXPECT_FALSE(ClipboardBytes(app::win32::PngClipboardFormat()).empty());
}

TEST(DroppedFiles, EveryFileInOrder) {
  HDROP drop = MakeDrop({L"C:\\QQshow\\02.jpg", L"D:\\\x540D\x7247.png", L"C:\\\xD83D\xDE00.jpg"});
  const std::vector<app::DroppedItem> items = app::win32::DroppedFiles(drop);
  GlobalFree(drop);
  ASSERT_EQ(items.size(), 3u);
  for (const app::DroppedItem& item : items) EXPECT_TRUE(item.local_file);
  EXPECT_EQ(items[0].path.native(), L"C:\\QQshow\\02.jpg");
  EXPECT_EQ(items[1].path.native(), L"D:\\\x540D\x7247.png");
  EXPECT_EQ(items[2].path.native(), L"C:\\\xD83D\xDE00.jpg");  // outside GBK, kept as the shell spells it
}

}  // namespace
