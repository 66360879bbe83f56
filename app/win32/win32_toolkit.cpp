#include "app/win32/win32_toolkit.h"

#include <commdlg.h>
#include <shellapi.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "app/gbk_text.h"
#include "app/win32/card_transfer.h"
#include "platform/gbk_windows.h"

namespace app::win32 {
namespace {

std::wstring Wide(std::string_view gbk) { return platform::WideFromGbk(gbk); }

std::wstring WindowText(HWND hwnd) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
  return text;
}

// The UTF-16 position in `text` of a GBK byte offset of its GBK form `gbk`,
// rounded down to a whole character.
std::size_t UnitsBefore(std::wstring_view text, std::string_view gbk, std::size_t bytes) {
  return app::Utf16Units(text, app::GbkCharacterCount(gbk.substr(0, app::WholeCharacterBytes(gbk, 0, bytes))));
}

}  // namespace

std::wstring DialogFilter(const std::vector<FileType>& types) {
  std::wstring filter;
  for (const FileType& type : types) {
    filter += Wide(type.description);
    filter += L'\0';
    for (std::size_t i = 0; i < type.patterns.size(); ++i) {
      if (i > 0) filter += L';';
      filter += Wide(type.patterns[i]);  // the system matches names in either letter case
    }
    filter += L'\0';
  }
  filter += L'\0';
  return filter;
}

namespace {

// What the open and save dialogs share: the owner they are modal to, the file
// types with one chosen, the folder and the name they start from, and the
// buffer the chosen path comes back in. The structure points into the strings
// held beside it, so the set-up is neither copied nor moved.
class FileDialog {
 public:
  FileDialog(HWND owner, const std::vector<FileType>& types, std::size_t selected_type,
             const std::filesystem::path& initial_folder, const std::filesystem::path& initial_file_name)
      : filter_(DialogFilter(types)), folder_(initial_folder.native()), file_(4096, L'\0') {
    const std::wstring& initial = initial_file_name.native();
    initial.copy(file_.data(), std::min(initial.size(), file_.size() - 1));
    parameters_.lStructSize = sizeof parameters_;
    parameters_.hwndOwner = owner;
    parameters_.lpstrFilter = filter_.c_str();
    parameters_.nFilterIndex = static_cast<DWORD>(selected_type + 1);
    parameters_.lpstrFile = file_.data();
    parameters_.nMaxFile = static_cast<DWORD>(file_.size());
    parameters_.lpstrInitialDir = folder_.c_str();
  }
  FileDialog(const FileDialog&) = delete;
  FileDialog& operator=(const FileDialog&) = delete;

  OPENFILENAMEW& Parameters() { return parameters_; }
  std::filesystem::path Chosen() const { return std::filesystem::path(std::wstring(file_.data())); }

 private:
  std::wstring filter_;
  std::wstring folder_;
  std::vector<wchar_t> file_;
  OPENFILENAMEW parameters_{};
};

}  // namespace

std::string Win32Toolkit::BoxText(Box box) { return platform::GbkFromWide(WindowText(window_.BoxHandle(box))); }

void Win32Toolkit::SetBoxText(Box box, std::string_view gbk_text) {
  SetWindowTextW(window_.BoxHandle(box), Wide(gbk_text).c_str());
}

std::filesystem::path Win32Toolkit::BoxPath(Box box) {
  return std::filesystem::path(WindowText(window_.BoxHandle(box)));
}

void Win32Toolkit::SetBoxPath(Box box, const std::filesystem::path& path) {
  SetWindowTextW(window_.BoxHandle(box), path.c_str());
}

void Win32Toolkit::Focus(Box box) { window_.FocusControl(window_.BoxHandle(box)); }

void Win32Toolkit::SelectBytes(Box box, std::size_t start, std::size_t length) {
  HWND hwnd = window_.BoxHandle(box);
  const std::wstring text = WindowText(hwnd);
  const std::string gbk = platform::GbkFromWide(text);
  const auto from = static_cast<WPARAM>(UnitsBefore(text, gbk, start));
  const auto to = static_cast<LPARAM>(UnitsBefore(text, gbk, start + length));
  SendMessageW(hwnd, EM_SETSEL, from, to);  // the caret stands at the end
  SendMessageW(hwnd, EM_SCROLLCARET, 0, 0);
}

bool Win32Toolkit::ControlUsable(Control control) {
  const HWND hwnd = window_.ControlHandle(control);
  return IsWindowVisible(hwnd) && IsWindowEnabled(hwnd);
}

void Win32Toolkit::TabTo(Control control, bool /*forward*/) { window_.FocusControl(window_.ControlHandle(control)); }

void Win32Toolkit::CloseWindow() { SendMessageW(window_.Handle(), WM_CLOSE, 0, 0); }

