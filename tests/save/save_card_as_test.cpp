// Save as: the chosen path gets the card as Save's JPEG or a lossless PNG,
// complete or not at all.
#include <gtest/gtest.h>
#include <png.h>

#include "canvas/font_face.h"
#include "canvas/take_snapshot.h"
#include "save/save_card.h"
#include "save/save_card_as.h"
#include "save_test_support.h"

namespace {

using save::CardFormat;
using save_test::Bytes;
using save_test::ScratchFolder;

// The PNG's pixels as RGB rows, top down; empty when libpng refuses it.
Bytes PngPixels(const Bytes& png, std::uint32_t& width, std::uint32_t& height) {
  // Uses libpng's simplified reader: begin_read parses only the header, so width and height are
  // known before the pixel buffer is sized; if it fails, the outputs stay as the caller set them.
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) return {};
  // Asking for RGB after the header is read makes libpng convert whatever the file stores into
  // three bytes per pixel, so the result compares directly with the canvas's RGB pixels.
  image.format = PNG_FORMAT_RGB;
  Bytes pixels(PNG_IMAGE_SIZE(image));
  width = image.width;
  height = image.height;
  // A row stride of 0 means tightly packed rows, matching PNG_IMAGE_SIZE; on a failed decode the
  // buffer is cleared but width and height keep the header's values.
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) pixels.clear();
  png_image_free(&image);
  return pixels;
}

TEST(SaveCardAs, JpegIsTheSameBytesSaveWrites) {
  canvas::FontFace font = canvas::OpenUiFont();
  ScratchFolder dir;
  const auto card = save_test::ComposedCard(font);
  // The ordinary save runs first so IMG1.jpg is the reference JPEG; it also creates the temp
  // listed below, which Save as itself does not write.
  ASSERT_TRUE(save::SaveCard(card, dir.Path(), dir.Path()).Saved());
  const auto outcome = save::SaveCardAs(card, dir / "chosen.jpg", CardFormat::Jpeg);
  ASSERT_TRUE(outcome.Saved());
  EXPECT_EQ(outcome.path, platform::Path(dir / "chosen.jpg"));
  EXPECT_FALSE(outcome.error);
  const Bytes saved = save_test::ReadFile(dir / "IMG1.jpg");
  ASSERT_FALSE(saved.empty());
  EXPECT_TRUE(save_test::ReadFile(dir / "chosen.jpg") == saved);
  // Nothing beside it: no temp of its own, no leftover temporary file.
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"IMG1.jpg", "chosen.jpg", "temp"}));
}

TEST(SaveCardAs, PngHoldsEveryPixelOfTheCanvas) {
  canvas::FontFace font = canvas::OpenUiFont();
  ScratchFolder dir;
  const auto card = save_test::ComposedCard(font);
  ASSERT_TRUE(save::SaveCardAs(card, dir / "card.png", CardFormat::Png).Saved());
  std::uint32_t width = 0, height = 0;
  const Bytes pixels = PngPixels(save_test::ReadFile(dir / "card.png"), width, height);
  ASSERT_EQ(width, static_cast<std::uint32_t>(canvas::CardCanvas::kWidth));
  ASSERT_EQ(height, static_cast<std::uint32_t>(canvas::CardCanvas::kHeight));
  const std::size_t size = static_cast<std::size_t>(width) * height * 3;
  ASSERT_EQ(pixels.size(), size);
  // Byte-for-byte equality with card.Pixels() relies on both being tightly packed RGB rows in the
  // same order, so any colour change or shifted row fails here.
  EXPECT_TRUE(std::equal(pixels.begin(), pixels.end(), card.Pixels()));
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"card.png"}));
}

