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
constexpr std::string_view kFirstDayCount = "7565\xCC\xEC";
constexpr std::string_view kSecondDayCount = "88\xCC\xEC";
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
void DrawTexts(canvas::CardCanvas& canvas, const std::string& nickname, const std::string& qq_number,
               const std::string& signature, const std::string& impression, platform::TickCounter& ticks,
               std::atomic<std::uint32_t>& seed_counter) {
  // Wipes the previous card at once, so no separate wait for a repaint. The
  // background drawn for the canvas's scale keeps its edges sharp there.
  canvas.SetBackgroundPicture(CardBackgroundBytes(canvas.Scale()));

  canvas.SetFontSize(kTextPoints);
  canvas.SetTextColor(kNameColor);
  std::string name_line = nickname;
  name_line += '(';
  name_line += qq_number;
  name_line += ')';
  canvas.WriteTextAt(kTextLeft, kNameTop, name_line);

  canvas.SetTextColor(kSignatureColor);
  canvas.WriteTextAt(kTextLeft, kSignatureTop, signature);

  canvas.SetFontSize(kDayCountPoints);
  canvas.SetTextColor(kDayCountColor);
  canvas.WriteTextAt(kFirstDayCountLeft, kDayCountTop, kFirstDayCount);
  canvas.WriteTextAt(kSecondDayCountLeft, kDayCountTop, kSecondDayCount);

  const std::vector<std::string> pieces = SplitText(impression, kTagDelimiter);
  std::int64_t bytes_before = 0;
  for (std::size_t k = 0; k < pieces.size(); ++k) {
    canvas.SetTextColor(PickTagColor(ticks, seed_counter));
    const auto x = static_cast<std::int32_t>(kTextLeft + kTagAdvancePerByte * bytes_before);
    if (k + 1 < pieces.size())
      canvas.WriteTextAt(x, kTagTop, pieces[k] + std::string(kTagDelimiter));
    else
      canvas.WriteTextAt(x, kTagTop, pieces[k]);
    bytes_before += static_cast<std::int64_t>(pieces[k].size());
    if (bytes_before > (std::int64_t{1} << 28)) bytes_before = std::int64_t{1} << 28;  // far off the card anyway
  }
}

canvas::ErrorOr<void> DrawAvatar(canvas::CardCanvas& canvas, const canvas::ByteSource& avatar, canvas::PictureFit fit,
                                 std::string_view identity = {}) {
  canvas.SetPictureFit(fit);
  return canvas.DrawPictureFrom(avatar, kAvatarFrame.x, kAvatarFrame.y, kAvatarFrame.width, kAvatarFrame.height,
                                identity);
}

}  // namespace

void ComposeCard(canvas::CardCanvas& canvas, CardInputSource& inputs, platform::TickCounter& ticks) {
  // The boxes are read one by one, in this order, as the window reads them.
  const std::string nickname = inputs.Nickname();
  const std::string qq_number = inputs.QqNumber();
  const std::string signature = inputs.Signature();
  const std::string impression = inputs.Impression();
  DrawTexts(canvas, nickname, qq_number, signature, impression, ticks, SeedCounter());

  // Regular files only, opened without waiting: a path box holding a device,
  // a pipe or a folder draws no avatar, at once. Read as it decodes, so a
  // large photo is never held whole.
  const std::unique_ptr<platform::FileReader> avatar = platform::FileReader::Open(inputs.AvatarPath());
  const canvas::PictureFit fit = inputs.AvatarFit();
  if (!avatar) return;
  // The file's identity lets the canvas show an unchanged photo again at once.
  (void)DrawAvatar(
      canvas, [&](std::uint8_t* buffer, std::size_t size) { return avatar->Read(buffer, size); }, fit,
      avatar->Identity());
}

canvas::ErrorOr<void> ComposeCardFrom(canvas::CardCanvas& canvas, const CardInputs& texts,
                                      const canvas::ByteSource& avatar, platform::TickCounter& ticks,
                                      std::atomic<std::uint32_t>& seed_counter) {
  DrawTexts(canvas, texts.nickname, texts.qq_number, texts.signature, texts.impression, ticks, seed_counter);
  if (!avatar) return {};
  return DrawAvatar(canvas, avatar, texts.avatar_fit);
}

}  // namespace card
