/*
 * Stands in for Toolkit in tests and records what the window asks of it. Each override appends a
 * short entry to `log` and updates the public fields. The exceptions are ControlUsable and
 * SetCanvasDescription, which write nothing to `log`. Dialogs, the canvas menu and the save dialog
 * record each request, then pop the next scripted answer from their deque, and an empty deque
 * counts as cancelled. CallLater only queues its call; a test runs queued calls oldest first with
 * RunNext. Logged and IndexOf let a test check which entries were logged and in what order.
 */
#pragma once
// A fake of app::Toolkit that records every call in order.
#include <array>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/toolkit.h"
#include "app/window_keys.h"
#include "platform/files.h"

namespace app::testing {

// Gives the word used in log entries; any value outside the five listed enumerators logs as "?".
inline const char* BoxName(Box box) {
  switch (box) {
    case Box::Nickname: return "Nickname";
    case Box::QqNumber: return "QqNumber";
    case Box::Signature: return "Signature";
    case Box::Impression: return "Impression";
    case Box::AvatarPath: return "AvatarPath";
  }
  return "?";
}

// Same naming as BoxName for the seven controls; for boxes it gives the same word, so "tab to
// Nickname" and "focus Nickname" name the box alike.
inline const char* ControlName(Control control) {
  switch (control) {
    case Control::Generate: return "Generate";
    case Control::Save: return "Save";
    case Control::Nickname: return "Nickname";
    case Control::QqNumber: return "QqNumber";
    case Control::Signature: return "Signature";
    case Control::Impression: return "Impression";
    case Control::AvatarPath: return "AvatarPath";
  }
  return "?";
}

// The delay is only logged, on queueing and on running; RunNext never waits for it.
struct PendingCall {
  int milliseconds;
  std::function<void()> call;
};

class FakeToolkit final : public Toolkit {
 public:
  // One slot per Box, reached through Text(), which casts the Box value to the index.
  std::array<std::string, 5> texts;
  std::optional<Box> focus;
  std::optional<Control> focused_control;  // a box or a push button
  // Every control starts usable; a test sets a slot to false and ControlUsable reports it by the
  // control's value.
  std::array<bool, kControlCount> usable{true, true, true, true, true, true, true};
  bool closed = false;
  struct Selection {
    std::size_t start = 0, length = 0;
  };
  // Cleared to {0, 0} whenever a box's text or path is set, so only SelectBytes leaves a non-empty
  // selection.
  std::array<Selection, 5> selections{};
  std::vector<std::string> log;
  std::vector<std::pair<std::string, std::string>> messages;  // caption, text
  std::vector<FileDialogRequest> requests;
  std::deque<std::optional<std::string>> answers;  // what the dialog returns (UTF-8 paths), in turn
  std::vector<std::string> opened;
  std::vector<PendingCall> pending;
  std::vector<int> themes;
  // Called after the message is stored in `messages`, so the callback already sees it there.
  std::function<void()> on_message;
  // The canvas menu: what was shown, and which item is chosen, in turn.
  std::vector<std::vector<MenuItem>> menus;
  std::vector<std::pair<int, int>> menu_points;
  std::deque<std::optional<std::size_t>> menu_answers;
  // The save dialog.
  std::vector<SaveDialogRequest> save_requests;
  std::deque<std::optional<SaveDialogAnswer>> save_answers;
  // The clipboard.
  std::vector<ClipboardPicture> clipboard;
  bool clipboard_works = true;
  // The canvas's descriptions, in turn; kept out of `log`, whose order the
  // window's tests compare.
  std::vector<std::string> canvas_descriptions;

  // Reads and writes the box without logging, so a test can prepare or inspect text without
  // disturbing `log`.
  std::string& Text(Box box) { return texts[static_cast<std::size_t>(box)]; }
  Selection& SelectionOf(Box box) { return selections[static_cast<std::size_t>(box)]; }

