#include "card/compose_card.h"

#include "card/card_background.h"
#include "card/split_text.h"
#include "card/tag_color.h"
#include "platform/files.h"

namespace card {
namespace {

constexpr canvas::ColorRef kNameColor = 0xE96F15;
constexpr canvas::ColorRef kSignatureColor = 0x808080;
constexpr canvas::ColorRef kDayCountColor = 0x000000;
// "7565天" and "88天"
constexpr std::string_view kFirstDayCount = texts::kFirstDayCount;
constexpr std::string_view kSecondDayCount = texts::kSecondDayCount;
// Where each part of the card goes, in canvas pixels from the top-left.
constexpr std::int32_t kTextLeft = 88;  // the name line, the signature and the tags
constexpr std::int32_t kNameTop = 5;
constexpr std::int32_t kSignatureTop = 21;
constexpr std::int32_t kDayCountTop = 58;
constexpr std::int32_t kFirstDayCountLeft = 105;
constexpr std::int32_t kSecondDayCountLeft = 173;
constexpr std::int32_t kTagTop = 77;
constexpr canvas::Region kAvatarFrame{5, 5, 78, 128};
// Text sizes in points.
constexpr std::int32_t kTextPoints = 9;
constexpr std::int32_t kDayCountPoints = 10;
// Tags advance by this much per byte, whatever the glyphs' real widths.
constexpr std::int32_t kTagAdvancePerByte = 8;

// Everything but the avatar, from the background up.
void DrawTexts(canvas::CardCanvas& canvas, const CardDrawing& drawing) {
  // Wipes the previous card at once, so no separate wait for a repaint. The
  // background drawn for the canvas's scale keeps its edges sharp there.
  canvas.SetBackgroundPicture(CardBackgroundBytes(canvas.Scale()));

  canvas.SetFontSize(kTextPoints);
  canvas.SetTextColor(kNameColor);
  std::string name_line = drawing.nickname;
  name_line += '(';
  name_line += drawing.qq_number;
  name_line += ')';
  canvas.WriteTextAt(kTextLeft, kNameTop, name_line);

  canvas.SetTextColor(kSignatureColor);
  canvas.WriteTextAt(kTextLeft, kSignatureTop, drawing.signature);

  canvas.SetFontSize(kDayCountPoints);
  canvas.SetTextColor(kDayCountColor);
  canvas.WriteTextAt(kFirstDayCountLeft, kDayCountTop, kFirstDayCount);
  canvas.WriteTextAt(kSecondDayCountLeft, kDayCountTop, kSecondDayCount);

  const std::vector<std::string> pieces = SplitText(drawing.impression, kTagDelimiter);
  std::int64_t bytes_before = 0;
  for (std::size_t k = 0; k < pieces.size(); ++k) {
    canvas.SetTextColor(k < drawing.tag_colors.size() ? drawing.tag_colors[k] : kDayCountColor);
    const auto x = static_cast<std::int32_t>(kTextLeft + kTagAdvancePerByte * bytes_before);
    if (k + 1 < pieces.size())
      canvas.WriteTextAt(x, kTagTop, pieces[k] + std::string(kTagDelimiter));
    else
      canvas.WriteTextAt(x, kTagTop, pieces[k]);
    bytes_before += static_cast<std::int64_t>(pieces[k].size());
    if (bytes_before > (std::int64_t{1} << 28)) bytes_before = std::int64_t{1} << 28;  // far off the card anyway
  }
}

}  // namespace

CardDrawing PickCardDrawing(const CardInputs& inputs, platform::TickCounter& ticks, TagColorCounter& counter) {
  CardDrawing drawing{inputs.nickname, inputs.qq_number, inputs.signature, inputs.impression, {}, inputs.avatar_fit};
  const std::size_t tags = SplitText(inputs.impression, kTagDelimiter).size();
  drawing.tag_colors.reserve(tags);
  for (std::size_t k = 0; k < tags; ++k) drawing.tag_colors.push_back(PickTagColor(ticks, counter));
  return drawing;
}

canvas::ErrorOr<void> ComposeCard(canvas::CardCanvas& canvas, const CardDrawing& drawing,
                                  const canvas::ByteSource& avatar, std::string_view avatar_identity) {
  DrawTexts(canvas, drawing);
  if (!avatar) return {};
  canvas.SetPictureFit(drawing.avatar_fit);
  return canvas.DrawPictureFrom(avatar, kAvatarFrame.x, kAvatarFrame.y, kAvatarFrame.width, kAvatarFrame.height,
                                avatar_identity);
}

canvas::ErrorOr<void> ComposeCardWithAvatarFile(canvas::CardCanvas& canvas, const CardDrawing& drawing,
                                                const std::filesystem::path& avatar_path) {
  // Read as it decodes, so a large photo is never held whole.
  const std::unique_ptr<platform::FileReader> avatar =
      avatar_path.empty() ? nullptr : platform::FileReader::Open(avatar_path);
  if (!avatar) {
    DrawTexts(canvas, drawing);
    if (avatar_path.empty()) return {};
    return canvas::Error{"the avatar is no file that can be read"};
  }
  return ComposeCard(
      canvas, drawing, [&](std::uint8_t* buffer, std::size_t size) { return avatar->Read(buffer, size); },
      avatar->Identity());
}

}  // namespace card
