#pragma once
// The system services the Qt front end's tests put in place of the real
// ones: each records what it was asked and answers from its queue, nothing
// once the queue is empty, so that no real dialog, message box or browser
// ever opens.
#include <QList>
#include <QPair>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <optional>

#include "app/qt/qt_toolkit.h"

namespace app::qt {

struct FakeSystem {
  // The messages, file-open dialogs and shell opens, in order: "message
  // CAPTION", "dialog", "open ADDRESS".
  QStringList log;
  QList<QPair<QString, QString>> messages;  // caption, text
  std::function<void()> on_message;         // called while a message is up
  QList<QtFileDialogRequest> file_requests;
  std::deque<std::optional<QString>> file_answers;
  std::function<void()> on_dialog;  // called while the file-open dialog is up
  QStringList opened;
  // The pop-up menus' texts and where they were shown; `real_menu` shows
  // Qt's own menu instead of answering from the queue.
  QList<QStringList> menus;
  QList<QPoint> menu_points;
  std::deque<std::optional<int>> menu_answers;
  bool real_menu = false;
  QList<QtSaveDialogRequest> save_requests;
  std::deque<std::optional<QtSaveAnswer>> save_answers;
};

// The front of `answers`, taken off; nothing when it is empty.
template <typename T>
std::optional<T> NextAnswer(std::deque<std::optional<T>>& answers) {
  if (answers.empty()) return std::nullopt;
  std::optional<T> answer = answers.front();
  answers.pop_front();
  return answer;
}

// Services over `fake`, which must outlive them.
inline SystemServices FakeServices(FakeSystem& fake) {
  SystemServices s;
  s.show_message = [&fake](const QString& caption, const QString& text) {
    fake.log << "message " + caption;
    fake.messages.append({caption, text});
    if (fake.on_message) fake.on_message();
  };
  s.choose_file = [&fake](const QtFileDialogRequest& request) {
    fake.log << "dialog";
    fake.file_requests.append(request);
    if (fake.on_dialog) fake.on_dialog();
    return NextAnswer(fake.file_answers);
  };
  s.shell_open = [&fake](const QString& address) {
    fake.log << "open " + address;
    fake.opened << address;
  };
  s.show_menu = [&fake, real_menu = RealSystemServices().show_menu](const QList<QtMenuItem>& items,
                                                                    const QPoint& at) -> std::optional<int> {
    QStringList texts;
    for (const QtMenuItem& item : items) texts << item.text;
    fake.menus << texts;
    fake.menu_points << at;
    if (fake.real_menu) return real_menu(items, at);
    return NextAnswer(fake.menu_answers);
  };
  s.choose_save_file = [&fake](const QtSaveDialogRequest& request) {
    fake.save_requests << request;
    return NextAnswer(fake.save_answers);
  };
  return s;
}

}  // namespace app::qt
