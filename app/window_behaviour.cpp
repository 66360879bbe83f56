/*
 * Runs the main window's behaviour through the abstract Toolkit, whatever the front end. Forwarded
 * events become operations: composing the card from the edit boxes onto the shared canvas, saving
 * it through the CardSaver, choosing the avatar in the file dialog, and moving the focus.
 * ComposeCard records the drawing and the avatar path it used and sets composed_. DrawShownCardOn
 * and the CardActions callbacks rely on these to draw the same card again. The start-up order is
 * fixed: OnCreated runs RunStartUp, which queues LoadFirstCard, which sets the first avatar path
 * and queues ComposeCard.
 */
#include "app/window_behaviour.h"

#include "app/accessible_names.h"
#include "app/app_texts.h"
#include "app/gbk_text.h"
#include "app/run_directory.h"
#include "app/sample_folder.h"
#include "app/save_location.h"
#include "app/save_message.h"
#include "app/window_layout.h"
#include "card/card_background.h"
#include "save/save_card.h"

namespace app {

// Each save prepares the folders afresh from the run directory, saves into the cards folder by way
// of the temp folder, and turns the result into a window message.
CardSaver DefaultCardSaver() {
  return [](const canvas::CardCanvas& canvas, const platform::Path& run_directory) {
    const SaveFolders folders = PrepareSaveFolders(run_directory);
    return SaveMessageFor(save::SaveCard(canvas, folders.cards, folders.temp));
  };
}

// installed_samples_ reads run_directory_ after it has been moved in. This works because member
// initialisation follows declaration order, and run_directory_ is declared first. actions_ is
// declared last, and its callbacks call back into this object.
WindowBehaviour::WindowBehaviour(Toolkit& toolkit, canvas::CardCanvas& canvas, platform::TickCounter& ticks,
                                 platform::Path run_directory, platform::Path::value_type separator, CardSaver saver)
    : toolkit_(toolkit),
      canvas_(canvas),
      ticks_(ticks),
      run_directory_(std::move(run_directory)),
      installed_samples_(InstalledSampleFolder(run_directory_)),
      separator_(separator),
      saver_(std::move(saver)),
      actions_(
          toolkit, canvas, [this] { return SaveFolder(); }, [this] { ComposeCard(); },
          [this](canvas::CardCanvas& other) { DrawShownCardOn(other); }) {}

// Each call runs PrepareSaveFolders again, so the folder can be created at that moment.
platform::Path WindowBehaviour::SaveFolder() const { return PrepareSaveFolders(run_directory_).cards; }

void WindowBehaviour::OnCreated() { RunStartUp(); }

void WindowBehaviour::OnGenerateClicked() { ComposeCard(); }

void WindowBehaviour::OnSaveClicked() { SaveCard(); }

// Every action except None returns true, so a key the window handles never reaches the control.
bool WindowBehaviour::OnWindowKey(std::optional<Control> focused, int key_code, int modifiers) {
  const ControlUsable usable = [this](Control control) { return toolkit_.ControlUsable(control); };
  const WindowKey decided = DecideWindowKey(focused, key_code, modifiers, usable);
  switch (decided.action) {
    case Action::None: return false;
    case Action::Swallow: return true;
    case Action::FocusNext: MoveFocus(focused, true); return true;
    case Action::FocusPrevious: MoveFocus(focused, false); return true;
    case Action::CloseWindow: toolkit_.CloseWindow(); return true;
    case Action::ClickButton:
      // The button's clicked event, as a click raises it; the focus stays.
      if (decided.button == Control::Generate) OnGenerateClicked();
      if (decided.button == Control::Save) OnSaveClicked();
      return true;
    case Action::CopyPicture: actions_.CopyPicture(); return true;
    case Action::SaveAs: actions_.SaveAs(); return true;
    case Action::CanvasMenu: actions_.ShowMenu(kKeyboardMenuX, kKeyboardMenuY); return true;
  }
  // Reached only for a value outside the enumerators.
  return false;
}

// A box reached gets all its bytes selected: a six-byte text selects 0..6. A button gets no
// selection.
void WindowBehaviour::MoveFocus(std::optional<Control> focused, bool forward) {
  const std::optional<Control> next =
      NextInTabOrder(focused, forward, [this](Control control) { return toolkit_.ControlUsable(control); });
  if (!next) return;
  toolkit_.TabTo(*next, forward);
  if (const std::optional<Box> box = BoxOf(*next)) toolkit_.SelectBytes(*box, 0, toolkit_.BoxText(*box).size());
}

// Modifiers are ignored. Enter moves Nickname to QqNumber to Signature to Impression, each with
// its text selected. Enter in Impression opens the avatar dialog instead.
void WindowBehaviour::OnKeyDown(Box box, int key_code, int /*modifiers*/) {
  switch (box) {
    case Box::Nickname:
      if (key_code == kKeyEnter) FocusAndSelect(Box::QqNumber);
      break;
    case Box::QqNumber:
      if (key_code == kKeyEnter) FocusAndSelect(Box::Signature);
      break;
    case Box::Signature:
      if (key_code == kKeyEnter) FocusAndSelect(Box::Impression);
      break;
    case Box::Impression:
      if (key_code == kKeyEnter) {
        toolkit_.Focus(Box::AvatarPath);  // its selection is not changed
        PickAvatar();
      }
      break;
    case Box::AvatarPath:
      ComposeCard();  // whatever the key, before the key changes the text
      break;
  }
}

void WindowBehaviour::OnAvatarPathLeftButtonUp() { PickAvatar(); }

// The steps run in this order: theme, credit box, home page, then the focus on Nickname, before
// the first card is queued.
void WindowBehaviour::RunStartUp() {
  toolkit_.ApplyVisualTheme(kVisualThemeScheme);
  toolkit_.ShowMessage(kCreditCaption, kCreditText);
  toolkit_.ShellOpen(kHomePageAddress);
  FocusAndSelect(Box::Nickname);
  // The start-up "thread": handed to the main thread, it runs once the event
  // loop handles events, that is once the window is shown.
  toolkit_.CallLater(0, [this] { LoadFirstCard(); });
}

void WindowBehaviour::LoadFirstCard() {
  toolkit_.SetBoxPath(Box::AvatarPath, FirstAvatarPath());
  // A queued call instead of a busy wait: the main thread stays free.
  toolkit_.CallLater(kFirstCardDelayMilliseconds, [this] { ComposeCard(); });
}

// Each field is read through the toolkit at call time; nothing is cached between calls.
card::CardInputs ReadBoxes(Toolkit& toolkit, canvas::PictureFit fit) {
  card::CardInputs inputs;
  inputs.nickname = toolkit.BoxText(Box::Nickname);
  inputs.qq_number = toolkit.BoxText(Box::QqNumber);
  inputs.signature = toolkit.BoxText(Box::Signature);
  inputs.impression = toolkit.BoxText(Box::Impression);
  inputs.avatar_path = toolkit.BoxPath(Box::AvatarPath);
  inputs.avatar_fit = fit;
  return inputs;
}

// The drawing and path are stored before drawing, so a redraw at another scale repeats this exact
// card even when the avatar fails.
void WindowBehaviour::ComposeCard() {
  const card::CardInputs inputs = ReadBoxes(toolkit_, actions_.AvatarFit());
  last_drawing_ = card::PickCardDrawing(inputs, ticks_, tag_colors_);
  last_avatar_path_ = inputs.avatar_path;
  composed_ = true;
  // An avatar that cannot be drawn is simply left out: the path box shows
  // what the user typed, and every key composes again.
  (void)DrawLastCardOn(canvas_);
  toolkit_.SetCanvasDescription(
      CanvasDescription(inputs.nickname, inputs.qq_number, inputs.signature, inputs.impression));
}

canvas::ErrorOr<void> WindowBehaviour::DrawLastCardOn(canvas::CardCanvas& canvas) const {
  return card::ComposeCardWithAvatarFile(canvas, last_drawing_, last_avatar_path_);
}

// Before the first compose, the background is picked for the target canvas's own scale, not this
// window's.
void WindowBehaviour::DrawShownCardOn(canvas::CardCanvas& canvas) const {
  if (composed_)
    (void)DrawLastCardOn(canvas);
  else
    canvas.SetBackgroundPicture(card::CardBackgroundBytes(canvas.Scale()));
}

// Without a saver, Save does nothing and shows no message.
void WindowBehaviour::SaveCard() {
  if (!saver_) return;
  const SaveMessage message = saver_(canvas_, run_directory_);
  toolkit_.ShowPathMessage(message.caption, message.text, message.path);
}

// Installed samples win when present; otherwise the QQshow folder under the run directory is
// joined with separator_.
platform::Path WindowBehaviour::AvatarFolder() const {
  if (installed_samples_) return *installed_samples_;
  return JoinPath(run_directory_, "QQshow", separator_);
}

platform::Path WindowBehaviour::FirstAvatarPath() const { return JoinPath(AvatarFolder(), "01.jpg", separator_); }

FileDialogRequest WindowBehaviour::AvatarDialogRequest() const {
  FileDialogRequest request;
  request.initial_folder = AvatarFolder();
  request.initial_file_name = remembered_file_name_;
  // The first entry stays the one selected at the start.
  request.file_types = {FileType{kPictureFileTypeDescription, {"*.jpg", "*.gif", "*.bmp"}},
                        FileType{kAllPicturesFileTypeDescription,
                                 {"*.jpg", "*.jpeg", "*.jpe", "*.jfif", "*.png", "*.gif", "*.bmp", "*.webp", "*.heic",
                                  "*.heif", "*.avif", "*.ico", "*.cur", "*.pcx"}}};
  // Index 0 is the narrower jpg/gif/bmp entry.
  request.selected_type = 0;
  return request;
}

void WindowBehaviour::PickAvatar() {
  const std::optional<platform::Path> chosen = toolkit_.ChooseFile(AvatarDialogRequest());
  // A cancel (or a path longer than the platform takes, which counts as one)
  // leaves 编辑框_URL as it was instead of putting the remembered name back.
  // Which characters the path holds does not matter.
  if (!chosen || chosen->empty() || chosen->native().size() > kMaxChosenPathLength) return;
  // Only an accepted choice updates the remembered name, so the next dialog opens on it.
  remembered_file_name_ = *chosen;
  toolkit_.SetBoxPath(Box::AvatarPath, remembered_file_name_);
}

void WindowBehaviour::FocusAndSelect(Box box) {
  toolkit_.Focus(box);
  const std::string text = toolkit_.BoxText(box);
  constexpr std::size_t kStoredSelectionStart = 0;
  // The selection length is WholeCharacterBytes of the text from start 0 with the 200-byte cap,
  // not the raw cap.
  toolkit_.SelectBytes(box, kStoredSelectionStart, WholeCharacterBytes(text, kStoredSelectionStart, kFocusSelectBytes));
}

}  // namespace app
