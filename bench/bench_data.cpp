/*
 * Builds the benchmark inputs once. PrepareData encodes synthetic pictures into the file-scope
 * BenchData and writes them into the scratch folder. Data returns that same object. PrepareData
 * must run before Data, ComposedCard and ComposeDecodingAgain's callers, which read paths it fills
 * in.
 */
#include "bench/bench_data.h"

#include <fstream>
#include <memory>
#include <stdexcept>

#include "card/card_background.h"
#include "card/compose_card.h"
#include "card/initial_texts.h"
#include "platform/files.h"

namespace bench {
namespace {

// Empty until PrepareData fills it; every benchmark shares it.
BenchData data;

void WriteFile(const std::filesystem::path& path, const Bytes& bytes) {
  // trunc replaces a file left by an earlier run.
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // The stream state is checked after the write, so a failed open or write both throw, naming the
  // path.
  if (!file) throw std::runtime_error("cannot write " + path.string());
}

// 35 bytes: a 16000 x 16000 screen whose one image is a single pixel.
Bytes HugeScreenGif() {
  const Bytes gif = {
      'G',  'I',  'F',  '8',  '9',  'a',  0x80, 0x3E, 0x80, 0x3E,  // screen 16000 x 16000
      0x80, 0x00, 0x00,  // a global table of 2 colours, background colour 0, no aspect
      0x33, 0x66, 0x99,  // colour 0: the background
      0xE0, 0x20, 0x20,  // colour 1: the pixel
      0x2C, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00,  // a 1 x 1 image at (0, 0)
      0x02,                                                        // LZW minimum code size
      0x02, 0x4C, 0x01,                                            // codes clear, 1, end (3 bits each)
      0x00,                                                        // end of the image data
      0x3B,                                                        // trailer
  };
  // If the table's length changes by mistake, this fails at once instead of writing a different
  // picture.
  if (gif.size() != 35) throw std::logic_error("the huge-screen GIF is 35 bytes");
  return gif;
}

}  // namespace

void PrepareData(const std::filesystem::path& folder) {
  // create_directories accepts a folder that already exists.
  std::filesystem::create_directories(folder);
  data.folder = folder;
  const canvas::ByteSpan background = card::CardBackground();
  data.background_jpeg.assign(background.begin(), background.end());

  // Quality 85 is what cameras and photo tools commonly write.
  data.typical_jpeg = WriteJpeg(PhotoPixels(kTypicalWidth, kTypicalHeight, 1), kTypicalWidth, kTypicalHeight, 85);
  data.photo_jpeg = WriteJpeg(PhotoPixels(kPhotoWidth, kPhotoHeight, 2), kPhotoWidth, kPhotoHeight, 85);
  data.photo108_jpeg = WritePhotoJpeg(kPhoto108Width, kPhoto108Height, 5, 85);
  data.progressive_jpeg = WritePhotoJpeg(kProgressiveWidth, kProgressiveHeight, 6, 85, true);
  // The paths are kept as strings because CardTexts and ComposeDecodingAgain take std::string.
  data.typical_path = (folder / "typical.jpg").string();
  data.photo_path = (folder / "photo.jpg").string();
  data.photo108_path = (folder / "photo108.jpg").string();
  data.progressive_path = (folder / "progressive.jpg").string();
  data.gif_huge_screen_path = (folder / "huge_screen.gif").string();
  WriteFile(data.typical_path, data.typical_jpeg);
  WriteFile(data.photo_path, data.photo_jpeg);
  WriteFile(data.photo108_path, data.photo108_jpeg);
  WriteFile(data.progressive_path, data.progressive_jpeg);
  WriteFile(data.gif_huge_screen_path, HugeScreenGif());

  // The GIF and the PCX share one index array and palette, so one check covers both decoders.
  // Their files are written but not kept as paths.
  data.large_indices = PhotoIndices(kLargeSide, kLargeSide, 3);
  data.gif_large = WriteGif(data.large_indices, kLargeSide, kLargeSide, PhotoPalette());
  data.pcx8_large = WritePcx8(data.large_indices, kLargeSide, kLargeSide, PhotoPalette());
  data.large_rgb = PhotoPixels(kLargeSide, kLargeSide, 4);
  data.bmp_large = WriteBmp24(data.large_rgb, kLargeSide, kLargeSide);
  WriteFile(folder / "large.gif", data.gif_large);
  WriteFile(folder / "large.pcx", data.pcx8_large);
  WriteFile(folder / "large.bmp", data.bmp_large);
}

const BenchData& Data() { return data; }

card::CardInputs CardTexts(const std::string& avatar_path) {
  return card::CardInputs{card::kInitialNickname, card::kInitialQqNumber, card::kInitialSignature,
                          card::kInitialImpression, avatar_path};
}

canvas::CardCanvas ComposedCard(canvas::FontFace& font) {
  // A new canvas and a new TagColorCounter on each call, unlike the window's counter, which lives
  // on.
  canvas::CardCanvas canvas(font, card::CardBackgroundBytes());
  platform::FixedTickCounter ticks(4242);
  card::TagColorCounter tag_colors;
  (void)card::ComposeCardWithAvatarFile(canvas, card::PickCardDrawing(CardTexts(data.typical_path), ticks, tag_colors),
                                        data.typical_path);
  // If the avatar fails, the returned canvas shows the card without it; the error is discarded.
  return canvas;
}

void ComposeDecodingAgain(canvas::CardCanvas& canvas, const card::CardDrawing& drawing, const std::string& path) {
  const std::unique_ptr<platform::FileReader> file = platform::FileReader::Open(path);
  canvas::ByteSource avatar;
  // If the open fails, avatar stays an empty ByteSource. The lambda holds file by reference, which
  // is valid because ComposeCard returns before file is destroyed.
  if (file) avatar = [&file](std::uint8_t* buffer, std::size_t size) { return file->Read(buffer, size); };
  (void)card::ComposeCard(canvas, drawing, avatar);
}

}  // namespace bench
