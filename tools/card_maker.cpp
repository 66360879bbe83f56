#include "tools/card_maker.h"

#include <cstdio>
#include <memory>

#include "canvas/take_snapshot.h"
#include "card/card_background.h"
#include "card/compose_card.h"
#include "card/tag_color.h"
#include "platform/tick_counter.h"
#include "save/card_file.h"
#include "tools/cli_common.h"

namespace cli {
namespace {

// The dpi the window's canvas has on a usual screen.
constexpr int kCardDpi = 96;

}  // namespace

CardMaker::CardMaker() : font_(canvas::OpenUiFont()), canvas_(font_, card::CardBackgroundBytes(), kCardDpi) {}

std::optional<std::string> CardMaker::Compose(const card::CheckedCard& checked, std::string_view avatar_name) {
  canvas::ByteSource avatar;
  std::unique_ptr<platform::FileReader> file;
  if (avatar_name == kStandardStream) {
    avatar = [](std::uint8_t* buffer, std::size_t size) { return std::fread(buffer, 1, size, stdin); };
  } else if (!avatar_name.empty()) {
    std::error_code error;
    file = platform::FileReader::Open(ToPath(WithSampleFolder(avatar_name)), &error);
    if (!file) return "cannot read avatar " + Quoted(avatar_name) + ": " + SystemReason(error);
    avatar = [&file](std::uint8_t* buffer, std::size_t size) { return file->Read(buffer, size); };
  }
  // A canvas is made at one scale; another scale takes a new one.
  if (checked.scale != canvas_.Scale())
    canvas_ = canvas::CardCanvas(font_, card::CardBackgroundBytes(checked.scale), kCardDpi, checked.scale);
  // Each card has its own tag colour counter, fresh as in a new process:
  // with fixed ticks its colours are those of a card made alone.
  card::TagColorCounter tag_colors;
  platform::FixedTickCounter fixed_ticks(checked.ticks.value_or(0));
  platform::TickCounter& ticks =
      checked.ticks ? static_cast<platform::TickCounter&>(fixed_ticks) : platform::SystemTicks();
  const card::CardDrawing drawing = card::PickCardDrawing(checked.inputs, ticks, tag_colors);
  const canvas::ErrorOr<void> composed = card::ComposeCard(canvas_, drawing, avatar);
  if (!composed) return "avatar " + Quoted(avatar_name) + ": " + composed.Reason();
  return std::nullopt;
}

platform::Bytes CardMaker::Encode(FileFormat format) const {
  auto file = save::EncodeCardFile(canvas::TakeSnapshot(canvas_, 0, 0), format);
  return file ? std::move(*file) : platform::Bytes();
}

}  // namespace cli
