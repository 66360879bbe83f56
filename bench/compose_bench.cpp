// The whole card composition, and the plain JPEG decoding it stands on.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include <jpeglib.h>

#include "bench/bench_data.h"
#include "bench/register.h"
#include "canvas/font_face.h"
#include "card/card_background.h"
#include "card/compose_card.h"

namespace bench {
namespace {

// True when the avatar frame differs from a card composed without an avatar.
bool AvatarDrawn(const canvas::CardCanvas& composed) {
  const int scale = composed.Scale();
  canvas::CardCanvas bare(composed.Font(), card::CardBackgroundBytes(scale), 96, scale);
  platform::FixedTickCounter ticks(4242);
  card::TagColorCounter tag_colors;
  (void)card::ComposeCard(bare, card::PickCardDrawing(CardTexts(""), ticks, tag_colors), {});
  for (int y = 5 * scale; y < (5 + 128) * scale; ++y)
    for (int x = 5 * scale; x < (5 + 78) * scale; ++x)
      if (!(bare.PixelAt(x, y) == composed.PixelAt(x, y))) return true;
  return false;
}

// Each composition decodes the avatar anew, unless `typing`: then the canvas
// shows the unchanged file as it remembered it, as when keys are pressed in
// the path box while it names the same photo. `scale`: device pixels per card
// pixel.
void ComposeCard(benchmark::State& state, const std::string& avatar_path, bool typing, int scale) {
  canvas::FontFace font = canvas::OpenUiFont();
  canvas::CardCanvas canvas(font, card::CardBackgroundBytes(scale), 96, scale);
  const card::CardInputs inputs = CardTexts(avatar_path);
  platform::FixedTickCounter ticks(4242);
  card::TagColorCounter tag_colors;  // kept, as the window keeps it
  for (auto _ : state) {
    const card::CardDrawing drawing = card::PickCardDrawing(inputs, ticks, tag_colors);
    if (typing)
      (void)card::ComposeCardWithAvatarFile(canvas, drawing, inputs.avatar_path);
    else
      ComposeDecodingAgain(canvas, drawing, avatar_path);
    benchmark::DoNotOptimize(canvas.Pixels());
    benchmark::ClobberMemory();
  }
  if (!AvatarDrawn(canvas)) state.SkipWithError("the avatar was not drawn");
}

// libjpeg-turbo set up with its defaults, the header of `jpeg` read.
void ReadHeader(jpeg_decompress_struct& cinfo, jpeg_error_mgr& errors, const Bytes& jpeg) {
  cinfo.err = jpeg_std_error(&errors);
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
  jpeg_read_header(&cinfo, TRUE);
}

// The decoded size of a JPEG, read from its header.
std::size_t RgbBytes(const Bytes& jpeg) {
  jpeg_decompress_struct cinfo{};
  jpeg_error_mgr errors{};
  ReadHeader(cinfo, errors, jpeg);
  const std::size_t bytes = std::size_t{cinfo.image_width} * cinfo.image_height * 3;
  jpeg_destroy_decompress(&cinfo);
  return bytes;
}

// libjpeg-turbo with its default decompression parameters, to RGB, at
// eighths/8 of the natural size (8: the whole picture). The output is
// allocated once, outside the timing: only the decoding is measured.
void LibjpegDecode(benchmark::State& state, const Bytes& jpeg, unsigned eighths) {
  std::vector<std::uint8_t> rgb(RgbBytes(jpeg));
  for (auto _ : state) {
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr errors{};
    ReadHeader(cinfo, errors, jpeg);
    cinfo.scale_num = eighths;
    cinfo.scale_denom = 8;
    jpeg_start_decompress(&cinfo);
    const std::size_t stride = std::size_t{cinfo.output_width} * 3;
    while (cinfo.output_scanline < cinfo.output_height) {
      JSAMPROW row = rgb.data() + cinfo.output_scanline * stride;
      jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    benchmark::DoNotOptimize(rgb.data());
    benchmark::ClobberMemory();
  }
}

}  // namespace

void RegisterComposeBenchmarks() {
  const BenchData& d = Data();
  // At 2x and 3x the card for dense screens, against the 1x card.
  const struct {
    const char* name;
    const std::string& avatar_path;
    bool typing;
    int scale;
  } cards[] = {
      {"BM_ComposeCard/typical", d.typical_path, false, 1},
      {"BM_ComposeCard/typical_2x", d.typical_path, false, 2},
      {"BM_ComposeCard/typical_3x", d.typical_path, false, 3},
      {"BM_ComposeCard/photo", d.photo_path, false, 1},
      {"BM_ComposeCard/photo108", d.photo108_path, false, 1},
      {"BM_ComposeCard/photo108_typing", d.photo108_path, true, 1},
      {"BM_ComposeCard/progressive", d.progressive_path, false, 1},
      {"BM_ComposeCard/gif_huge_screen", d.gif_huge_screen_path, false, 1},
  };
  for (const auto& c : cards)
    benchmark::RegisterBenchmark(c.name, ComposeCard, c.avatar_path, c.typing, c.scale)->Unit(benchmark::kMillisecond);
  const struct {
    const char* name;
    const Bytes& jpeg;
    unsigned eighths;
  } decodes[] = {
      {"BM_LibjpegDecode/background", d.background_jpeg, 8},
      {"BM_LibjpegDecode/typical", d.typical_jpeg, 8},
      {"BM_LibjpegDecode/photo", d.photo_jpeg, 8},
      // libjpeg's own shrinking alone: the floor under shrink on load.
      {"BM_LibjpegDecodeEighth/photo", d.photo_jpeg, 1},
      {"BM_LibjpegDecode/photo108", d.photo108_jpeg, 8},
      {"BM_LibjpegDecode/progressive", d.progressive_jpeg, 8},
  };
  for (const auto& c : decodes)
    benchmark::RegisterBenchmark(c.name, LibjpegDecode, c.jpeg, c.eighths)->Unit(benchmark::kMillisecond);
}

}  // namespace bench
