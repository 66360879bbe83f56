#pragma once
// app::Toolkit over the Qt main window. Message boxes, the file dialog and the
// shell's "open" go through SystemServices, which tests replace: a real
// QFileDialog or QMessageBox is never driven from a test.
#include <QMimeData>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <filesystem>
#include <functional>
#include <optional>

#include "app/qt/main_window.h"
#include "app/toolkit.h"

namespace app::qt {

// The file dialog's settings in Qt's terms.
struct QtFileDialogRequest {
  QString title;  // empty: the default title
  QString initial_folder;
  QString initial_file_name;  // full path or empty
  QStringList name_filters;   // "Description (patterns)"
  int selected_filter = 0;
};

// The save dialog's settings in Qt's terms; each filter with the suffix the
// dialog adds to a bare name while that filter is chosen.
struct QtSaveDialogRequest {
  QString initial_folder;
  QString initial_file_name;
  QStringList name_filters;
  QStringList default_suffixes;  // "jpg", "png", one per filter
  int selected_filter = 0;
};

struct QtSaveAnswer {
  QString path;
  int chosen_filter = 0;
};

// An entry of a pop-up menu, as Qt shows it.
struct QtMenuItem {
  QString text;  // with an "&" mnemonic
  bool checkable = false;
  bool checked = false;
};

struct SystemServices {
  // A message box with one OK button, no icon, owned by no window; returns
  // when dismissed.
  std::function<void(const QString& caption, const QString& text)> show_message;
  // The modal file-open dialog: the chosen file's full path, or nothing.
  std::function<std::optional<QString>(const QtFileDialogRequest& request)> choose_file;
  // The shell's "open" on an address.
  std::function<void(const QString& address)> shell_open;
  // A pop-up menu of `items` at a global position: the chosen index, or
  // nothing when dismissed.
  std::function<std::optional<int>(const QList<QtMenuItem>& items, const QPoint& global_position)> show_menu;
  // The modal save dialog: the confirmed path and filter, or nothing.
  std::function<std::optional<QtSaveAnswer>(const QtSaveDialogRequest& request)> choose_save_file;
};

// The real ones: QMessageBox, QFileDialog (Qt's own, so that the theme's
// style sheet reaches it) and QDesktopServices.
SystemServices RealSystemServices();

// Qt's name filter for one file type: the description shown as it is, and
// each pattern matching its extension in either letter case.
QString NameFilter(const FileType& type);
// "*.jpg" -> "*.[jJ][pP][gG]"
QString CaseBlindPattern(const QString& pattern);
QtFileDialogRequest ToQt(const FileDialogRequest& request);
// A QString and the path the system spells it with (bytes on Linux, UTF-16
// on Windows), both ways, never through GBK.
std::filesystem::path PathFromQString(const QString& text);
QString QStringFromPath(const std::filesystem::path& path);
QtSaveDialogRequest ToQt(const SaveDialogRequest& request);
// Qt's view of the clipboard picture: its PNG under image/png and the image
// itself, which Qt offers in the platform's bitmap types.
QMimeData* ClipboardData(const ClipboardPicture& picture);
// The address the shell opens for a bare host name: "hemu.example" -> http://hemu.example
QString ShellAddress(const QString& address);

class QtToolkit final : public Toolkit {
 public:
  QtToolkit(MainWindow& window, SystemServices services);

  std::string BoxText(Box box) override;
  void SetBoxText(Box box, std::string_view gbk_text) override;
  std::filesystem::path BoxPath(Box box) override;
  void SetBoxPath(Box box, const std::filesystem::path& path) override;
  void Focus(Box box) override;
  void SelectBytes(Box box, std::size_t start, std::size_t length) override;
  bool ControlUsable(Control control) override;
  void TabTo(Control control, bool forward) override;
  void CloseWindow() override;
  void ShowMessage(std::string_view caption, std::string_view text) override;
  void ShowPathMessage(std::string_view caption, std::string_view text, const std::filesystem::path& path) override;
  std::optional<std::filesystem::path> ChooseFile(const FileDialogRequest& request) override;
  void ShellOpen(std::string_view address) override;
  void CallLater(int milliseconds, std::function<void()> call) override;
  void ApplyVisualTheme(int scheme) override;
  std::optional<std::size_t> ShowCanvasMenu(const std::vector<MenuItem>& items, int x, int y) override;
  std::optional<SaveDialogAnswer> ChooseSaveFile(const SaveDialogRequest& request) override;
  bool PutPictureOnClipboard(const ClipboardPicture& picture) override;
  void SetCanvasDescription(std::string_view gbk_text) override;

 private:
  MainWindow& window_;
  SystemServices services_;
};

}  // namespace app::qt
