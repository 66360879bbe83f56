#pragma once
// What the window behaviour needs from a windowing toolkit. The Qt front end
// (app/qt/) and the native Windows one (app/win32/) implement it, tests use a
// fake. Texts are GBK byte strings; paths are the system's own (see
// platform/files.h) and never pass through GBK.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace app {

// The five edit boxes of the main window.
enum class Box {
  Nickname,    // 编辑框_昵称
  QqNumber,    // 编辑框_QQ
  Signature,   // 编辑框_签名
  Impression,  // 编辑框_印象
  AvatarPath,  // 编辑框_URL
};

// The controls of the main window that take the focus: the two push buttons
// and the five edit boxes.
enum class Control { Generate, Save, Nickname, QqNumber, Signature, Impression, AvatarPath };
inline constexpr std::size_t kControlCount = 7;

// One file type of the file-open dialog: its description and name patterns.
struct FileType {
  std::string description;            // GBK
  std::vector<std::string> patterns;  // "*.jpg" ...; matched in either letter case
};

// How the avatar picker's file-open dialog is to be shown.
struct FileDialogRequest {
  std::string title;  // empty: the toolkit's default title
  std::filesystem::path initial_folder;
  std::filesystem::path initial_file_name;  // may be empty
  std::vector<FileType> file_types;
  std::size_t selected_type = 0;
  // Open an existing single file; the file and its folder must exist;
  // no read-only check box. These are fixed for the one dialog the program has.
};

// How the save dialog is to be shown: the file types in order, each with
// one pattern "*.ext" whose extension the dialog adds to a bare name.
struct SaveDialogRequest {
  std::filesystem::path initial_folder;
  std::filesystem::path initial_file_name;  // a name or a full path, may be empty
  std::vector<FileType> file_types;
  std::size_t selected_type = 0;
};

// The extension the save dialog adds to a bare name while `type` is chosen:
// its first pattern's, "*.png" -> "png"; none without a "*.ext" pattern.
inline std::string DefaultExtension(const FileType& type) {
  if (type.patterns.empty() || !type.patterns.front().starts_with("*.")) return {};
  return type.patterns.front().substr(2);
}

// What the user confirmed in the save dialog.
struct SaveDialogAnswer {
  std::filesystem::path path;   // full path, as typed or completed by the dialog
  std::size_t chosen_type = 0;  // index into SaveDialogRequest::file_types
};

// The card as a picture on the clipboard, in the two forms programs read:
// a PNG file, and a 24-bit BMP file whose body (everything after its
// 14-byte file header) is the platform's bitmap type.
struct ClipboardPicture {
  std::vector<std::uint8_t> png;
  std::vector<std::uint8_t> bmp_file;
};

// An entry of a pop-up menu: a GBK text with an "&" mnemonic; a checkable
// entry shows whether it is on.
struct MenuItem {
  std::string text;
  bool checkable = false;
  bool checked = false;
  bool operator==(const MenuItem&) const = default;
};

// One thing dropped onto the window.
struct DroppedItem {
  bool local_file = false;     // a file of the local file system (not a web address, not text)
  std::filesystem::path path;  // full path when local_file
};

class Toolkit {
 public:
  virtual ~Toolkit() = default;

  // A fresh copy of the box's text.
  virtual std::string BoxText(Box box) = 0;
  // The avatar path box holds a path, whatever characters it has: its text
  // as a path, and a path put in as the system spells it. Runs no handler.
  virtual std::filesystem::path BoxPath(Box box) = 0;
  virtual void SetBoxPath(Box box, const std::filesystem::path& path) = 0;
  // Replaces the whole text; runs no handler.
  virtual void SetBoxText(Box box, std::string_view gbk_text) = 0;
  // Gives the box the keyboard focus.
  virtual void Focus(Box box) = 0;
  // Selects `length` bytes from byte `start` of the box's text (both on
  // character boundaries); the caret stands at the selection's end, in view.
  virtual void SelectBytes(Box box, std::size_t start, std::size_t length) = 0;

  // Whether the control can take the focus or a click now (shown and enabled).
  virtual bool ControlUsable(Control control) = 0;
  // Gives the control the focus as Tab (`forward`) or Shift+Tab does.
  virtual void TabTo(Control control, bool forward) = 0;
  // Closes the window, which ends the program.
  virtual void CloseWindow() = 0;

  // A message box with one OK button and no icon, owned by no window; returns
  // once it is dismissed. `text` may hold CR LF line breaks.
  virtual void ShowMessage(std::string_view caption, std::string_view text) = 0;
  // The same box for a text about a file: `text`, an empty line, then the
  // path as the system spells it.
  virtual void ShowPathMessage(std::string_view caption, std::string_view text, const std::filesystem::path& path) = 0;
  // The modal file-open dialog: the chosen file's full path, or nothing when
  // the user cancelled or the dialog could not be shown.
  virtual std::optional<std::filesystem::path> ChooseFile(const FileDialogRequest& request) = 0;
  // The shell's "open" on an address (a bare web host name opens the browser).
  virtual void ShellOpen(std::string_view address) = 0;
  // Runs `call` on the main thread after at least `milliseconds`, from the
  // event loop; never runs it from within this call.
  virtual void CallLater(int milliseconds, std::function<void()> call) = 0;
  // Switches the visual theme on (colour scheme 3) for the program's
  // windows, message boxes and file dialog included.
  virtual void ApplyVisualTheme(int scheme) = 0;

  // A pop-up menu at (x, y) of the canvas's drawing area. The index of the
  // chosen item, or nothing when the menu was dismissed. Returns once the
  // menu has closed.
  virtual std::optional<std::size_t> ShowCanvasMenu(const std::vector<MenuItem>& items, int x, int y) = 0;
  // The system's modal save dialog; it asks before replacing a file.
  virtual std::optional<SaveDialogAnswer> ChooseSaveFile(const SaveDialogRequest& request) = 0;
  // Puts the picture on the clipboard in both forms; false when the
  // clipboard could not be written.
  virtual bool PutPictureOnClipboard(const ClipboardPicture& picture) = 0;
  // The canvas's accessible description (GBK, CanvasDescription in
  // app/accessible_names.h), given after every composition so that a screen
  // reader reads out the card now shown. A front end without an
  // accessibility layer has nothing to tell.
  virtual void SetCanvasDescription(std::string_view gbk_text) { (void)gbk_text; }
};

}  // namespace app
