#include <windows.h>

#include <gtest/gtest.h>
#include <oleacc.h>

#include <cstring>
#include <optional>
#include <string>
#include <utility>

#include "app/win32/byte_limit.h"
#include "app/win32/canvas_view.h"
#include "app/win32/card_transfer.h"
#include "app/win32/dpi.h"
#include "app/win32/main_window.h"
#include "app/win32/win32_toolkit.h"
#include "app/window_keys.h"
#include "app/window_layout.h"
#include "canvas/area_scaler.h"
#include "canvas/card_canvas.h"
#include "canvas/font_face.h"
#include "card/card_background.h"

namespace {

using app::win32::FittingUnits;
using app::win32::InsertionFits;
using app::win32::PastedInsertion;

// The window's key codes are the system's virtual key codes.
TEST(HandlerKeyCode, KeypadKeysGiveTheMainKeyboardCodes) {
  struct Case {
    int key;
    int expected;
  };
  const Case cases[] = {
      {VK_NUMPAD0, '0'},           {VK_NUMPAD5, '5'},     {VK_NUMPAD9, '9'},    {VK_SUBTRACT, VK_OEM_MINUS},
      {VK_DECIMAL, VK_OEM_PERIOD}, {VK_DIVIDE, VK_OEM_2}, {VK_RETURN, 13},      {'A', 'A'},
      {VK_MULTIPLY, VK_MULTIPLY},  {VK_ADD, VK_ADD},      {VK_SHIFT, VK_SHIFT}, {VK_F1, VK_F1},
  };
  for (const Case& c : cases) EXPECT_EQ(app::HandlerKeyCode(c.key), c.expected) << c.key;
  EXPECT_EQ(app::kKeyTab, VK_TAB);
  EXPECT_EQ(app::kKeyEscape, VK_ESCAPE);
  EXPECT_EQ(app::kKeyLeft, VK_LEFT);
  EXPECT_EQ(app::kKeyDown, VK_DOWN);
  EXPECT_EQ(app::kKeyContextMenu, VK_APPS);
  EXPECT_EQ(app::kKeyF1, VK_F1);
}

TEST(ByteLimit, CountsGbkBytesOfWholeCharacters) {
  struct Case {
    const wchar_t* text;
    std::size_t max_bytes;
    std::size_t units;
  };
  const Case cases[] = {
      {L"abc", 2, 2},
      {L"\x79BE\x6728", 3, 1},  // 禾木: the second character needs 2 more bytes
      {L"\x79BE\x6728", 4, 2},
      {L"a\x79BE", 2, 1},  // no half characters
      {L"\xD83D\xDE00"
       L"b",
       1, 2},  // an emoji becomes one "?" and is never split
      {L"", 5, 0},
      {L"\x20AC"
       L"\x79BE",
       1, 1},  // the euro sign is the one byte 0x80
      {L"\x20AC"
       L"\x79BE",
       2, 1},
      {L"\x20AC"
       L"\x79BE",
       3, 2},
      {L"\x79BE\x20AC", 3, 2},
  };
  for (const Case& c : cases) EXPECT_EQ(FittingUnits(c.text, c.max_bytes), c.units) << c.max_bytes;
}

const app::BoxRules& RulesOf(app::Box box) { return app::kBoxes[static_cast<std::size_t>(box)]; }

TEST(ByteLimit, InsertionReplacesTheSelection) {
  const app::BoxRules& nickname = RulesOf(app::Box::Nickname);
  // Six Chinese characters fill the 12 bytes of the nickname box.
  const std::wstring full = L"\x4E00\x4E01\x4E02\x4E03\x4E04\x4E05";
  EXPECT_FALSE(InsertionFits(nickname, full, 6, 6, L"a"));
  EXPECT_TRUE(InsertionFits(nickname, full, 5, 6, L"\x4E00"));  // over a selected character
  EXPECT_FALSE(InsertionFits(nickname, full, 5, 6, L"ab\x4E00"));
  EXPECT_TRUE(InsertionFits(nickname, L"KW-T", 4, 4, L"12345678"));
  EXPECT_FALSE(InsertionFits(nickname, L"KW-T", 4, 4, L"123456789"));
  EXPECT_TRUE(InsertionFits(nickname, L"KW-T", 0, 4, L"123456789012"));  // the selection goes
  EXPECT_FALSE(InsertionFits(nickname, L"KW-T", 4, 4, L"\x00EB"));       // ë has no GBK form
  EXPECT_TRUE(InsertionFits(RulesOf(app::Box::AvatarPath), L"C:\\", 3, 3, L"\x00EB"));
}

TEST(ByteLimit, APasteKeepsWhatTheBoxTakes) {
  const app::BoxRules& nickname = RulesOf(app::Box::Nickname);
  const app::BoxRules& signature = RulesOf(app::Box::Signature);
  struct Case {
    const app::BoxRules& box;
    const wchar_t* current;
    std::size_t start, end;
    const wchar_t* pasted;
    std::optional<std::wstring> expected;
  };
  const Case cases[] = {
      {signature, L"", 0, 0, L"abc\r\ndef", L"abc"},
      {signature, L"x", 1, 1, L"abc\ndef", L"abc"},
      {nickname, L"KW-T", 4, 4, L"\x79BE\x6728\x5C0F\x7AD9\x4F60\x597D", L"\x79BE\x6728\x5C0F\x7AD9"},
      {nickname, L"abcdefghij", 10, 10, L"\x20AC\x4E2D", L"\x20AC"},
      // Characters without a GBK form are left out, the rest stays.
      {nickname, L"KW-T", 0, 4, L"Zo\x00EB \xD83D\xDE00!", L"Zo !"},
      // None of it goes in: the box, its selection included, stays as it is.
      {nickname, L"abcdefghijkl", 11, 12, L"\x4E2D", std::nullopt},
      {signature, L"abc", 0, 3, L"\r\nabc", std::nullopt},
      {nickname, L"abc", 0, 3, L"\x00EB\xD83D\xDE00", std::nullopt},
      // No text on the clipboard (a picture): the selection stays.
      {signature, L"abc", 0, 3, L"", std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PastedInsertion(c.box, c.current, c.start, c.end, c.pasted), c.expected) << c.current << " " << c.pasted;
}

void PutTextOnClipboard(const std::wstring& text) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
  std::memcpy(GlobalLock(block), text.c_str(), (text.size() + 1) * sizeof(wchar_t));
  GlobalUnlock(block);
  SetClipboardData(CF_UNICODETEXT, block);
  CloseClipboard();
}

std::wstring BoxText(HWND box) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(box)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(box, text.data(), static_cast<int>(text.size()))));
  return text;
}

