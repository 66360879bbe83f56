#include "server/card_renderer.h"

#include <algorithm>
#include <cstring>

#include "canvas/take_snapshot.h"
#include "card/card_background.h"
#include "card/compose_card.h"
#include "platform/tick_counter.h"
#include "save/card_file.h"

namespace server {
namespace {

// The dpi the window's canvas has on a usual screen, as the command line draws.
constexpr int kCardDpi = 96;

}  // namespace

CardRenderer::CardRenderer() : font_(canvas::OpenUiFont()), canvas_(font_, card::CardBackgroundBytes(), kCardDpi) {}

canvas::ErrorOr<void> CardRenderer::Compose(const card::CardInputs& inputs, std::uint32_t ticks,
                                            std::optional<std::span<const std::uint8_t>> avatar, int scale) {
  // A canvas is made at one scale; another scale takes a new one.
  if (scale != canvas_.Scale()) canvas_ = canvas::CardCanvas(font_, card::CardBackgroundBytes(scale), kCardDpi, scale);
  canvas::ByteSource source;
  std::size_t at = 0;
  if (avatar) {
    source = [&at, bytes = *avatar](std::uint8_t* buffer, std::size_t size) {
      const std::size_t n = std::min(size, bytes.size() - at);
      if (n > 0) std::memcpy(buffer, bytes.data() + at, n);
      at += n;
      return n;
    };
  }
  platform::FixedTickCounter fixed_ticks(ticks);
  card::TagColorCounter tag_colors;  // as in a fresh process
  const card::CardDrawing drawing = card::PickCardDrawing(inputs, fixed_ticks, tag_colors);
  return card::ComposeCard(canvas_, drawing, source);
}

std::string CardRenderer::Encode(CardFormat format) const {
  const auto encoded = save::EncodeCardFile(canvas::TakeSnapshot(canvas_, 0, 0), format);
  if (!encoded) return {};
  return std::string(encoded->begin(), encoded->end());
}

}  // namespace server