void Win32Toolkit::ShowMessage(std::string_view caption, std::string_view text) {
  ShowWideMessage(Wide(caption), Wide(text));
}

void Win32Toolkit::ShowPathMessage(std::string_view caption, std::string_view text, const std::filesystem::path& path) {
  ShowWideMessage(Wide(caption), Wide(text) + L"\r\n\r\n" + path.native());
}

void Win32Toolkit::ShowWideMessage(const std::wstring& caption, const std::wstring& text) {
  // Owned by no window, and modal for all of the program's windows.
  MessageBoxW(nullptr, text.c_str(), caption.c_str(), MB_OK | MB_TASKMODAL);
  // The program's windows were disabled while the box was up, so the system
  // found none to activate when it closed: the main window takes the
  // keyboard back, with the focus where it was.
  if (IsWindowVisible(window_.Handle())) SetForegroundWindow(window_.Handle());
}

std::optional<std::filesystem::path> Win32Toolkit::ChooseFile(const FileDialogRequest& request) {
  FileDialog dialog(window_.Handle(), request.file_types, request.selected_type, request.initial_folder,
                    request.initial_file_name);
  const std::wstring title = Wide(request.title);
  OPENFILENAMEW& ofn = dialog.Parameters();
  ofn.lpstrTitle = title.empty() ? nullptr : title.c_str();
  // Browsing may change the current folder, as the platform's dialog does.
  ofn.Flags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
  if (!GetOpenFileNameW(&ofn)) return std::nullopt;
  return dialog.Chosen();
}

void Win32Toolkit::ShellOpen(std::string_view address) {
  ShellExecuteW(nullptr, L"open", Wide(address).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

void Win32Toolkit::CallLater(int milliseconds, std::function<void()> call) {
  window_.CallLater(milliseconds, std::move(call));
}

void Win32Toolkit::ApplyVisualTheme(int /*scheme*/) {
  // The manifest gives every window of the program the themed controls; the
  // scheme's own edit box frame colour is drawn by the window.
  window_.SetThemedFrames(true);
}

}  // namespace app::win32

namespace app::win32 {

std::optional<std::size_t> Win32Toolkit::ShowCanvasMenu(const std::vector<MenuItem>& items, int x, int y) {
  HMENU menu = CreatePopupMenu();
  if (!menu) return std::nullopt;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const UINT flags = static_cast<UINT>(MF_STRING) | static_cast<UINT>(items[i].checked ? MF_CHECKED : MF_UNCHECKED);
    AppendMenuW(menu, flags, static_cast<UINT_PTR>(i + 1), Wide(items[i].text).c_str());
  }
  POINT at{x + CanvasView::kBorder, y + CanvasView::kBorder};
  ClientToScreen(window_.CanvasHandle(), &at);
  // The menu closes when the user clicks elsewhere only if its owner is in front.
  SetForegroundWindow(window_.Handle());
  const int chosen = static_cast<int>(TrackPopupMenu(
      menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_LEFTALIGN | TPM_TOPALIGN, at.x, at.y, 0, window_.Handle(), nullptr));
  DestroyMenu(menu);
  if (chosen <= 0 || static_cast<std::size_t>(chosen) > items.size()) return std::nullopt;
  return static_cast<std::size_t>(chosen - 1);
}

std::optional<SaveDialogAnswer> Win32Toolkit::ChooseSaveFile(const SaveDialogRequest& request) {
  FileDialog dialog(window_.Handle(), request.file_types, request.selected_type, request.initial_folder,
                    request.initial_file_name);
  const std::wstring extension = request.selected_type < request.file_types.size()
                                     ? Wide(DefaultExtension(request.file_types[request.selected_type]))
                                     : std::wstring();
  OPENFILENAMEW& ofn = dialog.Parameters();
  // A bare name gets the chosen type's extension; the dialog asks before
  // replacing a file; browsing leaves the current folder, which relative
  // avatar paths are read from, as it was.
  ofn.lpstrDefExt = extension.empty() ? nullptr : extension.c_str();
  ofn.Flags = OFN_EXPLORER | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_NOCHANGEDIR;
  if (!GetSaveFileNameW(&ofn)) return std::nullopt;
  return SaveDialogAnswer{dialog.Chosen(), ofn.nFilterIndex > 0 ? ofn.nFilterIndex - 1 : 0};
}

bool Win32Toolkit::PutPictureOnClipboard(const ClipboardPicture& picture) {
  return win32::PutPictureOnClipboard(window_.Handle(), picture);
}

void Win32Toolkit::SetCanvasDescription(std::string_view gbk_text) {
  window_.Canvas().SetAccessibleDescription(Wide(gbk_text));
}

}  // namespace app::win32