std::pair<DWORD, DWORD> Selection(HWND box) {
  DWORD start = 0, end = 0;
  SendMessageW(box, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  return {start, end};
}

// The window with the system's own controls, as the program makes it.
class Win32Window : public ::testing::Test {
 protected:
  canvas::FontFace font_ = canvas::OpenUiFont();
  canvas::CardCanvas canvas_{font_, card::CardBackgroundBytes(), 96};
  app::win32::MainWindow window_{canvas_};
  HWND Box(app::Box box) const { return window_.BoxHandle(box); }
};

// Typed or pasted, the boxes of card text take only characters that have a
// GBK form, and keep the rest of a paste; the path box takes any.
TEST_F(Win32Window, OnlyCharactersWithAGbkFormGoIn) {
  for (const app::Box box : {app::Box::Nickname, app::Box::QqNumber, app::Box::Signature, app::Box::Impression}) {
    const HWND hwnd = Box(box);
    SetWindowTextW(hwnd, L"12");
    SendMessageW(hwnd, EM_SETSEL, 2, 2);
    for (const wchar_t c : {L'\x00EB', L'\xD83D', L'\xDE00'}) SendMessageW(hwnd, WM_CHAR, c, 1);  // ë, 😀
    EXPECT_EQ(BoxText(hwnd), L"12") << static_cast<int>(box);
    PutTextOnClipboard(
        L"3\x00EB"
        L"4\xD83D\xDE00"
        L"5");
    SendMessageW(hwnd, WM_PASTE, 0, 0);
    EXPECT_EQ(BoxText(hwnd), L"12345") << static_cast<int>(box);
  }
  const HWND path = Box(app::Box::AvatarPath);
  SetWindowTextW(path, L"C:\\zo");
  SendMessageW(path, EM_SETSEL, 5, 5);
  SendMessageW(path, WM_CHAR, L'\x00EB', 1);
  EXPECT_EQ(BoxText(path), L"C:\\zo\x00EB");
}

// The card copied as a picture leaves no text on the clipboard: a paste then
// changes nothing, the selection included.
TEST_F(Win32Window, APasteWithNoTextChangesNothing) {
  app::ClipboardPicture picture;
  picture.bmp_file = {'B', 'M', 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 40, 0, 0, 0, 7, 7, 7};
  picture.png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 42};
  ASSERT_TRUE(app::win32::PutPictureOnClipboard(nullptr, picture));
  ASSERT_FALSE(IsClipboardFormatAvailable(CF_UNICODETEXT));
  for (const app::BoxRules& entry : app::kBoxes) {
    const HWND hwnd = Box(entry.box);
    SetWindowTextW(hwnd, L"123");
    SendMessageW(hwnd, EM_SETSEL, 1, 3);
    SendMessageW(hwnd, WM_PASTE, 0, 0);
    EXPECT_EQ(BoxText(hwnd), L"123") << static_cast<int>(entry.box);
    EXPECT_EQ(Selection(hwnd), std::make_pair(DWORD{1}, DWORD{3})) << static_cast<int>(entry.box);
  }
}

