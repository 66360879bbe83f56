#include "app/win32/main_window.h"

#include <commctrl.h>
#include <oleacc.h>
#include <shellapi.h>

#include <algorithm>
#include <string>

#include "app/accessible_names.h"
#include "app/app_texts.h"
#include "app/box_text.h"
#include "app/win32/byte_limit.h"
#include "app/win32/card_transfer.h"
#include "app/win32/dialog_font.h"
#include "app/win32/dpi.h"
#include "app/win32/key_codes.h"
#include "app/window_keys.h"
#include "platform/gbk_windows.h"

namespace app::win32 {
namespace {

constexpr wchar_t kClassName[] = L"ShowcardMainWindow";
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
constexpr UINT kRunCallMessage = WM_APP + 1;
constexpr int kGenerateId = 100;
constexpr int kSaveId = 101;
constexpr COLORREF kThemeFrameColor = 0xD7C5C6;  // scheme 3's frame colour, #C6C5D7
constexpr int kIconResource = 1;

std::wstring Wide(const std::string& gbk) { return platform::WideFromGbk(gbk); }

std::wstring WindowText(HWND hwnd) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
  return text;
}

HWND Child(HWND parent, const wchar_t* cls, const std::wstring& text, DWORD style, const Rect& r, int id = 0) {
  return CreateWindowExW(0, cls, text.c_str(), WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | style, r.x, r.y, r.width,
                         r.height, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                         reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(parent, GWLP_HINSTANCE)), nullptr);
}

}  // namespace

