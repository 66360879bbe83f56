/*
 * Turns the canvas's context menu into commands on the shown card: copying it to the clipboard as
 * BMP and PNG, saving it through a dialog at one of six format and size choices, switching how the
 * avatar fills its frame, and taking a dropped file as the avatar. CardActions keeps the avatar
 * fit that CanvasMenuItems reads to check its third entry. SaveAsRequest builds the dialog's types
 * from SaveAsChoices, and ResolveSaveAsTarget maps the dialog's chosen index back onto the same
 * list, so both rely on its order. Sizes above 1x are drawn afresh on a new canvas through
 * draw_again rather than enlarged.
 */
#include "app/card_actions.h"

#include <cstdint>
#include <string>
#include <type_traits>

#include "app/save_message.h"
#include "canvas/take_snapshot.h"
#include "card/card_background.h"
#include "save/save_card_as.h"

namespace app {
namespace {

// A typed extension and the format it decides; these are checked before the chosen type is looked
// at.
struct TypedExtension {
  const char* extension;
  save::CardFormat format;
};
constexpr TypedExtension kTypedExtensions[] = {
    {".jpg", save::CardFormat::Jpeg}, {".jpeg", save::CardFormat::Jpeg}, {".png", save::CardFormat::Png}};

// The name's extension (".png"), any letter case, as ASCII lower case; empty
// when it has none or it is not ASCII.
std::string LowerExtension(const platform::Path& path) {
  std::string out;
  // Held in a variable: a range over the temporaries' text would outlive them.
  const platform::Path extension = path.filename().extension();
  for (const auto unit : extension.native()) {
    // char on Linux, wchar_t on Windows: compared as an unsigned code unit.
    const auto c = static_cast<std::uint32_t>(static_cast<std::make_unsigned_t<platform::Path::value_type>>(unit));
    // Any non-ASCII unit makes the whole extension empty, so it matches no entry in
    // kTypedExtensions and the chosen type's extension is added.
    if (c > 0x7F) return {};
    // Only A..Z are folded, so ".PNG" becomes ".png" and ".JpEg" becomes ".jpeg".
    out += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  }
  return out;
}

}  // namespace

const std::vector<SaveAsChoice>& SaveAsChoices() {
  static const std::vector<SaveAsChoice> choices = {
      {save::CardFormat::Jpeg, 1, &kJpegFileType, "*.jpg"},   {save::CardFormat::Png, 1, &kPngFileType, "*.png"},
      {save::CardFormat::Jpeg, 2, &kJpegFileType2x, "*.jpg"}, {save::CardFormat::Png, 2, &kPngFileType2x, "*.png"},
      {save::CardFormat::Jpeg, 3, &kJpegFileType3x, "*.jpg"}, {save::CardFormat::Png, 3, &kPngFileType3x, "*.png"},
  };
  return choices;
}

SaveAsTarget ResolveSaveAsTarget(const platform::Path& chosen_path, std::size_t chosen_type) {
  const std::vector<SaveAsChoice>& choices = SaveAsChoices();
  // An index past the end of the list falls back to the first choice, JPEG at 1x.
  const SaveAsChoice& choice = choices[chosen_type < choices.size() ? chosen_type : 0];
  const std::string extension = LowerExtension(chosen_path);
  // For example, "card.PNG" chosen with type 2 (JPEG at 2x) is written as PNG at 2x, because the
  // scale always comes from the chosen type.
  for (const TypedExtension& typed : kTypedExtensions)
    if (extension == typed.extension) return {chosen_path, typed.format, choice.scale};
  platform::Path path = chosen_path;
  // For example, "card.txt" with type 0 becomes "card.txt.jpg", since ".txt" is not a typed
  // extension.
  path += std::string_view(choice.pattern).substr(1);  // "*.jpg" -> ".jpg"
  return {path, choice.format, choice.scale};
}

std::vector<MenuItem> CanvasMenuItems(canvas::PictureFit fit) {
  return {MenuItem{kCopyPictureItem}, MenuItem{kSaveAsItem},
          MenuItem{kKeepProportionsItem, true, fit == canvas::PictureFit::Crop}};
}

CardActions::CardActions(Toolkit& toolkit, const canvas::CardCanvas& canvas,
                         std::function<platform::Path()> save_folder, std::function<void()> compose,
                         DrawAgain draw_again)
    : toolkit_(toolkit),
      canvas_(canvas),
      save_folder_(std::move(save_folder)),
      compose_(std::move(compose)),
      draw_again_(std::move(draw_again)) {}

void CardActions::ShowMenu(int x, int y) {
  // The chosen index follows the order of CanvasMenuItems, which is also the order of
  // CanvasCommand.
  const std::optional<std::size_t> chosen = toolkit_.ShowCanvasMenu(CanvasMenuItems(fit_), x, y);
  if (!chosen) return;
  if (*chosen == 0) Run(CanvasCommand::CopyPicture);
  if (*chosen == 1) Run(CanvasCommand::SaveAs);
  if (*chosen == 2) Run(CanvasCommand::KeepProportions);
}

void CardActions::Run(CanvasCommand command) {
  switch (command) {
    case CanvasCommand::CopyPicture: CopyPicture(); break;
    case CanvasCommand::SaveAs: SaveAs(); break;
    case CanvasCommand::KeepProportions: ToggleKeepProportions(); break;
  }
}

void CardActions::CopyPicture() {
  ClipboardPicture picture;
  // The card as shown: the same snapshot Save takes.
  picture.bmp_file = canvas::TakeSnapshot(canvas_, 0, 0);
  // If encoding fails, png stays empty, and the check below reports it without calling
  // PutPictureOnClipboard.
  if (auto png = save::EncodeCardFile(picture.bmp_file, save::CardFormat::Png)) picture.png = std::move(*png);
  if (picture.bmp_file.empty() || picture.png.empty() || !toolkit_.PutPictureOnClipboard(picture))
    toolkit_.ShowMessage(kCopyFailedCaption, kCopyFailedText);
}

SaveDialogRequest CardActions::SaveAsRequest() const {
  SaveDialogRequest request;
  // Without a save_folder callback, the dialog gets an empty initial folder.
  request.initial_folder = save_folder_ ? save_folder_() : platform::Path();
  for (const SaveAsChoice& choice : SaveAsChoices())
    request.file_types.push_back(FileType{*choice.description, {choice.pattern}});
  // Index 0 is JPEG at 1x.
  request.selected_type = 0;
  return request;
}

void CardActions::SaveAs() {
  const std::optional<SaveDialogAnswer> answer = toolkit_.ChooseSaveFile(SaveAsRequest());
  if (!answer || answer->path.empty()) return;  // cancelled: nothing written, nothing said
  const SaveAsTarget target = ResolveSaveAsTarget(answer->path, answer->chosen_type);
  // Told as Save's outcome is: "保存成功" naming the file, or "保存失败".
  if (target.scale == 1) {  // the canvas shown is the 1x card
    const SaveMessage message = SaveMessageFor(save::SaveCardAs(canvas_, target.path, target.format));
    toolkit_.ShowPathMessage(message.caption, message.text, message.path);
    return;
  }
  // The card shown, drawn afresh at the size asked rather than enlarged.
  canvas::CardCanvas larger(canvas_.Font(), card::CardBackgroundBytes(target.scale), canvas_.Dpi(), target.scale);
  draw_again_(larger);
  const SaveMessage message = SaveMessageFor(save::SaveCardAs(larger, target.path, target.format));
  toolkit_.ShowPathMessage(message.caption, message.text, message.path);
}

void CardActions::ToggleKeepProportions() {
  // Each call flips between Crop and Stretch, and compose_ draws the card again so the change
  // shows.
  fit_ = fit_ == canvas::PictureFit::Crop ? canvas::PictureFit::Stretch : canvas::PictureFit::Crop;
  if (compose_) compose_();
}

void CardActions::Drop(const std::vector<DroppedItem>& items) {
  for (const DroppedItem& item : items) {
    // Items that are not local files, and items with empty paths, are passed over. The first
    // usable one ends the loop.
    if (!item.local_file || item.path.empty()) continue;
    toolkit_.SetBoxPath(Box::AvatarPath, item.path);
    if (compose_) compose_();
    return;  // of several files the first counts
  }
}

}  // namespace app
