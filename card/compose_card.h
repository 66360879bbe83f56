#pragma once
// Composing a card is two steps. PickCardDrawing makes every choice: it takes
// the texts and draws the tag colours from the caller's counter. ComposeCard
// then draws that choice on a canvas and chooses nothing, so one drawing can
// be drawn again at once on any number of canvases.
//
// The same card at another scale (a 2x view on a dense screen, a 1x save, a
// 3x Save as): keep the CardDrawing and the avatar's path or bytes, make a
// canvas of that scale and call ComposeCard on it with them. Do not pick
// again: that would draw new tag colours and move the counter on.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "canvas/card_canvas.h"
#include "canvas/error_or.h"
#include "card/card_inputs.h"
#include "card/tag_color.h"
#include "platform/tick_counter.h"

namespace card {

// What a card shows, every choice made: its GBK texts, each tag's colour and
// how the avatar goes into its frame.
struct CardDrawing {
  std::string nickname;
  std::string qq_number;
  std::string signature;
  std::string impression;
  // One per piece of the impression split at its delimiter; a tag without a
  // colour is drawn black.
  std::vector<canvas::ColorRef> tag_colors;
  canvas::PictureFit avatar_fit = canvas::PictureFit::Stretch;
};

// The texts and fit of `inputs` (its avatar path is not used) with one tag
// colour picked per piece of the impression, in order; an empty impression
// picks none and leaves the counter as it was.
CardDrawing PickCardDrawing(const CardInputs& inputs, platform::TickCounter& ticks, TagColorCounter& counter);

// Draws the whole card from scratch: background (for the canvas's scale),
// name line, signature, day counts, coloured tags and the avatar read from
// `avatar` (none when it is empty). With an `avatar_identity` (a file's,
// unchanged as long as the file is) the canvas may show a photo it drew last
// again without reading it. The texts are drawn whatever happens to the
// avatar; the result says why the avatar was not drawn.
canvas::ErrorOr<void> ComposeCard(canvas::CardCanvas& canvas, const CardDrawing& drawing,
                                  const canvas::ByteSource& avatar, std::string_view avatar_identity = {});

// The same with the avatar read from a file: regular files only, opened
// without waiting, so that a path naming a device, a pipe or a folder draws no
// avatar at once. An empty path draws none and is no failure. The file's
// identity lets the canvas show an unchanged photo again at once.
canvas::ErrorOr<void> ComposeCardWithAvatarFile(canvas::CardCanvas& canvas, const CardDrawing& drawing,
                                                const std::filesystem::path& avatar_path);

}  // namespace card
