// Save as: the chosen path gets the card as Save's JPEG or a lossless PNG,
// complete or not at all.
#include <gtest/gtest.h>
#include <png.h>

#include "canvas/take_snapshot.h"
#include "save/save_card.h"
#include "save/save_card_as.h"
#include "save_test_support.h"

namespace {

using save::CardFileType;
using save_test::Bytes;
using save_test::ScratchFolder;

// "保存成功", "保存失败"
const std::string kSavedCaption = "\xB1\xA3\xB4\xE6\xB3\xC9\xB9\xA6";
const std::string kFailedCaption = "\xB1\xA3\xB4\xE6\xCA\xA7\xB0\xDC";

// The PNG's pixels as RGB rows, top down; empty when libpng refuses it.
Bytes PngPixels(const Bytes& png, std::uint32_t& width, std::uint32_t& height) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) return {};
  image.format = PNG_FORMAT_RGB;
  Bytes pixels(PNG_IMAGE_SIZE(image));
  width = image.width;
  height = image.height;
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) pixels.clear();
  png_image_free(&image);
  return pixels;
}

TEST(SaveCardAs, JpegIsTheSameBytesSaveWrites) {
  ScratchFolder dir;
  const auto card = save_test::ComposedCard();
  ASSERT_TRUE(save::SaveCard(card, dir.Path()).saved);
  const auto outcome = save::SaveCardAs(card, dir / "chosen.jpg", CardFileType::Jpeg);
  ASSERT_TRUE(outcome.saved) << outcome.message;
  EXPECT_EQ(outcome.caption, kSavedCaption);
  EXPECT_EQ(outcome.card_path, dir / "chosen.jpg");
  EXPECT_TRUE(outcome.message.ends_with("\r\n\r\n" + dir / "chosen.jpg"));
  const Bytes saved = save_test::ReadFile(dir / "IMG1.jpg");
  ASSERT_FALSE(saved.empty());
  EXPECT_TRUE(save_test::ReadFile(dir / "chosen.jpg") == saved);
  // Nothing beside it: no temp of its own, no leftover temporary file.
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"IMG1.jpg", "chosen.jpg", "temp"}));
}

TEST(SaveCardAs, PngHoldsEveryPixelOfTheCanvas) {
  ScratchFolder dir;
  const auto card = save_test::ComposedCard();
  ASSERT_TRUE(save::SaveCardAs(card, dir / "card.png", CardFileType::Png).saved);
  std::uint32_t width = 0, height = 0;
  const Bytes pixels = PngPixels(save_test::ReadFile(dir / "card.png"), width, height);
  ASSERT_EQ(width, static_cast<std::uint32_t>(canvas::CardCanvas::kWidth));
  ASSERT_EQ(height, static_cast<std::uint32_t>(canvas::CardCanvas::kHeight));
  const std::size_t size = static_cast<std::size_t>(width) * height * 3;
  ASSERT_EQ(pixels.size(), size);
  EXPECT_TRUE(std::equal(pixels.begin(), pixels.end(), card.Pixels()));
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"card.png"}));
}

TEST(SaveCardAs, EncodedFileFollowsTheType) {
  const auto card = save_test::ComposedCard();
  const Bytes snapshot = canvas::TakeSnapshot(card, 0, 0);
  struct Case {
    CardFileType type;
    Bytes signature;
  };
  const Case cases[] = {
      {CardFileType::Jpeg, {0xFF, 0xD8, 0xFF}},
      {CardFileType::Png, {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}},
  };
  for (const Case& c : cases) {
    const auto bytes = save::EncodeCardFile(snapshot, c.type);
    ASSERT_TRUE(bytes.has_value());
    ASSERT_GT(bytes->size(), c.signature.size());
    EXPECT_TRUE(std::equal(c.signature.begin(), c.signature.end(), bytes->begin()));
    // No picture to encode: nothing.
    EXPECT_FALSE(save::EncodeCardFile(Bytes{}, c.type).has_value());
    EXPECT_FALSE(save::EncodeCardFile(Bytes{'B', 'M', 0, 0}, c.type).has_value());
  }
}

TEST(SaveCardAs, FailuresLeaveTheTargetAsItWas) {
  ScratchFolder dir;
  const auto card = save_test::ComposedCard();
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
      {"empty snapshot", dir / "kept.png", Bytes{}, save::SaveFailure::SnapshotEmpty},
      {"snapshot that is no picture", dir / "kept.png", Bytes{'B', 'M'}, save::SaveFailure::CardFileNotWritten},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto outcome = save::SaveSnapshotAs(c.snapshot, c.path, CardFileType::Png);
    EXPECT_FALSE(outcome.saved);
    EXPECT_EQ(outcome.failure, c.failure);
    EXPECT_EQ(outcome.caption, kFailedCaption);
    EXPECT_TRUE(outcome.card_path.empty());
    EXPECT_TRUE(outcome.message.ends_with("\r\n\r\n" + c.path)) << outcome.message;
  }
  EXPECT_TRUE(save_test::ReadFile(dir / "kept.png") == old_bytes);
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"kept.png"}));
}

TEST(SaveCardAs, WriteCutShortLeavesTheOldFileWhole) {
  ScratchFolder dir;
  const auto card = save_test::ComposedCard();
  const Bytes old_bytes(50, 'x');
  save_test::WriteFile(dir / "card.jpg", old_bytes);
  const auto jpeg = save::EncodeCardFile(canvas::TakeSnapshot(card, 0, 0), CardFileType::Jpeg);
  ASSERT_TRUE(jpeg.has_value());
  // The disk takes only half the card: the write fails and nothing changes.
  const int code = save_test::RunWithFileSizeLimit(jpeg->size() / 2, [&] {
    return save::SaveCardAs(card, dir / "card.jpg", CardFileType::Jpeg).saved ? 1 : 0;
  });
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(save_test::ReadFile(dir / "card.jpg") == old_bytes);
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"card.jpg"}));
  // With room enough it replaces the old file.
  ASSERT_TRUE(save::SaveCardAs(card, dir / "card.jpg", CardFileType::Jpeg).saved);
  EXPECT_TRUE(save_test::ReadFile(dir / "card.jpg") == *jpeg);
}

}  // namespace
