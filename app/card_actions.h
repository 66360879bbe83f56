#pragma once
// What the window does with the card beyond Generate and Save: its context
// menu, copying it to the clipboard, saving it where the user chooses, and
// taking a dropped file as the avatar. The front ends forward the events; all
// the deciding is here.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/toolkit.h"
#include "app/window_texts.h"
#include "canvas/card_canvas.h"
#include "canvas/picture_fit.h"
#include "platform/files.h"
#include "save/card_file.h"

namespace app {

inline const std::string kCopyPictureItem{texts::kCopyPictureItem};
inline const std::string kSaveAsItem{texts::kSaveAsItem};
// The avatar cropped to fill its frame instead of stretched.
inline const std::string kKeepProportionsItem{texts::kKeepProportionsItem};
// The save dialog's file types.
inline const std::string kJpegFileType{texts::kJpegFileType};
inline const std::string kPngFileType{texts::kPngFileType};
// The same at twice and three times the size, with the size in pixels.
inline const std::string kJpegFileType2x{texts::kJpegFileType2x};
inline const std::string kPngFileType2x{texts::kPngFileType2x};
inline const std::string kJpegFileType3x{texts::kJpegFileType3x};
inline const std::string kPngFileType3x{texts::kPngFileType3x};
inline const std::string kCopyFailedCaption{texts::kCopyFailedCaption};
inline const std::string kCopyFailedText{texts::kCopyFailedText};

// The menu's entries, in the order of CanvasMenuItems().
enum class CanvasCommand { CopyPicture, SaveAs, KeepProportions };

// One of Save as's file types: a format at a size. Both front ends offer
// the same list, so the size sits beside the format in the one list of types
// every save dialog has.
struct SaveAsChoice {
  save::CardFormat format;         // JPEG or PNG
  int scale;                       // the card at 1, 2 or 3 times 273 x 159
  const std::string* description;  // GBK
  const char* pattern;             // "*.jpg": its extension is added to a bare name
};
// In the dialog's order: JPEG and PNG at 1x (the first chosen at the start,
// as before sizes were offered), then at 2x and 3x.
const std::vector<SaveAsChoice>& SaveAsChoices();

// The file, its kind and size for what the user confirmed: a typed ".jpg",
// ".jpeg" or ".png" (any letter case) decides the kind; otherwise the
// chosen type does, and its extension is added to the name. The size is
// always the chosen type's.
struct SaveAsTarget {
  platform::Path path;
  save::CardFormat format;  // JPEG or PNG, the kinds Save as writes
  int scale = 1;
};
SaveAsTarget ResolveSaveAsTarget(const platform::Path& chosen_path, std::size_t chosen_type);

// The menu's entries, 保持比例 checked when the avatar keeps its proportions.
std::vector<MenuItem> CanvasMenuItems(canvas::PictureFit fit);

// The keyboard's menu opens here, near the canvas's top-left corner.
inline constexpr int kKeyboardMenuX = 8;
inline constexpr int kKeyboardMenuY = 8;

class CardActions {
 public:
  // `save_folder` says where Save writes; `compose` runs ComposeCard;
  // `draw_again` draws the card shown on another canvas (another scale),
  // tag colours and all, for Save as at 2x and 3x.
  using DrawAgain = std::function<void(canvas::CardCanvas& canvas)>;
  CardActions(Toolkit& toolkit, const canvas::CardCanvas& canvas, std::function<platform::Path()> save_folder,
              std::function<void()> compose, DrawAgain draw_again);

  // Right button or the context-menu key: the menu, then the chosen command.
  void ShowMenu(int x, int y);

  void CopyPicture();
  void SaveAs();
  // Switches the avatar between stretched and cropped to fill its frame,
  // and composes the card again to show it.
  void ToggleKeepProportions();
  // How the avatar goes into its frame: stretched until the user asks
  // otherwise; remembered until the program ends, never saved.
  canvas::PictureFit AvatarFit() const { return fit_; }
  // The first local file's path goes into 编辑框_URL and the card is composed, as
  // typing the path would; anything else is ignored.
  void Drop(const std::vector<DroppedItem>& items);

  SaveDialogRequest SaveAsRequest() const;

 private:
  void Run(CanvasCommand command);

  Toolkit& toolkit_;
  const canvas::CardCanvas& canvas_;
  std::function<platform::Path()> save_folder_;
  std::function<void()> compose_;
  DrawAgain draw_again_;
  canvas::PictureFit fit_ = canvas::PictureFit::Stretch;
};

}  // namespace app
