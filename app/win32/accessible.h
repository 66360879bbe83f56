#pragma once
// What a screen reader is told about a control beyond what the system knows:
// its name, and for the canvas a role and a description. The control answers
// WM_GETOBJECT with an object that asks the system's own object for
// everything else (state, place, value, navigation), so the control stays the
// system's to describe except where it cannot know better.
#include <windows.h>

#include <memory>
#include <optional>
#include <string>

namespace app::win32 {

struct AccessibleTexts {
  std::wstring name;
  std::wstring description;  // empty: the system's
  std::optional<long> role;  // none: the system's
};

class AccessibleControl {
 public:
  explicit AccessibleControl(AccessibleTexts texts = {});
  AccessibleControl(const AccessibleControl&) = delete;
  AccessibleControl& operator=(const AccessibleControl&) = delete;

  void SetDescription(std::wstring description);
  const AccessibleTexts& Texts() const { return *texts_; }
  // The answer to WM_GETOBJECT for `hwnd`: an object for its client area
  // (OBJID_CLIENT), nothing otherwise (then the default answers).
  std::optional<LRESULT> Answer(HWND hwnd, WPARAM wparam, LPARAM lparam) const;

 private:
  // Shared with the objects handed out, which a screen reader may hold
  // after the window is gone.
  std::shared_ptr<AccessibleTexts> texts_;
};

}  // namespace app::win32