// Each box has a one-pixel frame around its client area: plain black, then
// the theme's colour once the theme is on.
TEST_F(Win32Window, BoxFramesInTheThemeColour) {
  window_.Show();
  for (const bool themed : {false, true}) {
    window_.SetThemedFrames(themed);
    const COLORREF frame = themed ? RGB(0xC6, 0xC5, 0xD7) : GetSysColor(COLOR_WINDOWFRAME);
    for (const app::BoxRules& entry : app::kBoxes) {
      const HWND hwnd = Box(entry.box);
      RedrawWindow(hwnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
      RECT client{};
      GetClientRect(hwnd, &client);
      EXPECT_EQ(client.right, entry.rect.width - 2);
      EXPECT_EQ(client.bottom, entry.rect.height - 2);
      HDC dc = GetWindowDC(hwnd);
      const int w = entry.rect.width, h = entry.rect.height;
      const POINT on_frame[] = {{0, 0}, {w / 2, 0}, {0, h / 2}, {w - 1, h / 2}, {w / 2, h - 1}, {w - 1, h - 1}};
      for (const POINT p : on_frame)
        EXPECT_EQ(GetPixel(dc, p.x, p.y), frame) << static_cast<int>(entry.box) << " " << p.x << "," << p.y;
      EXPECT_EQ(GetPixel(dc, 1, h / 2), RGB(255, 255, 255)) << static_cast<int>(entry.box);
      ReleaseDC(hwnd, dc);
    }
  }
}

TEST(Dpi, CardScaleIsTheRatioRoundedUp) {
  struct Case {
    int dpi;
    int scale;
  };
  const Case cases[] = {{72, 1}, {96, 1}, {97, 2}, {120, 2}, {144, 2}, {192, 2}, {193, 3}, {288, 3}, {384, 3}};
  for (const Case& c : cases) EXPECT_EQ(app::win32::CardScaleForDpi(c.dpi), c.scale) << c.dpi;
}

// Scaled by their edges, controls that touch at 96 dpi touch at any dpi,
// and a rectangle keeps its place to the rounding of one pixel.
TEST(Dpi, RectanglesScaleByTheirEdges) {
  const app::Rect left{3, 5, 35, 7}, right{38, 5, 35, 7};
  for (const int dpi : {96, 120, 144, 168, 192, 288}) {
    const app::Rect a = app::win32::ScaledRect(left, dpi), b = app::win32::ScaledRect(right, dpi);
    EXPECT_EQ(a.x + a.width, b.x) << dpi;
    EXPECT_NEAR(a.width, 35.0 * dpi / 96, 1.0) << dpi;
    EXPECT_NEAR(a.y, 5.0 * dpi / 96, 0.5) << dpi;
  }
  const app::Rect at144 = app::win32::ScaledRect(app::kCanvasRect, 144);
  EXPECT_EQ(at144.x, 12);
  EXPECT_EQ(at144.y, 9);
}

RECT ChildRect(HWND parent, HWND child) {
  RECT r{};
  GetWindowRect(child, &r);
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// A move to a monitor of 144 dpi: the window takes the suggested place, its
// client area, controls, fonts and canvas are 1.5 times larger; and back.
TEST_F(Win32Window, FollowsTheMonitorsDpi) {
  const HWND hwnd = window_.Handle();
  ASSERT_EQ(window_.Dpi(), 96);  // the test program declares no dpi awareness
  for (const int dpi : {144, 192, 96}) {
    RECT suggested{40, 30, 40 + app::win32::Scaled(app::kOuterWidth, dpi),
                   30 + app::win32::Scaled(app::kOuterHeight, dpi)};
    SendMessageW(hwnd, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
    EXPECT_EQ(window_.Dpi(), dpi);
    RECT outer{};
    GetWindowRect(hwnd, &outer);
    EXPECT_EQ(outer.left, suggested.left) << dpi;
    EXPECT_EQ(outer.right - outer.left, suggested.right - suggested.left) << dpi;
    EXPECT_EQ(outer.bottom - outer.top, suggested.bottom - suggested.top) << dpi;
    for (const app::BoxRules& entry : app::kBoxes) {
      const RECT r = ChildRect(hwnd, Box(entry.box));
      const app::Rect want = app::win32::ScaledRect(entry.rect, dpi);
      EXPECT_EQ(r.left, want.x) << dpi;
      EXPECT_EQ(r.top, want.y) << dpi;
      EXPECT_EQ(r.right - r.left, want.width) << dpi;
      EXPECT_EQ(r.bottom - r.top, want.height) << dpi;
      const auto font = reinterpret_cast<HFONT>(SendMessageW(Box(entry.box), WM_GETFONT, 0, 0));
      LOGFONTW logfont{};
      ASSERT_TRUE(GetObjectW(font, sizeof logfont, &logfont));
      EXPECT_EQ(logfont.lfHeight, -MulDiv(9, dpi, 72)) << dpi;  // 9 points
    }
    const RECT save = ChildRect(hwnd, window_.ControlHandle(app::Control::Save));
    EXPECT_EQ(save.right, app::win32::Scaled(app::kSaveButton.rect.x + app::kSaveButton.rect.width, dpi));
    app::win32::CanvasView& view = window_.Canvas();
    const RECT canvas = ChildRect(hwnd, window_.CanvasHandle());
    EXPECT_EQ(canvas.left, app::win32::Scaled(app::kCanvasRect.x, dpi)) << dpi;
    EXPECT_EQ(view.AreaWidth(), app::win32::Scaled(273, dpi)) << dpi;
    EXPECT_EQ(view.AreaHeight(), app::win32::Scaled(159, dpi)) << dpi;
    EXPECT_EQ(canvas.right - canvas.left, view.AreaWidth() + 2 * view.Border()) << dpi;
    EXPECT_EQ(view.Border(), dpi == 96 ? 1 : 2) << dpi;
  }
}

// The drawing area at each dpi: at 96 the canvas itself; at 192 the card
// drawn again at scale 2, pixel for pixel; at 144 that card drawn down; with
// no card to draw again, the 1x card drawn up. (That the result is sharp is
// checked on the running program's screenshot.)
TEST_F(Win32Window, TheCanvasIsDrawnAtTheScaleTheDpiAsks) {
  canvas_.WriteTextAt(20, 40, "showcard");
  app::win32::CanvasView& view = window_.Canvas();
  const std::vector<std::uint8_t> at96 = view.AreaPixels();
  ASSERT_EQ(at96, std::vector<std::uint8_t>(canvas_.Pixels(), canvas_.Pixels() + 273 * 159 * 3));

  int redraws = 0;
  std::vector<std::uint8_t> dense_pixels;
  view.SetRedraw([&](canvas::CardCanvas& dense) {
    ++redraws;
    dense.SetBackgroundPicture(card::CardBackgroundBytes(dense.Scale()));
    dense.WriteTextAt(20, 40, "showcard");
    dense_pixels.assign(dense.Pixels(), dense.Pixels() + dense.Width() * dense.Height() * 3);
    return true;
  });
  window_.SetDpi(192);
  EXPECT_EQ(view.CardScale(), 2);
  EXPECT_EQ(view.AreaPixels(), dense_pixels);
  EXPECT_EQ(redraws, 1);
  view.AreaPixels();
  EXPECT_EQ(redraws, 1);  // drawn again only when the card changes
  canvas_.WriteTextAt(20, 80, "again");
  view.AreaPixels();
  EXPECT_EQ(redraws, 2);

  window_.SetDpi(144);
  const std::vector<std::uint8_t> sharp = view.AreaPixels();
  ASSERT_EQ(sharp.size(), std::size_t{410} * 239 * 3);
  view.SetRedraw([](canvas::CardCanvas&) { return false; });
  const std::vector<std::uint8_t> enlarged = view.AreaPixels();
  ASSERT_EQ(enlarged.size(), sharp.size());
  EXPECT_EQ(sharp, canvas::ScaleImage(dense_pixels, 546, 318, 3, 410, 239));
  const std::vector<std::uint8_t> now(canvas_.Pixels(), canvas_.Pixels() + 273 * 159 * 3);
  EXPECT_EQ(enlarged, canvas::ScaleImage(now, 273, 159, 3, 410, 239));
  EXPECT_NE(sharp, enlarged);
  window_.SetDpi(96);
  EXPECT_EQ(view.CardScale(), 1);
  EXPECT_EQ(view.AreaPixels(), std::vector<std::uint8_t>(canvas_.Pixels(), canvas_.Pixels() + 273 * 159 * 3));
}

struct Accessible {
  std::wstring name, description;
  long role = 0;
};

// What a screen reader gets for the window's client area object.
Accessible AccessibleOf(HWND hwnd) {
  Accessible found;
  IAccessible* object = nullptr;
  if (FAILED(AccessibleObjectFromWindow(hwnd, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                        reinterpret_cast<void**>(&object))) ||
      !object)
    return found;
  VARIANT self;
  VariantInit(&self);
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;
  BSTR text = nullptr;
  if (SUCCEEDED(object->get_accName(self, &text)) && text) found.name = text;
  SysFreeString(text);
  text = nullptr;
  if (SUCCEEDED(object->get_accDescription(self, &text)) && text) found.description = text;
  SysFreeString(text);
  VARIANT role;
  VariantInit(&role);
  if (SUCCEEDED(object->get_accRole(self, &role)) && role.vt == VT_I4) found.role = role.lVal;
  object->Release();
  return found;
}

// Boxes named by their labels, buttons by their captions without the
// mnemonic, the canvas a picture named 名片 that reads out the card shown;
// what the system knows (roles of boxes and buttons) stays the system's.
TEST_F(Win32Window, ControlsHaveAccessibleNames) {
  ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
  struct Case {
    app::Control control;
    const wchar_t* name;
    long role;
  };
  const Case cases[] = {
      {app::Control::Nickname, L"\x6635\x79F0", ROLE_SYSTEM_TEXT},        // 昵称
      {app::Control::QqNumber, L"QQ", ROLE_SYSTEM_TEXT},                  //
      {app::Control::Signature, L"\x7B7E\x540D", ROLE_SYSTEM_TEXT},       // 签名
      {app::Control::Impression, L"\x5370\x8C61", ROLE_SYSTEM_TEXT},      // 印象
      {app::Control::AvatarPath, L"QQ\x79C0", ROLE_SYSTEM_TEXT},          // QQ秀
      {app::Control::Generate, L"\x751F\x6210", ROLE_SYSTEM_PUSHBUTTON},  // 生成
      {app::Control::Save, L"\x4FDD\x5B58", ROLE_SYSTEM_PUSHBUTTON},      // 保存
  };
  for (const Case& c : cases) {
    const Accessible found = AccessibleOf(window_.ControlHandle(c.control));
    EXPECT_EQ(found.name, c.name) << static_cast<int>(c.control);
    EXPECT_EQ(found.role, c.role) << static_cast<int>(c.control);
  }
  window_.Canvas().SetAccessibleDescription(L"KW-T(581264079)");
  Accessible canvas = AccessibleOf(window_.CanvasHandle());
  EXPECT_EQ(canvas.name, L"\x540D\x7247");  // 名片
  EXPECT_EQ(canvas.role, ROLE_SYSTEM_GRAPHIC);
  EXPECT_EQ(canvas.description, L"KW-T(581264079)");
  window_.Canvas().SetAccessibleDescription(L"KW-T(1)");
  EXPECT_EQ(AccessibleOf(window_.CanvasHandle()).description, L"KW-T(1)");
  CoUninitialize();
}

TEST(CanvasView, DibRowsAreBgrAndPaddedToFourBytes) {
  // Two rows of three pixels: 9 bytes each, padded to 12.
  const std::uint8_t rgb[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};
  const std::vector<std::uint8_t> dib = app::win32::DibRowsFromRgb(rgb, 3, 2);
  const std::vector<std::uint8_t> expected = {3,  2,  1,  6,  5,  4,  9,  8,  7,  0, 0, 0,
                                              12, 11, 10, 15, 14, 13, 18, 17, 16, 0, 0, 0};
  EXPECT_EQ(dib, expected);
}

TEST(DialogFilter, DescriptionThenPatternsEachEndedByNul) {
  const std::vector<app::FileType> types = {
      {"\xCD\xBC\xC6\xAC", {"*.jpg", "*.gif", "*.bmp"}},  // 图片
  };
  const std::wstring expected(L"\x56FE\x7247\0*.jpg;*.gif;*.bmp\0\0", 22);
  EXPECT_EQ(app::win32::DialogFilter(types), expected);
}

}  // namespace
