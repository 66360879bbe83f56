// window_probe.exe: reports on the running showcard window what a user's
// tools see, one fact a line in UTF-8, for scripts/test-windows:
//   dpi N                     the window's dpi
//   client W H                its client area
//   canvas X Y W H            the canvas view's rectangle on the screen
//   name CONTROL TEXT         the accessible name of each control
//   role CONTROL N            its accessible role
//   description CONTROL TEXT  its accessible description (the canvas)
// Exits 1 when there is no such window.
#include <windows.h>

#include <oleacc.h>

#include <string>

namespace {

void Print(const std::string& line) {
  const std::string text = line + "\n";
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

std::string Utf8(const wchar_t* text) {
  if (!text || !*text) return {};
  const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), size, nullptr, nullptr);
  out.resize(static_cast<std::size_t>(size - 1));
  return out;
}

std::wstring ClassOf(HWND hwnd) {
  wchar_t name[64] = {};
  GetClassNameW(hwnd, name, 64);
  return name;
}

// The accessible object a screen reader gets for the control's client area.
void ReportAccessible(const std::string& control, HWND hwnd) {
  IAccessible* object = nullptr;
  const HRESULT found = AccessibleObjectFromWindow(hwnd, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                                   reinterpret_cast<void**>(&object));
  if (FAILED(found) || !object) {
    char code[16];
    wsprintfA(code, "%08lx", static_cast<unsigned long>(found));
    Print("noaccessible " + control + " " + code);
    return;
  }
  VARIANT self;
  VariantInit(&self);
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;
  BSTR text = nullptr;
  if (SUCCEEDED(object->get_accName(self, &text))) Print("name " + control + " " + Utf8(text));
  SysFreeString(text);
  text = nullptr;
  VARIANT role;
  VariantInit(&role);
  if (SUCCEEDED(object->get_accRole(self, &role)) && role.vt == VT_I4)
    Print("role " + control + " " + std::to_string(role.lVal));
  if (SUCCEEDED(object->get_accDescription(self, &text)) && text) Print("description " + control + " " + Utf8(text));
  SysFreeString(text);
  object->Release();
}

}  // namespace

int main() {
  // Aware of the dpi, so that the window's sizes are read unscaled.
  SetProcessDPIAware();
  const HWND window = FindWindowW(L"ShowcardMainWindow", nullptr);
  if (!window) {
    Print("no window");
    return 1;
  }
  using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
  const auto get_dpi = reinterpret_cast<GetDpiForWindowFn>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
  Print("dpi " + std::to_string(get_dpi ? get_dpi(window) : 0));
  RECT client{};
  GetClientRect(window, &client);
  Print("client " + std::to_string(client.right) + " " + std::to_string(client.bottom));

  CoInitialize(nullptr);
  int edits = 0, buttons = 0;
  for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    const std::wstring cls = ClassOf(child);
    std::string control;
    if (cls == L"ShowcardCanvas") {
      RECT r{};
      GetWindowRect(child, &r);
      Print("canvas " + std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.right - r.left) +
            " " + std::to_string(r.bottom - r.top));
      control = "canvas";
    } else if (_wcsicmp(cls.c_str(), L"Edit") == 0) {
      control = "edit" + std::to_string(++edits);
    } else if (_wcsicmp(cls.c_str(), L"Button") == 0) {
      control = "button" + std::to_string(++buttons);
    } else {
      continue;
    }
    ReportAccessible(control, child);
  }
  CoUninitialize();
  return 0;
}
