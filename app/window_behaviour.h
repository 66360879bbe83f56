#pragma once
// What the main window 窗口 does, independent of the toolkit: the event table
// of the main window, FocusAndSelect, RunStartUp and LoadFirstCard, and
// PickAvatar. A front end creates the window and its controls,
// forwards the events below, and implements Toolkit.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/card_actions.h"
#include "app/save_message.h"
#include "app/toolkit.h"
#include "app/window_keys.h"
#include "canvas/card_canvas.h"
#include "card/card_inputs.h"
#include "card/compose_card.h"
#include "platform/files.h"
#include "platform/tick_counter.h"

namespace app {

// Saves the card the canvas shows and says how it went: into the run
// directory, or the user's folders when an installed program cannot write
// there (DefaultCardSaver).
using CardSaver = std::function<SaveMessage(const canvas::CardCanvas& canvas, const platform::Path& run_directory)>;

// save::SaveCard, worded for the window.
CardSaver DefaultCardSaver();

// The card inputs read afresh from the edit boxes, one by one in the order
// the window reads them.
card::CardInputs ReadBoxes(Toolkit& toolkit, canvas::PictureFit fit);

class WindowBehaviour {
 public:
  // FocusAndSelect selects this many bytes from the stored start 0.
  static constexpr std::size_t kFocusSelectBytes = 200;
  // The start-up card is composed this long after the window is shown.
  static constexpr int kFirstCardDelayMilliseconds = 300;
  // Longer chosen paths (in the system's own units) count as a cancelled
  // dialog: the platform could not open them anyway.
  static constexpr std::size_t kMaxChosenPathLength = platform::kMaxPathLength;
  static constexpr int kVisualThemeScheme = 3;

  WindowBehaviour(Toolkit& toolkit, canvas::CardCanvas& canvas, platform::TickCounter& ticks,
                  platform::Path run_directory, platform::Path::value_type separator, CardSaver saver);

  // The window's event table.
  void OnCreated();          // 窗口 created, not yet shown: RunStartUp
  void OnGenerateClicked();  // 生成: ComposeCard
  void OnSaveClicked();      // 保存: SaveCard
  // Key down anywhere in the window, before any control sees the key: the
  // window's own keyboard handling (app/window_keys.h). `focused` is the
  // control with the focus, if any; `modifiers` are kCtrl, kShift and kAlt.
  // True when the key is used up: the control must not get it.
  bool OnWindowKey(std::optional<Control> focused, int key_code, int modifiers);
  // Key down in an edit box, after the window's own keyboard handling and
  // before the box sees the key; `key_code` as HandlerKeyCode gives it.
  void OnKeyDown(Box box, int key_code, int modifiers);
  void OnAvatarPathLeftButtonUp();  // 编辑框_URL: PickAvatar
  // Right button released on 画板, at (x, y) of its drawing area: its menu.
  void OnCanvasContextMenu(int x, int y) { actions_.ShowMenu(x, y); }
  // Something dropped anywhere on the window.
  void OnDropped(const std::vector<DroppedItem>& items) { actions_.Drop(items); }

  // The operations.
  void RunStartUp();
  void LoadFirstCard();
  // Reads the boxes, picks the tag colours and draws the card on the canvas.
  void ComposeCard();
  void SaveCard();
  void PickAvatar();
  void FocusAndSelect(Box box);
  // Tab or Shift+Tab from `focused`; an edit box reached shows its whole
  // text selected, as in the system's dialogs.
  void MoveFocus(std::optional<Control> focused, bool forward);

  const platform::Path& RunDirectory() const { return run_directory_; }
  platform::Path FirstAvatarPath() const;
  platform::Path AvatarFolder() const;
  // The file dialog's remembered file name: empty at start, then the last
  // confirmed choice.
  const platform::Path& RememberedFileName() const { return remembered_file_name_; }
  FileDialogRequest AvatarDialogRequest() const;
  // The folder Save writes cards into (created when it is the user's own);
  // Save as starts there.
  platform::Path SaveFolder() const;
  CardActions& Actions() { return actions_; }
  // The card ComposeCard drew last (empty texts before the first) and the
  // avatar path it read: drawing them again on a canvas of another scale
  // gives the same card, tag colours included.
  const card::CardDrawing& LastDrawing() const { return last_drawing_; }
  const platform::Path& LastAvatarPath() const { return last_avatar_path_; }
  canvas::ErrorOr<void> DrawLastCardOn(canvas::CardCanvas& canvas) const;
  // What the canvas shows, drawn again on a canvas of another scale (a
  // dense screen's view, Save as at 2x): the last card, or before the first
  // the bare background the canvas starts with.
  void DrawShownCardOn(canvas::CardCanvas& canvas) const;

 private:
  Toolkit& toolkit_;
  canvas::CardCanvas& canvas_;
  platform::TickCounter& ticks_;
  // Kept for the window's life: every card it composes draws new colours.
  card::TagColorCounter tag_colors_;
  card::CardDrawing last_drawing_;
  bool composed_ = false;
  platform::Path last_avatar_path_;
  platform::Path run_directory_;
  // The installed sample avatars, when there is no QQshow beside the program.
  std::optional<platform::Path> installed_samples_;
  platform::Path::value_type separator_;
  CardSaver saver_;
  platform::Path remembered_file_name_;
  CardActions actions_;
};

}  // namespace app