TEST(SaveCardAs, EncodedFileFollowsTheType) {
  canvas::FontFace font = canvas::OpenUiFont();
  const auto card = save_test::ComposedCard(font);
  const Bytes snapshot = canvas::TakeSnapshot(card, 0, 0);
  struct Case {
    CardFormat type;
    Bytes signature;
  };
  const Case cases[] = {
      {CardFormat::Jpeg, {0xFF, 0xD8, 0xFF}},
      {CardFormat::Png, {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}},
  };
  for (const Case& c : cases) {
    const auto bytes = save::EncodeCardFile(snapshot, c.type);
    ASSERT_TRUE(bytes.has_value());
    // Requiring more bytes than the signature keeps the prefix comparison below inside the encoded
    // buffer.
    ASSERT_GT(bytes->size(), c.signature.size());
    EXPECT_TRUE(std::equal(c.signature.begin(), c.signature.end(), bytes->begin()));
    // No picture to encode: nothing.
    EXPECT_FALSE(save::EncodeCardFile(Bytes{}, c.type).has_value());
    // A four-byte stub that starts like a bitmap but holds no picture must be refused as well, not
    // only an empty input.
    EXPECT_FALSE(save::EncodeCardFile(Bytes{'B', 'M', 0, 0}, c.type).has_value());
  }
}

TEST(SaveCardAs, FailuresLeaveTheTargetAsItWas) {
  canvas::FontFace font = canvas::OpenUiFont();
  ScratchFolder dir;
  const auto card = save_test::ComposedCard(font);
  const Bytes old_bytes{'o', 'l', 'd'};
  save_test::WriteFile(dir / "kept.png", old_bytes);

  struct Case {
    const char* what;
    std::string path;
    Bytes snapshot;
    save::SaveFailure failure;
  };
  const Bytes snapshot = canvas::TakeSnapshot(card, 0, 0);
  const Case cases[] = {
      {"missing folder", dir / "no-such-folder/card.png", snapshot, save::SaveFailure::CardFileNotWritten},
      {"a folder in the way", dir.Path(), snapshot, save::SaveFailure::CardFileNotWritten},
      {"empty snapshot", dir / "kept.png", Bytes{}, save::SaveFailure::CardNotEncoded},
      {"snapshot that is no picture", dir / "kept.png", Bytes{'B', 'M'}, save::SaveFailure::CardNotEncoded},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto outcome = save::SaveSnapshotAs(c.snapshot, c.path, CardFormat::Png);
    EXPECT_FALSE(outcome.Saved());
    EXPECT_EQ(outcome.failure, c.failure);
    EXPECT_EQ(outcome.path, platform::Path(c.path));
    // A file operation that failed says why; an encoding has no system reason.
    EXPECT_EQ(static_cast<bool>(outcome.error), c.failure == save::SaveFailure::CardFileNotWritten);
  }
  // Both encoding failures pointed at kept.png, so its old bytes surviving shows a failed encode
  // never opens the target; the entry list shows no temporary file was left.
  EXPECT_TRUE(save_test::ReadFile(dir / "kept.png") == old_bytes);
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"kept.png"}));
}

TEST(SaveCardAs, WriteCutShortLeavesTheOldFileWhole) {
  canvas::FontFace font = canvas::OpenUiFont();
  ScratchFolder dir;
  const auto card = save_test::ComposedCard(font);
  const Bytes old_bytes(50, 'x');
  save_test::WriteFile(dir / "card.jpg", old_bytes);
  const auto jpeg = save::EncodeCardFile(canvas::TakeSnapshot(card, 0, 0), CardFormat::Jpeg);
  ASSERT_TRUE(jpeg.has_value());
  // The disk takes only half the card: the write fails and nothing changes.
  const int code = save_test::RunWithFileSizeLimit(
      jpeg->size() / 2, [&] { return save::SaveCardAs(card, dir / "card.jpg", CardFormat::Jpeg).Saved() ? 1 : 0; });
  // The child works on the same folder on disk, so its attempt is checked from here: status 0
  // means Saved() was false, and the old 50 bytes remain with no partial file beside them.
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(save_test::ReadFile(dir / "card.jpg") == old_bytes);
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"card.jpg"}));
  // With room enough it replaces the old file.
  ASSERT_TRUE(save::SaveCardAs(card, dir / "card.jpg", CardFormat::Jpeg).Saved());
  // The replacement must be exactly the JPEG encoded from the same snapshot, not a mix of old and
  // new bytes.
  EXPECT_TRUE(save_test::ReadFile(dir / "card.jpg") == *jpeg);
}

}  // namespace
