/*
 * Carries out the program's toolkit requests on MainWindow's widgets and converts between the GBK
 * strings the behaviour uses and Qt's QString. Dialogs, message boxes, the canvas menu and opening
 * addresses all go through the SystemServices callbacks held in services_. RealSystemServices
 * fills these callbacks with the Qt dialogs defined here, and a test can supply its own. Each
 * toolkit method whose service slot is empty returns nothing or nullopt instead of showing
 * anything. The ToQt helpers build each dialog's name filters and default suffixes in the same
 * order as the request's file types, so one index means the same type on every side.
 */
#include "app/qt/qt_toolkit.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QFile>
#include <QFileDialog>
#include <QIcon>
#include <QImage>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QUrl>

#include "app/qt/theme.h"
#include "platform/gbk.h"

namespace app::qt {
namespace {

// Converts from GBK by way of UTF-8.
QString FromGbk(std::string_view gbk) { return QString::fromStdString(platform::Utf8FromGbk(gbk)); }

// Blocks until OK is pressed. The box has no icon and shows its text as plain text, so markup in a
// message is shown literally.
void ShowMessageBox(const QString& caption, const QString& text) {
  QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Ok);
  box.setWindowModality(Qt::ApplicationModal);  // owned by no window; no window takes input
  box.setTextFormat(Qt::PlainText);
  box.setEscapeButton(QMessageBox::Ok);                                         // Esc and the close button count as OK
  if (QAbstractButton* ok = box.button(QMessageBox::Ok)) ok->setIcon(QIcon());  // a plain OK button
  box.exec();
}

// The dialog is owned by whichever window is active, which may be none. It returns the first
// selected file, or nullopt when the dialog is cancelled or nothing is selected.
std::optional<QString> ChooseWithFileDialog(const QtFileDialogRequest& request) {
  QWidget* owner = QApplication::activeWindow();
  QFileDialog dialog(owner, request.title, request.initial_folder);
  // Qt's own dialog, so that the application's theme reaches it too.
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.setOption(QFileDialog::HideNameFilterDetails, true);
  dialog.setOption(QFileDialog::ReadOnly, false);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);  // must exist, one file
  dialog.setWindowModality(Qt::ApplicationModal);
  dialog.setNameFilters(request.name_filters);
  // An index outside the filter list, such as -1 or the list's size, leaves the dialog on its
  // first filter.
  if (request.selected_filter >= 0 && request.selected_filter < request.name_filters.size())
    dialog.selectNameFilter(request.name_filters.at(request.selected_filter));
  dialog.setDirectory(request.initial_folder);
  if (!request.initial_file_name.isEmpty()) dialog.selectFile(request.initial_file_name);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QStringList chosen = dialog.selectedFiles();
  if (chosen.isEmpty()) return std::nullopt;
  return chosen.first();
}

// Actions are added in the order of `items`, so the chosen action's position in the menu is the
// item's index. Dismissing the menu gives nullopt.
std::optional<int> ShowPopupMenu(const QList<QtMenuItem>& items, const QPoint& global_position) {
  QMenu menu(QApplication::activeWindow());
  menu.setObjectName(QStringLiteral("画板菜单"));
  for (const QtMenuItem& item : items) {
    QAction* action = menu.addAction(item.text);
    action->setCheckable(item.checkable);
    action->setChecked(item.checked);
  }
  const QAction* chosen = menu.exec(global_position);
  if (!chosen) return std::nullopt;
  const int index = static_cast<int>(menu.actions().indexOf(const_cast<QAction*>(chosen)));
  if (index < 0) return std::nullopt;
  return index;
}

// The chosen filter is reported as an index into request.name_filters. A filter text that cannot
// be found there is reported as 0.
std::optional<QtSaveAnswer> ChooseWithSaveDialog(const QtSaveDialogRequest& request) {
  // "另存为", the title the system's own save dialog has.
  QFileDialog dialog(QApplication::activeWindow(), QStringLiteral("另存为"), request.initial_folder);
  dialog.setObjectName(QStringLiteral("另存为"));
  // Qt's own dialog, as for the picker, so that the theme reaches it.
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.setOption(QFileDialog::HideNameFilterDetails, true);
  dialog.setAcceptMode(QFileDialog::AcceptSave);  // asks before replacing a file
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setWindowModality(Qt::ApplicationModal);
  dialog.setNameFilters(request.name_filters);
  // Finds a filter's index in name_filters and returns the suffix at the same index, or an empty
  // string when there is none. For example, with filters {A, B} and suffixes {"png", "bmp"}, B
  // gives "bmp". When two filters have the same text, the first one's suffix is used.
  auto suffix_of = [&request](const QString& filter) {
    const qsizetype index = request.name_filters.indexOf(filter);
    return index >= 0 && index < request.default_suffixes.size() ? request.default_suffixes.at(index) : QString();
  };
  // Switching filters changes the suffix Qt adds to a typed name that has no suffix of its own.
  QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                   [&dialog, suffix_of](const QString& filter) { dialog.setDefaultSuffix(suffix_of(filter)); });
  if (request.selected_filter >= 0 && request.selected_filter < request.name_filters.size()) {
    dialog.selectNameFilter(request.name_filters.at(request.selected_filter));
    dialog.setDefaultSuffix(suffix_of(request.name_filters.at(request.selected_filter)));
  }
  dialog.setDirectory(request.initial_folder);
  if (!request.initial_file_name.isEmpty()) dialog.selectFile(request.initial_file_name);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QStringList chosen = dialog.selectedFiles();
  if (chosen.isEmpty()) return std::nullopt;
  const qsizetype filter = request.name_filters.indexOf(dialog.selectedNameFilter());
  return QtSaveAnswer{chosen.first(), filter < 0 ? 0 : static_cast<int>(filter)};
}

}  // namespace

