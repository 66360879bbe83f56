#include "app/card_actions.h"

#include "canvas/take_snapshot.h"

#ifdef SHOWCARD_HAVE_SAVE
#include "save/save_card_as.h"
#endif

namespace app {
namespace {

constexpr int kCtrl = 1;
constexpr int kShift = 2;

struct KindEntry {
  CardFileKind kind;
  const char* extension;  // added to a name that has none of the known ones
};
// In the order of the dialog's file types.
constexpr KindEntry kKinds[] = {{CardFileKind::Jpeg, ".jpg"}, {CardFileKind::Png, ".png"}};

struct TypedExtension {
  const char* extension;
  CardFileKind kind;
};
constexpr TypedExtension kTypedExtensions[] = {
    {".jpg", CardFileKind::Jpeg}, {".jpeg", CardFileKind::Jpeg}, {".png", CardFileKind::Png}};

bool EndsWithCaseBlind(std::string_view text, std::string_view ending) {
  if (text.size() < ending.size()) return false;
  const std::string_view tail = text.substr(text.size() - ending.size());
  for (std::size_t i = 0; i < ending.size(); ++i) {
    char c = tail[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != ending[i]) return false;
  }
  return true;
}

#ifdef SHOWCARD_HAVE_SAVE
save::CardFileType SaveType(CardFileKind kind) {
  return kind == CardFileKind::Png ? save::CardFileType::Png : save::CardFileType::Jpeg;
}
#endif

}  // namespace

CardShortcut CardShortcutFor(int key_code, int modifiers) {
  if (modifiers == (kCtrl | kShift)) {
    if (key_code == 'C') return CardShortcut::CopyPicture;
    if (key_code == 'S') return CardShortcut::SaveAs;
  }
  if (key_code == kKeyContextMenu && modifiers == 0) return CardShortcut::CanvasMenu;
  return CardShortcut::None;
}

SaveAsTarget ResolveSaveAsTarget(std::string_view chosen_path, std::size_t chosen_type) {
  for (const TypedExtension& typed : kTypedExtensions)
    if (chosen_path.size() > std::string_view(typed.extension).size() &&
        EndsWithCaseBlind(chosen_path, typed.extension))
      return {std::string(chosen_path), typed.kind};
  const KindEntry& entry = kKinds[chosen_type < std::size(kKinds) ? chosen_type : 0];
  return {std::string(chosen_path) + entry.extension, entry.kind};
}

const std::vector<std::string>& CanvasMenuItems() {
  static const std::vector<std::string> items{kCopyPictureItem, kSaveAsItem};
  return items;
}

CardActions::CardActions(Toolkit& toolkit, const canvas::CardCanvas& canvas,
                         std::function<std::string()> save_folder, std::function<void()> compose)
    : toolkit_(toolkit), canvas_(canvas), save_folder_(std::move(save_folder)), compose_(std::move(compose)) {}

void CardActions::ShowMenu(int x, int y) {
  const std::optional<std::size_t> chosen = toolkit_.ShowCanvasMenu(CanvasMenuItems(), x, y);
  if (!chosen) return;
  if (*chosen == 0) Run(CanvasCommand::CopyPicture);
  if (*chosen == 1) Run(CanvasCommand::SaveAs);
}

bool CardActions::RunShortcut(int key_code, int modifiers) {
  switch (CardShortcutFor(key_code, modifiers)) {
    case CardShortcut::None: return false;
    case CardShortcut::CopyPicture: CopyPicture(); return true;
    case CardShortcut::SaveAs: SaveAs(); return true;
    case CardShortcut::CanvasMenu: ShowMenu(kKeyboardMenuX, kKeyboardMenuY); return true;
  }
  return false;
}

void CardActions::Run(CanvasCommand command) {
  switch (command) {
    case CanvasCommand::CopyPicture: CopyPicture(); break;
    case CanvasCommand::SaveAs: SaveAs(); break;
  }
}

void CardActions::CopyPicture() {
  ClipboardPicture picture;
  // The card as shown: the same snapshot Save takes.
  picture.bmp_file = canvas::TakeSnapshot(canvas_, 0, 0);
#ifdef SHOWCARD_HAVE_SAVE
  if (auto png = save::EncodeCardFile(picture.bmp_file, save::CardFileType::Png)) picture.png = std::move(*png);
#endif
  if (picture.bmp_file.empty() || picture.png.empty() || !toolkit_.PutPictureOnClipboard(picture))
    toolkit_.ShowMessage(kCopyFailedCaption, kCopyFailedText);
}

SaveDialogRequest CardActions::SaveAsRequest() const {
  SaveDialogRequest request;
  request.initial_folder = save_folder_ ? save_folder_() : std::string();
  request.file_types = {FileType{kJpegFileType, {"*.jpg"}}, FileType{kPngFileType, {"*.png"}}};
  request.selected_type = 0;
  return request;
}

void CardActions::SaveAs() {
  const std::optional<SaveDialogAnswer> answer = toolkit_.ChooseSaveFile(SaveAsRequest());
  if (!answer || answer->path.empty()) return;  // cancelled: nothing written, nothing said
  const SaveAsTarget target = ResolveSaveAsTarget(answer->path, answer->chosen_type);
#ifdef SHOWCARD_HAVE_SAVE
  const save::SaveOutcome outcome = save::SaveCardAs(canvas_, target.path, SaveType(target.kind));
  toolkit_.ShowMessage(outcome.caption, outcome.message);
#endif
}

void CardActions::Drop(const std::vector<DroppedItem>& items) {
  for (const DroppedItem& item : items) {
    if (!item.local_file || item.path.empty()) continue;
    toolkit_.SetBoxText(Box::AvatarPath, item.path);
    if (compose_) compose_();
    return;  // of several files the first counts
  }
}

}  // namespace app