  std::string BoxText(Box box) override {
    log.push_back(std::string("read ") + BoxName(box));
    return Text(box);
  }
  // The entry carries the raw bytes after the box name, e.g. "set Nickname KW-T".
  void SetBoxText(Box box, std::string_view gbk) override {
    log.push_back(std::string("set ") + BoxName(box) + " " + std::string(gbk));
    Text(box) = std::string(gbk);
    SelectionOf(box) = {};
  }
  // The path box keeps its path as UTF-8 text, logged like any other box.
  std::filesystem::path BoxPath(Box box) override {
    log.push_back(std::string("read ") + BoxName(box));
    return platform::PathFromUtf8(Text(box));
  }
  // Converted to UTF-8 before logging, so a path box logs and stores text exactly as BoxPath later
  // reads it back.
  void SetBoxPath(Box box, const std::filesystem::path& path) override {
    const std::string text = platform::Utf8FromPath(path);
    log.push_back(std::string("set ") + BoxName(box) + " " + text);
    Text(box) = text;
    SelectionOf(box) = {};
  }
  // Both focus fields are set together, the control through ControlOf, so they stay in step.
  void Focus(Box box) override {
    log.push_back(std::string("focus ") + BoxName(box));
    focus = box;
    focused_control = ControlOf(box);
  }
  void SelectBytes(Box box, std::size_t start, std::size_t length) override {
    log.push_back(std::string("select ") + BoxName(box) + " " + std::to_string(start) + " " + std::to_string(length));
    SelectionOf(box) = {start, length};
  }
  bool ControlUsable(Control control) override { return usable[static_cast<std::size_t>(control)]; }
  // The reverse of Focus: the control is set directly and `focus` follows from BoxOf.
  void TabTo(Control control, bool forward) override {
    log.push_back(std::string(forward ? "tab to " : "back tab to ") + ControlName(control));
    focused_control = control;
    focus = BoxOf(control);
  }
  void CloseWindow() override {
    log.push_back("close");
    closed = true;
  }
  // Only the caption goes into `log`; the text is kept in `messages`.
  void ShowMessage(std::string_view caption, std::string_view text) override {
    log.push_back("message " + std::string(caption));
    messages.emplace_back(std::string(caption), std::string(text));
    if (on_message) on_message();
  }
  // The path is added after a blank line (two CRLFs) and the result goes through ShowMessage, so
  // it logs and calls on_message like any other message.
  void ShowPathMessage(std::string_view caption, std::string_view text, const std::filesystem::path& path) override {
    ShowMessage(caption, std::string(text) + "\r\n\r\n" + platform::Utf8FromPath(path));
  }
  // The request is recorded even when no answer is scripted; an empty deque and a nullopt entry
  // both return nullopt, and a string becomes a path from UTF-8.
  std::optional<std::filesystem::path> ChooseFile(const FileDialogRequest& request) override {
    log.push_back("dialog");
    requests.push_back(request);
    if (answers.empty()) return std::nullopt;
    auto answer = answers.front();
    answers.pop_front();
    if (!answer) return std::nullopt;
    return platform::PathFromUtf8(*answer);
  }
  void ShellOpen(std::string_view address) override {
    log.push_back("open " + std::string(address));
    opened.emplace_back(address);
  }
  void CallLater(int milliseconds, std::function<void()> call) override {
    log.push_back("later " + std::to_string(milliseconds));
    pending.push_back({milliseconds, std::move(call)});
  }
  void ApplyVisualTheme(int scheme) override {
    log.push_back("theme " + std::to_string(scheme));
    themes.push_back(scheme);
  }

  // Logs the point, keeps the items and point, and returns the scripted index of the chosen item,
  // or nullopt as dismissed.
  std::optional<std::size_t> ShowCanvasMenu(const std::vector<MenuItem>& items, int x, int y) override {
    log.push_back("menu " + std::to_string(x) + " " + std::to_string(y));
    menus.push_back(items);
    menu_points.emplace_back(x, y);
    if (menu_answers.empty()) return std::nullopt;
    auto answer = menu_answers.front();
    menu_answers.pop_front();
    return answer;
  }
  std::optional<SaveDialogAnswer> ChooseSaveFile(const SaveDialogRequest& request) override {
    log.push_back("save dialog");
    save_requests.push_back(request);
    if (save_answers.empty()) return std::nullopt;
    auto answer = save_answers.front();
    save_answers.pop_front();
    return answer;
  }
  // "clipboard" is logged even when clipboard_works is false; then the picture is not kept and
  // false is returned.
  bool PutPictureOnClipboard(const ClipboardPicture& picture) override {
    log.push_back("clipboard");
    if (!clipboard_works) return false;
    clipboard.push_back(picture);
    return true;
  }
  void SetCanvasDescription(std::string_view gbk_text) override { canvas_descriptions.emplace_back(gbk_text); }

  // Runs the oldest pending call; false when there is none.
  bool RunNext() {
    if (pending.empty()) return false;
    // Moved out and erased before the call runs, so a call that queues another CallLater adds to
    // `pending` without touching `next`. The "run later" entry is logged first, so entries the
    // call makes come after it.
    PendingCall next = std::move(pending.front());
    pending.erase(pending.begin());
    log.push_back("run later " + std::to_string(next.milliseconds));
    next.call();
    return true;
  }

  // Whole entries only: "message" does not match "message Save".
  bool Logged(const std::string& entry) const {
    for (const auto& e : log)
      if (e == entry) return true;
    return false;
  }
  // Position of the first entry equal to `entry`, or -1.
  int IndexOf(const std::string& entry) const {
    // The first match wins; comparing two results checks order, and -1 marks an absent entry.
    for (std::size_t i = 0; i < log.size(); ++i)
      if (log[i] == entry) return static_cast<int>(i);
    return -1;
  }
};

}  // namespace app::testing