// Turns each letter that has two cases into a bracket pair, so the filter matches regardless of
// case. For example, "*.png" becomes "*.[pP][nN][gG]". Characters without case, such as digits,
// punctuation and Chinese characters, are copied unchanged.
QString CaseBlindPattern(const QString& pattern) {
  QString out;
  for (const QChar c : pattern) {
    if (c.isLetter() && c.toLower() != c.toUpper()) {
      out += QLatin1Char('[');
      out += c.toLower();
      out += c.toUpper();
      out += QLatin1Char(']');
    } else {
      out += c;
    }
  }
  return out;
}

// Builds a filter such as "description (*.[pP][nN][gG] *.[jJ][pP][gG])" from the GBK description
// and the type's patterns, joined by spaces.
QString NameFilter(const FileType& type) {
  QStringList patterns;
  for (const std::string& pattern : type.patterns) patterns << CaseBlindPattern(QString::fromStdString(pattern));
  return FromGbk(type.description) + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

// On Windows the path is built from the wide string. Elsewhere it uses QFile::encodeName's
// file-name bytes, which QStringFromPath turns back with decodeName.
std::filesystem::path PathFromQString(const QString& text) {
#ifdef _WIN32
  return std::filesystem::path(text.toStdWString());
#else
  const QByteArray bytes = QFile::encodeName(text);
  return std::filesystem::path(std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())));
#endif
}

QString QStringFromPath(const std::filesystem::path& path) {
#ifdef _WIN32
  return QString::fromStdWString(path.native());
#else
  return QFile::decodeName(QByteArray::fromStdString(path.native()));
#endif
}

QtFileDialogRequest ToQt(const FileDialogRequest& request) {
  QtFileDialogRequest out;
  out.title = FromGbk(request.title);
  out.initial_folder = QStringFromPath(request.initial_folder);
  out.initial_file_name = QStringFromPath(request.initial_file_name);
  for (const FileType& type : request.file_types) out.name_filters << NameFilter(type);
  out.selected_filter = static_cast<int>(request.selected_type);
  return out;
}

// Default suffixes are appended in step with the filters, which is what suffix_of relies on.
QtSaveDialogRequest ToQt(const SaveDialogRequest& request) {
  QtSaveDialogRequest out;
  out.initial_folder = QStringFromPath(request.initial_folder);
  out.initial_file_name = QStringFromPath(request.initial_file_name);
  for (const FileType& type : request.file_types) {
    out.name_filters << NameFilter(type);
    out.default_suffixes << QString::fromStdString(DefaultExtension(type));
  }
  out.selected_filter = static_cast<int>(request.selected_type);
  return out;
}

// Offers both a decoded image and the original PNG bytes. The returned QMimeData is new, and
// setMimeData hands it to the clipboard.
QMimeData* ClipboardData(const ClipboardPicture& picture) {
  auto* data = new QMimeData;
  const QByteArray png(reinterpret_cast<const char*>(picture.png.data()), static_cast<qsizetype>(picture.png.size()));
  data->setImageData(QImage::fromData(png, "PNG"));
  // Our own lossless PNG rather than one Qt would encode on request.
  data->setData(QStringLiteral("image/png"), png);
  return data;
}

// QUrl::fromUserInput gives a bare host name a scheme and turns a local path into a file address.
QString ShellAddress(const QString& address) { return QUrl::fromUserInput(address).toString(); }

SystemServices RealSystemServices() {
  SystemServices services;
  services.show_message = ShowMessageBox;
  services.choose_file = ChooseWithFileDialog;
  services.shell_open = [](const QString& address) {
    QDesktopServices::openUrl(QUrl(ShellAddress(address)));  // the result is not examined
  };
  services.show_menu = ShowPopupMenu;
  services.choose_save_file = ChooseWithSaveDialog;
  return services;
}

// Holds the window by reference, so the window has to exist whenever a method is called.
QtToolkit::QtToolkit(MainWindow& window, SystemServices services) : window_(window), services_(std::move(services)) {}

std::string QtToolkit::BoxText(Box box) { return window_.BoxWidget(box)->GbkText(); }

