/*
 * Scales for the monitor's dpi: it reads a window's dpi through GetDpiForWindow when user32
 * exports it, scales 96-dpi lengths and rectangles with MulDiv, picks the card's composing scale,
 * and sizes outer windows with AdjustWindowRectExForDpi or else AdjustWindowRectEx. The user32
 * functions are looked up once each and kept in statics.
 */
#include "app/win32/dpi.h"

#include <algorithm>

namespace app::win32 {
namespace {

// Looked up at run time: Windows 10 (1607) has these, older systems and
// some import libraries do not.
template <typename Function>
Function User32Function(const char* name) {
  HMODULE user32 = GetModuleHandleW(L"user32.dll");
  if (!user32) return nullptr;
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(user32, name)));
}

}  // namespace

int WindowDpi(HWND hwnd) {
  using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
  static const auto get_dpi = User32Function<GetDpiForWindowFn>("GetDpiForWindow");
  const UINT dpi = get_dpi && hwnd ? get_dpi(hwnd) : 0;
  // A missing function, a null window or a zero answer all give 96.
  return dpi > 0 ? static_cast<int>(dpi) : kBaseDpi;
}

// MulDiv rounds to the nearest pixel: Scaled(10, 120) is 12.5, rounded to 13.
int Scaled(int value, int dpi) { return MulDiv(value, dpi, kBaseDpi); }

Rect ScaledRect(const Rect& r, int dpi) {
  const int x = Scaled(r.x, dpi), y = Scaled(r.y, dpi);
  // At 120 dpi, x = 1 and width 1 give x = 1 and right = 3, so width 2. A neighbour starting at 2
  // also begins at 3, leaving no gap.
  return Rect{x, y, Scaled(r.x + r.width, dpi) - x, Scaled(r.y + r.height, dpi) - y};
}

// The ratio is rounded up: 96 gives 1, 120 and 192 give 2, 288 gives 3, and 384 is clamped to 3.
int CardScaleForDpi(int dpi) { return std::clamp((dpi + kBaseDpi - 1) / kBaseDpi, 1, 3); }

SIZE OuterSizeForClient(int client_width, int client_height, DWORD style, int dpi) {
  using AdjustForDpiFn = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
  static const auto adjust_for_dpi = User32Function<AdjustForDpiFn>("AdjustWindowRectExForDpi");
  RECT r{0, 0, client_width, client_height};
  // The dpi-free call is used when the function is missing or fails; both calls assume no menu and
  // no extended style.
  if (!adjust_for_dpi || !adjust_for_dpi(&r, style, FALSE, 0, static_cast<UINT>(dpi)))
    AdjustWindowRectEx(&r, style, FALSE, 0);
  return SIZE{r.right - r.left, r.bottom - r.top};
}

}  // namespace app::win32