MainWindow::MainWindow(canvas::CardCanvas& canvas) : canvas_(canvas) {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = &MainWindow::Proc;
  wc.hInstance = instance;
  wc.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(kIconResource));
  wc.hIconSm = wc.hIcon;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);  // the dialog face colour
  wc.lpszClassName = kClassName;
  RegisterClassExW(&wc);

  // Made at 96 dpi, then sized for the dpi of the monitor it is on.
  const SIZE outer = OuterSizeForClient(kClientWidth, kClientHeight, kStyle, kBaseDpi);
  hwnd_ = CreateWindowExW(0, kClassName, Wide(kWindowCaption).c_str(), kStyle, CW_USEDEFAULT, CW_USEDEFAULT, outer.cx,
                          outer.cy, nullptr, nullptr, instance, this);
  dpi_ = WindowDpi(hwnd_);

  font_ = CreateDialogFont(dpi_);
  frame_brush_ = CreateSolidBrush(kThemeFrameColor);
  auto with_font = [this](HWND control) {
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    return control;
  };

  // Win32 stacks the first-created sibling on top: boxes before their labels.
  canvas_view_ = std::make_unique<CanvasView>(canvas_, hwnd_, kCanvasRect.x, kCanvasRect.y);
  canvas_view_->SetContextMenuHandler([this](int x, int y) {
    if (behaviour_) behaviour_->OnCanvasContextMenu(x, y);
  });
  // Files dropped from the shell anywhere on the window, over any control.
  DragAcceptFiles(hwnd_, TRUE);
  generate_ = with_font(Child(hwnd_, L"BUTTON", Wide(*kGenerateButton.text), WS_TABSTOP | BS_PUSHBUTTON | BS_MULTILINE,
                              kGenerateButton.rect, kGenerateId));
  save_ = with_font(Child(hwnd_, L"BUTTON", Wide(*kSaveButton.text), WS_TABSTOP | BS_PUSHBUTTON | BS_MULTILINE,
                          kSaveButton.rect, kSaveId));
  for (const BoxRules& entry : kBoxes) {
    const auto index = static_cast<std::size_t>(entry.box);
    // No WS_BORDER: the box's one-pixel frame is its non-client area, drawn
    // here (HandleBox), as some EDIT controls draw a border of their own
    // inside the client area, where no frame colour reaches it.
    HWND box =
        with_font(Child(hwnd_, L"EDIT", Wide(*entry.initial_text), WS_TABSTOP | ES_AUTOHSCROLL | ES_LEFT, entry.rect));
    SendMessageW(box, EM_SETSEL, 0, 0);  // caret at the start, nothing selected
    SetWindowSubclass(box, &MainWindow::BoxProc, index, reinterpret_cast<DWORD_PTR>(this));
    SetWindowPos(box, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    boxes_[index] = box;
    controls_[static_cast<std::size_t>(ControlOf(entry.box))] = box;
  }
  controls_[static_cast<std::size_t>(Control::Generate)] = generate_;
  controls_[static_cast<std::size_t>(Control::Save)] = save_;
  for (std::size_t i = 0; i < kControlCount; ++i) {
    const auto control = static_cast<Control>(i);
    // Not every system's object knows a push button for one.
    const bool button = control == Control::Generate || control == Control::Save;
    accessible_[i] = std::make_unique<AccessibleControl>(AccessibleTexts{
        Wide(AccessibleName(control)), {}, button ? std::optional<long>(ROLE_SYSTEM_PUSHBUTTON) : std::nullopt});
  }
  for (HWND button : {generate_, save_})
    SetWindowSubclass(button, &MainWindow::ButtonProc,
                      static_cast<UINT_PTR>(button == save_ ? Control::Save : Control::Generate),
                      reinterpret_cast<DWORD_PTR>(this));
  for (std::size_t i = 0; i < kLabels.size(); ++i)
    labels_[i] = with_font(
        Child(hwnd_, L"STATIC", Wide(*kLabels[i].text), SS_LEFT | SS_CENTERIMAGE | SS_NOPREFIX, kLabels[i].rect));
  if (dpi_ != kBaseDpi) {
    const SIZE scaled = OuterSizeForClient(Scaled(kClientWidth, dpi_), Scaled(kClientHeight, dpi_), kStyle, dpi_);
    SetWindowPos(hwnd_, nullptr, 0, 0, scaled.cx, scaled.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    LayOut();
  }
}

void MainWindow::LayOut() {
  const auto place = [this](HWND control, const Rect& at) {
    const Rect r = ScaledRect(at, dpi_);
    SetWindowPos(control, nullptr, r.x, r.y, r.width, r.height, SWP_NOZORDER | SWP_NOACTIVATE);
  };
  const Rect canvas_at = ScaledRect(kCanvasRect, dpi_);
  canvas_view_->SetDpi(dpi_, canvas_at.x, canvas_at.y);
  for (std::size_t i = 0; i < kLabels.size(); ++i) place(labels_[i], kLabels[i].rect);
  for (const BoxRules& entry : kBoxes) place(boxes_[static_cast<std::size_t>(entry.box)], entry.rect);
  place(generate_, kGenerateButton.rect);
  place(save_, kSaveButton.rect);
}

void MainWindow::SetDpi(int dpi, const RECT* suggested) {
  dpi_ = dpi;
  // The new font first: the controls measure their text with it.
  HFONT old_font = font_;
  font_ = CreateDialogFont(dpi_);
  for (HWND control : {generate_, save_}) SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_), TRUE);
  for (HWND control : boxes_) SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_), TRUE);
  for (HWND control : labels_) SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_), TRUE);
  if (old_font) DeleteObject(old_font);
  if (suggested) {
    SetWindowPos(hwnd_, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                 suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
  } else {
    const SIZE outer = OuterSizeForClient(Scaled(kClientWidth, dpi_), Scaled(kClientHeight, dpi_), kStyle, dpi_);
    SetWindowPos(hwnd_, nullptr, 0, 0, outer.cx, outer.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  LayOut();
  InvalidateRect(hwnd_, nullptr, TRUE);
}

MainWindow::~MainWindow() {
  canvas_view_.reset();
  if (hwnd_ && IsWindow(hwnd_)) {
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
    DestroyWindow(hwnd_);
  }
  if (font_) DeleteObject(font_);
  if (frame_brush_) DeleteObject(frame_brush_);
}

void MainWindow::CentreOnScreen() {
  // By the window's stated outer size, as the layout gives it, whatever the
  // frame of this Windows version adds.
  SetWindowPos(hwnd_, nullptr, (GetSystemMetrics(SM_CXSCREEN) - Scaled(kOuterWidth, dpi_)) / 2,
               (GetSystemMetrics(SM_CYSCREEN) - Scaled(kOuterHeight, dpi_)) / 2, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void MainWindow::Show() {
  ShowWindow(hwnd_, SW_SHOW);
  SetForegroundWindow(hwnd_);
  if (focus_) SetFocus(focus_);
}

void MainWindow::FocusControl(HWND control) {
  focus_ = control;
  SetFocus(control);
}

void MainWindow::SetThemedFrames(bool on) {
  themed_frames_ = on;
  for (HWND box : boxes_)
    SetWindowPos(box, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void MainWindow::CallLater(int milliseconds, std::function<void()> call) {
  const UINT_PTR id = next_call_id_++;
  calls_[id] = std::move(call);
  if (milliseconds <= 0)
    PostMessageW(hwnd_, kRunCallMessage, id, 0);
  else
    SetTimer(hwnd_, id, static_cast<UINT>(milliseconds), nullptr);
}

void MainWindow::RunCall(UINT_PTR id) {
  const auto found = calls_.find(id);
  if (found == calls_.end()) return;
  std::function<void()> call = std::move(found->second);
  calls_.erase(found);
  call();
}

int MainWindow::RunEventLoop() {
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (HandleWindowKey(message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return static_cast<int>(message.wParam);
}

std::optional<Control> MainWindow::FocusedControl() const {
  const HWND focused = GetFocus();
  for (std::size_t i = 0; i < controls_.size(); ++i)
    if (controls_[i] == focused) return static_cast<Control>(i);
  return std::nullopt;
}

bool MainWindow::HandleWindowKey(const MSG& message) {
  if ((message.message == WM_KEYUP || message.message == WM_SYSKEYUP) && message.wParam == VK_APPS &&
      swallow_apps_up_) {
    swallow_apps_up_ = false;
    return true;
  }
  if (message.message != WM_KEYDOWN && message.message != WM_SYSKEYDOWN) return false;
  if (message.hwnd != hwnd_ && !IsChild(hwnd_, message.hwnd)) return false;
  if (!behaviour_) return false;
  const auto key = static_cast<int>(message.wParam);
  // Virtual key codes are the window's key codes.
  if (!behaviour_->OnWindowKey(FocusedControl(), key, CurrentModifierState())) return false;
  // The context-menu key's release would open the box's own menu.
  if (key == VK_APPS) swallow_apps_up_ = true;
  return true;
}

LRESULT CALLBACK MainWindow::Proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    auto* self = static_cast<MainWindow*>(reinterpret_cast<const CREATESTRUCTW*>(lparam)->lpCreateParams);
    self->hwnd_ = hwnd;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<MainWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (!self) return DefWindowProcW(hwnd, message, wparam, lparam);
  return self->Handle(message, wparam, lparam);
}

LRESULT MainWindow::Handle(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_COMMAND:
      if (HIWORD(wparam) == BN_CLICKED && behaviour_) {
        if (LOWORD(wparam) == kGenerateId) behaviour_->OnGenerateClicked();
        if (LOWORD(wparam) == kSaveId) behaviour_->OnSaveClicked();
        return 0;
      }
      break;
    case WM_ACTIVATE:
      // Like a dialog: the focus leaves with the window and comes back to
      // the same control.
      if (LOWORD(wparam) == WA_INACTIVE) {
        const HWND focused = GetFocus();
        if (focused && IsChild(hwnd_, focused)) focus_ = focused;
      } else if (focus_) {
        SetFocus(focus_);
        return 0;
      }
      break;
    case WM_CTLCOLORSTATIC: {
      const auto dc = reinterpret_cast<HDC>(wparam);
      SetTextColor(dc, RGB(0, 0, 0));
      SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
      return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    }
    case WM_CTLCOLOREDIT: {
      const auto dc = reinterpret_cast<HDC>(wparam);
      SetTextColor(dc, RGB(0, 0, 0));
      SetBkColor(dc, RGB(255, 255, 255));
      return reinterpret_cast<LRESULT>(GetStockObject(WHITE_BRUSH));
    }
    case WM_DROPFILES: {
      const auto drop = reinterpret_cast<HDROP>(wparam);
      const std::vector<DroppedItem> items = DroppedFiles(drop);
      DragFinish(drop);
      if (behaviour_) behaviour_->OnDropped(items);
      return 0;
    }
    case WM_DPICHANGED:
      // Moved to a monitor of another dpi (or the user changed it): the
      // system suggests where the window goes at its new size.
      SetDpi(HIWORD(wparam), reinterpret_cast<const RECT*>(lparam));
      return 0;
    case WM_TIMER:
      KillTimer(hwnd_, wparam);
      RunCall(wparam);
      return 0;
    case kRunCallMessage: RunCall(wparam); return 0;
    case WM_CLOSE: DestroyWindow(hwnd_); return 0;
    case WM_DESTROY:
      calls_.clear();
      PostQuitMessage(0);
      return 0;
    default: break;
  }
  return DefWindowProcW(hwnd_, message, wparam, lparam);
}

LRESULT CALLBACK MainWindow::BoxProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR id,
                                     DWORD_PTR data) {
  auto* self = reinterpret_cast<MainWindow*>(data);
  if (message == WM_NCDESTROY) RemoveWindowSubclass(hwnd, &MainWindow::BoxProc, id);
  return self->HandleBox(static_cast<Box>(id), hwnd, message, wparam, lparam);
}

LRESULT CALLBACK MainWindow::ButtonProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR id,
                                        DWORD_PTR data) {
  auto* self = reinterpret_cast<MainWindow*>(data);
  if (message == WM_NCDESTROY) RemoveWindowSubclass(hwnd, &MainWindow::ButtonProc, id);
  // The system names a button by its caption, mnemonic and all.
  if (message == WM_GETOBJECT) {
    if (const std::optional<LRESULT> answer = self->accessible_[id]->Answer(hwnd, wparam, lparam)) return *answer;
  }
  return DefSubclassProc(hwnd, message, wparam, lparam);
}

LRESULT MainWindow::HandleBox(Box box, HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_GETOBJECT: {
      // Named by its label: a screen reader does not look beside the box
      // on every system.
      const auto control = static_cast<std::size_t>(ControlOf(box));
      if (const std::optional<LRESULT> answer = accessible_[control]->Answer(hwnd, wparam, lparam)) return *answer;
      break;
    }
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      // The box's key-down event runs before the box sees the key.
      if (behaviour_) behaviour_->OnKeyDown(box, HandlerKeyCode(static_cast<int>(wparam)), CurrentModifierState());
      if (!IsWindow(hwnd)) return 0;
      break;
    case WM_LBUTTONUP:
      // Raised before the box handles the release, which it gets once the
      // dialog has closed.
      if (box == Box::AvatarPath && behaviour_) behaviour_->OnAvatarPathLeftButtonUp();
      if (!IsWindow(hwnd)) return 0;
      break;
    case WM_CHAR:
      if (wparam >= 32 && !AcceptTypedCharacter(box, hwnd, static_cast<wchar_t>(wparam))) return 0;
      break;
    case WM_PASTE: Paste(box, hwnd); return 0;
    case WM_NCCALCSIZE: {
      // The frame takes one pixel on every side.
      const LRESULT result = DefSubclassProc(hwnd, message, wparam, lparam);
      RECT* client = wparam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(lparam)->rgrc[0] : reinterpret_cast<RECT*>(lparam);
      InflateRect(client, -1, -1);
      return result;
    }
    case WM_NCPAINT: PaintFrame(hwnd); return 0;
    default: break;
  }
  return DefSubclassProc(hwnd, message, wparam, lparam);
}

bool MainWindow::AcceptTypedCharacter(Box box, HWND hwnd, wchar_t c) {
  const BoxRules& entry = kBoxes[static_cast<std::size_t>(box)];
  // Only typed characters are filtered by digits; pasted text is not. Each
  // half of a surrogate pair comes alone and is refused alone: none of the
  // characters past U+FFFF has a GBK form.
  if (!AcceptsTypedCharacter(entry, c)) return false;
  if (entry.byte_limit <= 0) return true;
  DWORD start = 0, end = 0;
  SendMessageW(hwnd, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  return InsertionFits(entry, WindowText(hwnd), start, end, std::wstring_view(&c, 1));
}

void MainWindow::Paste(Box box, HWND hwnd) {
  std::wstring pasted;  // stays empty when the clipboard holds no text
  if (!OpenClipboard(hwnd)) return;
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* text = static_cast<const wchar_t*>(GlobalLock(data))) {
      pasted = text;
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  DWORD start = 0, end = 0;
  SendMessageW(hwnd, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  const std::optional<std::wstring> fitting =
      PastedInsertion(kBoxes[static_cast<std::size_t>(box)], WindowText(hwnd), start, end, pasted);
  if (!fitting) return;  // nothing goes in: the box stays as it is
  SendMessageW(hwnd, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(fitting->c_str()));
}

void MainWindow::PaintFrame(HWND hwnd) {
  HDC dc = GetWindowDC(hwnd);
  RECT r;
  GetWindowRect(hwnd, &r);
  OffsetRect(&r, -r.left, -r.top);
  // Plain black until the theme is on, as a plain bordered box has it.
  FrameRect(dc, &r, themed_frames_ ? frame_brush_ : GetSysColorBrush(COLOR_WINDOWFRAME));
  ReleaseDC(hwnd, dc);
}

}  // namespace app::win32