void QtToolkit::SetBoxText(Box box, std::string_view gbk_text) { window_.BoxWidget(box)->SetGbkText(gbk_text); }

// Reads the Unicode text rather than its GBK form, so a path with characters outside GBK is kept
// intact. SetBoxPath likewise bypasses the box's byte limit and filter.
std::filesystem::path QtToolkit::BoxPath(Box box) { return PathFromQString(window_.BoxWidget(box)->text()); }

void QtToolkit::SetBoxPath(Box box, const std::filesystem::path& path) {
  window_.BoxWidget(box)->SetTextAsIs(QStringFromPath(path));
}

void QtToolkit::Focus(Box box) { window_.BoxWidget(box)->setFocus(Qt::OtherFocusReason); }

// Start and length are counted in GBK bytes, and both ends are rounded down to whole characters.
void QtToolkit::SelectBytes(Box box, std::size_t start, std::size_t length) {
  window_.BoxWidget(box)->SelectGbkBytes(start, length);
}

// A control counts as usable only when it is both visible and enabled.
bool QtToolkit::ControlUsable(Control control) {
  const QWidget* widget = window_.ControlWidget(control);
  return widget->isVisible() && widget->isEnabled();
}

// Passing a tab reason lets a QLineEdit select its whole text on focus, as Qt does for tabbing.
void QtToolkit::TabTo(Control control, bool forward) {
  window_.ControlWidget(control)->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}

void QtToolkit::CloseWindow() { window_.close(); }

void QtToolkit::ShowMessage(std::string_view caption, std::string_view text) {
  if (!services_.show_message) return;
  QString shown = FromGbk(text);
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));  // Qt breaks lines at LF
  services_.show_message(FromGbk(caption), shown);
}

// The path is appended after a blank line, converted from the path itself rather than from GBK.
void QtToolkit::ShowPathMessage(std::string_view caption, std::string_view text, const std::filesystem::path& path) {
  if (!services_.show_message) return;
  QString shown = FromGbk(text) + QStringLiteral("\n\n") + QStringFromPath(path);
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));  // Qt breaks lines at LF
  services_.show_message(FromGbk(caption), shown);
}

std::optional<std::filesystem::path> QtToolkit::ChooseFile(const FileDialogRequest& request) {
  if (!services_.choose_file) return std::nullopt;
  const std::optional<QString> chosen = services_.choose_file(ToQt(request));
  if (!chosen) return std::nullopt;
  return PathFromQString(*chosen);
}

void QtToolkit::ShellOpen(std::string_view address) {
  if (services_.shell_open) services_.shell_open(FromGbk(address));
}

// Because the window is the timer's context object, the call is dropped if the window is destroyed
// first.
void QtToolkit::CallLater(int milliseconds, std::function<void()> call) {
  QTimer::singleShot(milliseconds, &window_, std::move(call));
}

void QtToolkit::ApplyVisualTheme(int scheme) { qt::ApplyVisualTheme(scheme); }

// The x and y values are positions in the drawing area, which starts kBorder pixels inside the
// view. For example, (10, 20) becomes view point (11, 21), which is then mapped to screen
// coordinates. An index outside the item list is treated as no choice.
std::optional<std::size_t> QtToolkit::ShowCanvasMenu(const std::vector<MenuItem>& items, int x, int y) {
  if (!services_.show_menu) return std::nullopt;
  QList<QtMenuItem> entries;
  for (const MenuItem& item : items) entries << QtMenuItem{FromGbk(item.text), item.checkable, item.checked};
  const CanvasView* view = window_.Canvas();
  const QPoint at = view->mapToGlobal(QPoint(x + CanvasView::kBorder, y + CanvasView::kBorder));
  const std::optional<int> chosen = services_.show_menu(entries, at);
  if (!chosen || *chosen < 0 || *chosen >= entries.size()) return std::nullopt;
  return static_cast<std::size_t>(*chosen);
}

// A negative filter index or an empty path is treated as cancelled.
std::optional<SaveDialogAnswer> QtToolkit::ChooseSaveFile(const SaveDialogRequest& request) {
  if (!services_.choose_save_file) return std::nullopt;
  const std::optional<QtSaveAnswer> answer = services_.choose_save_file(ToQt(request));
  if (!answer || answer->chosen_filter < 0 || answer->path.isEmpty()) return std::nullopt;
  return SaveDialogAnswer{PathFromQString(answer->path), static_cast<std::size_t>(answer->chosen_filter)};
}

// An empty PNG returns false and leaves the clipboard as it was.
bool QtToolkit::PutPictureOnClipboard(const ClipboardPicture& picture) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (!clipboard || picture.png.empty()) return false;
  clipboard->setMimeData(ClipboardData(picture), QClipboard::Clipboard);
  return true;
}

void QtToolkit::SetCanvasDescription(std::string_view gbk_text) {
  // Qt tells the accessibility bus of the change itself.
  window_.Canvas()->setAccessibleDescription(FromGbk(gbk_text));
}

}  // namespace app::qt
