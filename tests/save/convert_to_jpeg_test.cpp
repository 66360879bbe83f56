/*
 * Tests save::ConvertToJpeg, which reads a 24-bit BMP, a JPEG or a PNG from a source path and
 * writes a JPEG to a target path under JpegSettings, returning a Conversion that holds a result
 * code and a reason in words. Each test builds its sources in a ScratchFolder, converts, and then
 * checks the result code, the pixels as read back by the program's own decoder, or the file's
 * bytes against libjpeg-turbo's cjpeg and its marker layout. Around each call the tests also check
 * the file system: the source is never changed, failures leave the folder listing as it was, links
 * and read-only targets are refused or left alone, a write cut short leaves the old target, and
 * new files get the usual permissions.
 */
#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <optional>

#include "canvas/font_face.h"
#include "canvas/formats/decode_picture.h"
#include "canvas/take_snapshot.h"
#include "card/card_background.h"
#include "save/convert_to_jpeg.h"
#include "save_test_support.h"

namespace {

using save_test::BmpLayout;
using save_test::Bytes;
using save_test::Rgb;
using save_test::ScratchFolder;

// The tables keep codes as int; casting back and naming them makes a mismatch print two names
// instead of two numbers.
std::string CodeName(int code) { return save::ConversionResultName(static_cast<save::ConversionResult>(code)); }

// The converter with its settings spelled out in the order the tables give them.
save::ConversionResult Convert(const std::string& source, const std::string& target, bool grayscale, int quality,
                               bool optimize, int smoothing) {
  // JpegSettings is built positionally in the order grayscale, quality, optimize, smoothing; only
  // the code of the returned Conversion is kept.
  return save::ConvertToJpeg(source, target, save::JpegSettings{grayscale, quality, optimize, smoothing}).code;
}

// A JPEG that libjpeg decodes to four components (CMYK), which the converter does not take.
Bytes CmykJpeg() { return testing_pictures::Jpeg(8, 8, 4, Bytes(8 * 8 * 4, 0x40), false, 75); }

// A PNG written by libpng: `format` one of the PNG_FORMAT_* values.
void WritePng(const std::string& path, std::uint32_t format, std::uint32_t width, std::uint32_t height,
              const std::vector<std::uint8_t>& samples) {
  // The png_image must be zeroed and given PNG_IMAGE_VERSION before writing; a row stride of 0 has
  // libpng use tightly packed rows. The ASSERT returns only from this helper, so the calling test
  // goes on.
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.format = format;
  image.width = width;
  image.height = height;
  ASSERT_TRUE(png_image_write_to_file(&image, path.c_str(), 0, samples.data(), 0, nullptr)) << image.message;
}

// Every result code, and the files each outcome leaves behind.
TEST(ConvertToJpeg, ResultCodes) {
  ScratchFolder dir;
  const Bytes bmp = save_test::BuildBmp({.width = 9, .height = 7}, save_test::Pattern(9, 7));
  save_test::WriteFile(dir / "source.bmp", bmp);
  save_test::WriteFile(dir / "eight-bit.bmp", save_test::BuildBmp({.width = 4, .height = 4, .bits = 8}, {}));
  save_test::WriteFile(dir / "cut.bmp",
                       save_test::BuildBmp({.width = 9, .height = 7, .drop_tail = 40}, save_test::Pattern(9, 7)));
  save_test::WriteFile(dir / "empty", {});
  save_test::WriteFile(dir / "text.txt", Bytes{'h', 'e', 'l', 'l', 'o'});
  save_test::WriteFile(dir / "cmyk.jpg", CmykJpeg());
  // The card's built-in background is a JPEG, which makes it the JPEG source.
  const auto background = card::CardBackground();
  save_test::WriteFile(dir / "background.jpg", Bytes(background.begin(), background.end()));
  std::filesystem::create_directory(dir / "folder");
  std::filesystem::create_directory(dir / "busy");
  save_test::WriteFile(dir / "busy/inside", {});
  // 65501 pixels wide: a BMP the reader takes but libjpeg refuses to encode.
  save_test::WriteFile(dir / "too-wide.bmp",
                       save_test::BuildBmp({.width = 65501, .height = 1}, save_test::Pattern(65501, 1)));

  struct Case {
    const char* what;
    std::string source, target;
    // Every case below still gives all fields in order, so these defaults are never used.
    int quality = 75, smoothing = 0;
    int expected;
  };
  const std::string out = dir / "out.jpg";
  const Case cases[] = {
      {"a 24-bit BMP", dir / "source.bmp", out, 75, 0, save::ConversionOk},
      {"quality 1 and 100, smoothing 100", dir / "source.bmp", out, 1, 100, save::ConversionOk},
      {"a JPEG source", dir / "background.jpg", out, 100, 0, save::ConversionOk},
      {"missing source", dir / "nothing.bmp", out, 75, 0, save::SourceMissing},
      {"a folder as source", dir / "folder", out, 75, 0, save::SourceUnreadable},
      {"an empty file", dir / "empty", out, 75, 0, save::SourceUnreadable},
      {"an 8-bit BMP", dir / "eight-bit.bmp", out, 75, 0, save::SourceUnreadable},
      {"a BMP cut short", dir / "cut.bmp", out, 75, 0, save::SourceUnreadable},
      {"a text file", dir / "text.txt", out, 75, 0, save::SourceUnreadable},
      {"a CMYK JPEG", dir / "cmyk.jpg", out, 75, 0, save::SourceUnreadable},
      {"target in a missing folder", dir / "source.bmp", dir / "no-such-folder/out.jpg", 75, 0, save::TargetNotWritten},
      {"target is a folder with files", dir / "source.bmp", dir / "busy", 75, 0, save::TargetNotWritten},
      {"too wide for JPEG", dir / "too-wide.bmp", out, 75, 0, save::TargetNotWritten},
      {"quality 0", dir / "source.bmp", out, 0, 0, save::BadArguments},
      {"quality 101", dir / "source.bmp", out, 101, 0, save::BadArguments},
      {"smoothing -1", dir / "source.bmp", out, 75, -1, save::BadArguments},
      {"smoothing 101", dir / "source.bmp", out, 75, 101, save::BadArguments},
      {"bad arguments win over a missing source", dir / "nothing.bmp", out, 0, 0, save::BadArguments},
      {"no source path", "", out, 75, 0, save::BadArguments},
      {"no target path", dir / "source.bmp", "", 75, 0, save::BadArguments},
      {"a NUL inside the target path", dir / "source.bmp", out + std::string(1, '\0') + "x", 75, 0, save::BadArguments},
  };
  for (const Case& c : cases) {
    // Removed before each case so that a success can only be shown by a file this case wrote.
    std::filesystem::remove(out);
    const auto entries_before = dir.Entries();
    const Bytes source_before = save_test::ReadFile(c.source);
    EXPECT_EQ(CodeName(Convert(c.source, c.target, false, c.quality, true, c.smoothing)), CodeName(c.expected))
        << c.what;
    EXPECT_EQ(save_test::ReadFile(c.source), source_before) << c.what << ": the source is only read";
    auto entries_after = dir.Entries();
    if (c.expected == save::ConversionOk) {
      EXPECT_TRUE(save_test::Exists(out)) << c.what;
      // The one file a success may add is taken out, so the comparison below still catches any
      // other file left behind.
      std::erase(entries_after, "out.jpg");
    }
    // Failures create nothing, not even a temporary file beside the target.
    EXPECT_EQ(entries_after, entries_before) << c.what;
  }
  // The non-empty folder named as target is not replaced: its file is still there and still empty.
  EXPECT_EQ(save_test::ReadFile(dir / "busy/inside"), Bytes{}) << "the folder in the way is left alone";
}

// Beside each failure's code, its reason in words; success has none.
TEST(ConvertToJpeg, EveryFailureSaysWhy) {
  ScratchFolder dir;
  save_test::WriteFile(dir / "source.bmp", save_test::BuildBmp({.width = 3, .height = 2}, save_test::Pattern(3, 2)));
  save_test::WriteFile(dir / "cut.bmp",
                       save_test::BuildBmp({.width = 9, .height = 7, .drop_tail = 40}, save_test::Pattern(9, 7)));
  save_test::WriteFile(dir / "text.txt", Bytes{'h', 'e', 'l', 'l', 'o'});
  std::filesystem::create_directory(dir / "folder");
  struct Case {
    std::string source, target;
    int quality;
    save::ConversionResult code;
    const char* reason;
  };
  const std::string out = dir / "out.jpg";
  const Case cases[] = {
      {dir / "source.bmp", out, 75, save::ConversionOk, ""},
      {dir / "source.bmp", out, 0, save::BadArguments, "the quality must be 1 to 100 and the smoothing 0 to 100"},
      {"", out, 75, save::BadArguments, "a path is missing"},
      {dir / "source.bmp", dir / "source.bmp", 75, save::BadArguments, "the target is the source itself"},
      {dir / "nothing.bmp", out, 75, save::SourceMissing, "there is no source of that name"},
      {dir / "folder", out, 75, save::SourceUnreadable, "the source is not a file that can be read"},
      {dir / "text.txt", out, 75, save::SourceUnreadable,
       "the source is not a BMP, JPEG or PNG picture the converter reads"},
      {dir / "cut.bmp", out, 75, save::SourceUnreadable, "the source is a 24-bit BMP that is cut short or too large"},
      {dir / "source.bmp", dir / "no-such-folder/out.jpg", 75, save::TargetNotWritten,
       "the target could not be written: "},
  };
  for (const Case& c : cases) {
    // Only the quality is set; grayscale, optimize and smoothing take JpegSettings' defaults.
    const save::Conversion result = save::ConvertToJpeg(c.source, c.target, save::JpegSettings{.quality = c.quality});
    EXPECT_EQ(CodeName(result.code), CodeName(c.code)) << c.reason;
    // A Conversion tests true only for ConversionOk.
    EXPECT_EQ(static_cast<bool>(result), c.code == save::ConversionOk) << c.reason;
    // The system's words for a failed write differ between systems: only the start is ours.
    EXPECT_EQ(std::string(result.Reason()).substr(0, std::string_view(c.reason).size()), c.reason);
    if (c.code != save::ConversionOk) {
      // Each failure must give some reason, even where the table gives only the start of it.
      EXPECT_GT(std::string_view(result.Reason()).size(), 0u) << c.reason;
    }
  }
}

TEST(ConvertToJpeg, NamesEveryResultCode) {
  for (int code : {1, -1, -3, -4, -7}) EXPECT_NE(CodeName(code), "Unknown") << code;
  // 0 is not a result code, so its name is "Unknown"; each code used in these tests has a name of
  // its own.
  EXPECT_EQ(CodeName(0), "Unknown");
}

// Decodes a JPEG file with the program's own decoder.
canvas::DecodedPicture DecodeFile(const std::string& path) {
  const Bytes bytes = save_test::ReadFile(path);
  auto picture = canvas::DecodePicture(bytes);
  // A file that does not decode fails the test but yields an empty picture, so the caller's size
  // asserts fail instead of reading a missing value.
  if (!picture) ADD_FAILURE() << path << " does not decode";
  return picture ? *picture : canvas::DecodedPicture{};
}

Rgb PixelOf(const canvas::DecodedPicture& picture, int x, int y) {
  // Pixels are taken as 3 RGB bytes each; .at() throws on an index past the end instead of reading
  // outside the buffer.
  const auto at = static_cast<std::size_t>((y * picture.width + x) * 3);
  return Rgb{picture.rgb.at(at), picture.rgb.at(at + 1), picture.rgb.at(at + 2)};
}

// 12 levels per channel leaves room for JPEG loss while a swapped channel or a wrong quarter is
// off by about 255.
bool Near(Rgb a, Rgb b) { return std::abs(a.r - b.r) <= 12 && std::abs(a.g - b.g) <= 12 && std::abs(a.b - b.b) <= 12; }

// Four coloured quarters of a 66 x 48 picture (rows padded by 2 bytes in the
// BMP): wrong row order, swapped channels or shifted rows all show.
TEST(ConvertToJpeg, EveryBmpLayoutComesOutUpright) {
  constexpr int kWidth = 66, kHeight = 48;
  const Rgb quarters[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
  std::vector<Rgb> pixels;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) pixels.push_back(quarters[(y >= kHeight / 2) * 2 + (x >= kWidth / 2)]);

  ScratchFolder dir;
  for (const auto& [what, layout] : {std::pair{"bottom-up", BmpLayout{.width = kWidth, .height = kHeight}},
                                     std::pair{"top-down", BmpLayout{.width = kWidth, .height = -kHeight}},
                                     std::pair{"core", BmpLayout{.width = kWidth, .height = kHeight, .core = true}}}) {
    save_test::WriteFile(dir / "source.bmp", save_test::BuildBmp(layout, pixels));
    ASSERT_EQ(Convert(dir / "source.bmp", dir / "out.jpg", false, 75, true, 0), save::ConversionOk) << what;
    const auto picture = DecodeFile(dir / "out.jpg");
    ASSERT_EQ(picture.width, kWidth) << what;
    ASSERT_EQ(picture.height, kHeight) << what;
    for (int q = 0; q < 4; ++q) {
      // The centre of each quarter, away from the edges where colours bleed: q 1 gives x 33 + 16 =
      // 49, y 0 + 12 = 12.
      const int x = (q % 2) * kWidth / 2 + kWidth / 4, y = (q / 2) * kHeight / 2 + kHeight / 4;
      const Rgb got = PixelOf(picture, x, y);
      EXPECT_TRUE(Near(got, quarters[q]))
          << what << " quarter " << q << ": " << int(got.r) << "," << int(got.g) << "," << int(got.b);
    }
  }
}

// What cjpeg (libjpeg-turbo's own tool, same library) writes for the same BMP
// with the same settings is what the converter writes, byte for byte.
TEST(ConvertToJpeg, WritesWhatCjpegWrites) {
  canvas::FontFace font = canvas::OpenUiFont();
  ScratchFolder dir;
  const auto card = save_test::ComposedCard(font);
  // The snapshot's bytes are the BMP source, so the card's real pixels are compared, not just a
  // pattern.
  save_test::WriteFile(dir / "card.bmp", canvas::TakeSnapshot(card, 0, 0));
  save_test::WriteFile(dir / "odd.bmp", save_test::BuildBmp({.width = 37, .height = 23}, save_test::Pattern(37, 23)));

  struct Case {
    const char* source;
    bool grayscale;
    int quality;
    bool optimize;
    int smoothing;
    const char* cjpeg_options;
  };
  for (const Case& c : {
           // At quality 5 some quantizer values would pass 255; -baseline makes cjpeg limit them
           // to 255, as the converter's file must for the two to match.
           Case{"card.bmp", false, 75, true, 0, "-quality 75 -optimize"},
           Case{"odd.bmp", false, 75, true, 0, "-quality 75 -optimize"},
           Case{"card.bmp", false, 75, false, 0, "-quality 75"},
           Case{"card.bmp", false, 90, true, 40, "-quality 90 -optimize -smooth 40"},
           Case{"odd.bmp", false, 5, true, 0, "-quality 5 -baseline -optimize"},
           Case{"card.bmp", false, 100, true, 0, "-quality 100 -optimize"},
           Case{"card.bmp", true, 75, true, 0, "-quality 75 -optimize -grayscale"},
           Case{"odd.bmp", true, 60, false, 10, "-quality 60 -grayscale -smooth 10"},
       }) {
    const std::string what = std::string(c.source) + " vs cjpeg " + c.cjpeg_options;
    // The cjpeg found at SHOWCARD_CJPEG is run through the shell, paths in single quotes so spaces
    // in the scratch path are kept.
    ASSERT_TRUE(save_test::RunCommand(std::string(SHOWCARD_CJPEG) + " " + c.cjpeg_options + " -outfile '" +
                                      (dir / "expected.jpg") + "' '" + (dir / c.source) + "'"))
        << what;
    ASSERT_EQ(Convert(dir / c.source, dir / "out.jpg", c.grayscale, c.quality, c.optimize, c.smoothing),
              save::ConversionOk)
        << what;
    const Bytes expected = save_test::ReadFile(dir / "expected.jpg");
    ASSERT_FALSE(expected.empty()) << what;
    // Compared with == so a mismatch prints one line instead of both byte vectors.
    EXPECT_TRUE(save_test::ReadFile(dir / "out.jpg") == expected) << what;
  }
}

// The JPEG records no resolution, whatever the BMP records: density unit 0
// and density 1:1 (a BMP of 50 pixels per metre would otherwise give 0:0, an
// invalid JFIF header). The pixels come out as from a BMP without one.
TEST(ConvertToJpeg, WritesNoResolutionWhateverTheBmpRecords) {
  ScratchFolder dir;
  const Bytes plain = save_test::BuildBmp({.width = 37, .height = 23}, save_test::Pattern(37, 23));
  save_test::WriteFile(dir / "plain.bmp", plain);
  ASSERT_EQ(Convert(dir / "plain.bmp", dir / "plain.jpg", false, 75, true, 0), save::ConversionOk);
  // The file from a BMP with resolution fields as BuildBmp leaves them; each rewritten file below
  // must give these same bytes.
  const Bytes expected = save_test::ReadFile(dir / "plain.jpg");
  struct Case {
    std::uint32_t x_pixels_per_metre, y_pixels_per_metre;
  };
  // The resolution cases include 0xFFFFFFFF and 50, both at odds with a JFIF density.
  for (const Case& c : {Case{2835, 3780}, Case{50, 50}, Case{1, 99}, Case{0xFFFFFFFFu, 3780}, Case{100000, 100000}}) {
    Bytes bmp = plain;
    for (auto [offset, value] : {std::pair{38u, c.x_pixels_per_metre}, std::pair{42u, c.y_pixels_per_metre}})
      for (unsigned i = 0; i < 4; ++i) bmp[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
    save_test::WriteFile(dir / "resolution.bmp", bmp);
    ASSERT_EQ(Convert(dir / "resolution.bmp", dir / "out.jpg", false, 75, true, 0), save::ConversionOk);
    const Bytes out = save_test::ReadFile(dir / "out.jpg");
    ASSERT_GT(out.size(), 20u);
    // APP0 right after SOI: "JFIF\0", version 1.01, then unit and densities.
    EXPECT_EQ(out[13], 0) << c.x_pixels_per_metre << " density unit";
    // SOI fills bytes 0-1, the APP0 marker 2-3, its length 4-5, "JFIF\0" 6-10 and the version
    // 11-12, so the unit is at 13 and the two big-endian densities at 14-15 and 16-17.
    EXPECT_EQ(out[14] << 8 | out[15], 1) << c.x_pixels_per_metre << " X density";
    EXPECT_EQ(out[16] << 8 | out[17], 1) << c.x_pixels_per_metre << " Y density";
    EXPECT_TRUE(out == expected) << c.x_pixels_per_metre;
  }
}

// The source is only read: a target that names the source, also through a
// link, is refused and nothing changes; a target that exists but cannot be
// opened for writing is not replaced.
TEST(ConvertToJpeg, NeverHarmsTheSourceOrAProtectedTarget) {
  ScratchFolder dir;
  const Bytes bmp = save_test::BuildBmp({.width = 9, .height = 7}, save_test::Pattern(9, 7));
  save_test::WriteFile(dir / "card.bmp", bmp);
  // A symbolic link, a hard link and a sub folder for a "sub/.." spelling give three more ways to
  // name card.bmp.
  std::filesystem::create_symlink(dir / "card.bmp", dir / "link.bmp");
  std::filesystem::create_hard_link(dir / "card.bmp", dir / "hard.bmp");
  std::filesystem::create_directory(dir / "sub");
  const Bytes protected_bytes{'k', 'e', 'e', 'p'};
  save_test::WriteFile(dir / "read-only.jpg", protected_bytes);
  ASSERT_EQ(::chmod((dir / "read-only.jpg").c_str(), 0444), 0);

  struct Case {
    const char* what;
    std::string source, target;
    save::ConversionResult expected;
  };
  // Each way of naming the source as its own target is refused as BadArguments; only the read-only
  // file reaches the writing step and fails there.
  const Case cases[] = {
      {"the target is the source", dir / "card.bmp", dir / "card.bmp", save::BadArguments},
      {"the same file by another spelling", dir / "card.bmp", dir / "sub/../card.bmp", save::BadArguments},
      {"a symbolic link to the source", dir / "card.bmp", dir / "link.bmp", save::BadArguments},
      {"the source through a link", dir / "link.bmp", dir / "card.bmp", save::BadArguments},
      {"a hard link to the source", dir / "card.bmp", dir / "hard.bmp", save::BadArguments},
      {"a read-only target", dir / "card.bmp", dir / "read-only.jpg", save::TargetNotWritten},
  };
  for (const Case& c : cases) {
    const auto entries_before = dir.Entries();
    EXPECT_EQ(CodeName(save::ConvertToJpeg(c.source, c.target, save::JpegSettings{}).code), CodeName(c.expected))
        << c.what;
    EXPECT_TRUE(save_test::ReadFile(dir / "card.bmp") == bmp) << c.what;
    EXPECT_TRUE(save_test::ReadFile(dir / "read-only.jpg") == protected_bytes) << c.what;
    EXPECT_EQ(dir.Entries(), entries_before) << c.what;
    // The link itself is not replaced by a regular file, which would also leave card.bmp
    // unchanged.
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.bmp")) << c.what;
  }
  struct stat st {};
  ASSERT_EQ(::stat((dir / "read-only.jpg").c_str(), &st), 0);
  // The refused write did not change the read-only target's permission bits either.
  EXPECT_EQ(st.st_mode & 0777, 0444u);
}

TEST(ConvertToJpeg, TopDownAndCoreLayoutsGiveTheSameFileAsBottomUp) {
  ScratchFolder dir;
  // Width 31 gives 93 bytes a row, padded to 96, so the padding is checked in all three layouts.
  const auto pixels = save_test::Pattern(31, 17, 7);
  std::vector<Bytes> outputs;
  for (const BmpLayout& layout : {BmpLayout{.width = 31, .height = 17}, BmpLayout{.width = 31, .height = -17},
                                  BmpLayout{.width = 31, .height = 17, .core = true}}) {
    save_test::WriteFile(dir / "source.bmp", save_test::BuildBmp(layout, pixels));
    ASSERT_EQ(Convert(dir / "source.bmp", dir / "out.jpg", false, 75, true, 0), save::ConversionOk);
    outputs.push_back(save_test::ReadFile(dir / "out.jpg"));
  }
  // Byte-equal files show that all three layouts reach the encoder as the same picture.
  EXPECT_TRUE(outputs[1] == outputs[0]);
  EXPECT_TRUE(outputs[2] == outputs[0]);
}

// The markers of the saved card: JFIF 1.01 without units, baseline, Y 2x2
// with Cb and Cr 1x1, one scan, and nothing else.
TEST(ConvertToJpeg, CardFileStructure) {
  canvas::FontFace font = canvas::OpenUiFont();
  ScratchFolder dir;
  // The snapshot is written under a name without an extension; the converter goes by the content.
  save_test::WriteFile(dir / "temp", canvas::TakeSnapshot(save_test::ComposedCard(font), 0, 0));
  ASSERT_EQ(Convert(dir / "temp", dir / "IMG1.jpg", false, 75, true, 0), save::ConversionOk);
  const Bytes f = save_test::ReadFile(dir / "IMG1.jpg");
  ASSERT_GT(f.size(), 4u);
  ASSERT_EQ(f[0], 0xFF);
  ASSERT_EQ(f[1], 0xD8);
  std::vector<int> markers;
  std::size_t at = 2;
  // Each segment is 0xFF, a marker byte and a big-endian length that counts its own two bytes but
  // not the marker, so the next one starts at at + 2 + length.
  while (at + 4 <= f.size() && f[at] == 0xFF) {
    const int marker = f[at + 1];
    const std::size_t length = static_cast<std::size_t>(f[at + 2] << 8 | f[at + 3]);
    const std::uint8_t* body = &f[at + 4];
    markers.push_back(marker);
    if (marker == 0xE0) {  // APP0
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(body), 5), std::string("JFIF\0", 5));
      EXPECT_EQ(body[5], 1);
      EXPECT_EQ(body[6], 1);
      EXPECT_EQ(body[7], 0) << "density unit";
      EXPECT_EQ(body[8] << 8 | body[9], 1) << "X density";
      EXPECT_EQ(body[10] << 8 | body[11], 1) << "Y density";
    } else if (marker == 0xDB) {  // DQT: T.81 Annex K tables at half their values
      // A DQT body holds 65-byte tables, one byte of precision and id then 64 entries. At quality
      // 75 libjpeg scales by 50 percent with rounding: the first luminance entry 16 gives (16 * 50
      // + 50) / 100 = 8 and the first chrominance entry 17 gives (17 * 50 + 50) / 100 = 9.
      for (std::size_t t = 0; t + 65 <= length - 2; t += 65)
        EXPECT_EQ(body[t + 1], (body[t] & 0x0F) == 0 ? 8 : 9) << "first entry of table " << (body[t] & 0x0F);
      EXPECT_EQ(body[0] >> 4, 0) << "8-bit table entries";
    } else if (marker == 0xC0) {  // SOF0
      EXPECT_EQ(body[0], 8);
      // SOF0 gives the height before the width: the card is 273 wide and 159 high.
      EXPECT_EQ(body[1] << 8 | body[2], 159);
      EXPECT_EQ(body[3] << 8 | body[4], 273);
      ASSERT_EQ(body[5], 3);
      // For each component its id, its sampling as horizontal << 4 | vertical, and its
      // quantization table.
      const std::uint8_t components[3][3] = {{1, 0x22, 0}, {2, 0x11, 1}, {3, 0x11, 1}};
      for (int c = 0; c < 3; ++c)
        for (int k = 0; k < 3; ++k) EXPECT_EQ(body[6 + c * 3 + k], components[c][k]) << "component " << c;
    } else if (marker == 0xDA) {  // SOS: one interleaved scan, tables 0 for Y and 1 for Cb, Cr
      // Each scan component is a pair of id and DC << 4 | AC table byte, so the table bytes sit at
      // 2, 4 and 6.
      ASSERT_EQ(body[0], 3);
      EXPECT_EQ(body[2], 0x00);
      EXPECT_EQ(body[4], 0x11);
      EXPECT_EQ(body[6], 0x11);
      // Entropy-coded data follows the SOS header and has no length to skip, so the walk stops
      // here.
      break;
    }
    at += 2 + length;
  }
  // APP0, two DQT, SOF0, four DHT and the SOS; 0xC4 is DHT, and even with optimize on the four
  // tables come in separate segments.
  EXPECT_EQ(markers, (std::vector<int>{0xE0, 0xDB, 0xDB, 0xC0, 0xC4, 0xC4, 0xC4, 0xC4, 0xDA}));
  // The file ends with EOI (FF D9).
  EXPECT_EQ(f[f.size() - 2], 0xFF);
  EXPECT_EQ(f[f.size() - 1], 0xD9);
}

TEST(ConvertToJpeg, ReplacesAnExistingTargetAndWritesJpegWhateverTheName) {
  ScratchFolder dir;
  save_test::WriteFile(dir / "source.bmp", save_test::BuildBmp({.width = 8, .height = 8}, save_test::Pattern(8, 8)));
  save_test::WriteFile(dir / "picture.bmp", Bytes(50000, 0x42));
  ASSERT_EQ(Convert(dir / "source.bmp", dir / "picture.bmp", false, 75, true, 0), save::ConversionOk);
  const Bytes written = save_test::ReadFile(dir / "picture.bmp");
  ASSERT_GT(written.size(), 2u);
  // Replaced whole: the JPEG of an 8 x 8 picture is far smaller than the 50000 bytes there before.
  EXPECT_LT(written.size(), 50000u) << "replaced whole, nothing of the old file left";
  EXPECT_EQ(canvas::IdentifyPictureFormat(written), canvas::PictureFormat::Jpeg);
  // Exactly the two names: no temporary file is left beside the target.
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"picture.bmp", "source.bmp"}));
}

TEST(ConvertToJpeg, GrayscaleWritesOneComponent) {
  ScratchFolder dir;
  save_test::WriteFile(dir / "source.bmp", save_test::BuildBmp({.width = 8, .height = 8}, save_test::Pattern(8, 8)));
  ASSERT_EQ(Convert(dir / "source.bmp", dir / "gray.jpg", true, 75, true, 0), save::ConversionOk);
  const Bytes f = save_test::ReadFile(dir / "gray.jpg");
  std::size_t sof = 0;
  while (sof + 10 < f.size() && !(f[sof] == 0xFF && f[sof + 1] == 0xC0)) ++sof;
  ASSERT_LT(sof + 10, f.size()) << "no SOF0 marker";
  EXPECT_EQ(f[sof + 9], 1) << "components";
  // A gray JPEG source comes back as a colour JPEG with equal channels.
  ASSERT_EQ(Convert(dir / "gray.jpg", dir / "colour.jpg", false, 100, true, 0), save::ConversionOk);
  const auto picture = DecodeFile(dir / "colour.jpg");
  ASSERT_EQ(picture.width, 8);
  for (int i = 0; i < 64; ++i) {
    const Rgb p = PixelOf(picture, i % 8, i / 8);
    EXPECT_LE(std::abs(p.r - p.g) + std::abs(p.g - p.b), 4) << i;
  }
}

TEST(ConvertToJpeg, PngSources) {
  ScratchFolder dir;
  std::vector<std::uint8_t> rgb;
  for (const Rgb& p : save_test::Pattern(5, 3)) rgb.insert(rgb.end(), {p.r, p.g, p.b});
  WritePng(dir / "rgb.png", PNG_FORMAT_RGB, 5, 3, rgb);
  WritePng(dir / "gray.png", PNG_FORMAT_GRAY, 4, 4, std::vector<std::uint8_t>(16, 0x80));
  // Fully transparent pixels are laid over white.
  WritePng(dir / "clear.png", PNG_FORMAT_RGBA, 2, 2, std::vector<std::uint8_t>(16, 0));
  // Linear RGB writes 16-bit samples: 2 x 2 pixels x 3 samples x 2 bytes = 24 bytes; the converter
  // refuses such a PNG.
  WritePng(dir / "sixteen-bit.png", PNG_FORMAT_LINEAR_RGB, 2, 2, std::vector<std::uint8_t>(24, 0x10));
  Bytes cut = save_test::ReadFile(dir / "rgb.png");
  // Cuts off the 12-byte IEND chunk and the 8 bytes before it.
  cut.resize(cut.size() - 20);
  save_test::WriteFile(dir / "cut.png", cut);

  struct Case {
    const char* source;
    int expected;
    int width = 0, height = 0;
    // Without a colour, only the size is checked.
    std::optional<Rgb> top_left = std::nullopt;
  };
  for (const Case& c :
       {Case{"rgb.png", save::ConversionOk, 5, 3}, Case{"gray.png", save::ConversionOk, 4, 4, Rgb{0x80, 0x80, 0x80}},
        Case{"clear.png", save::ConversionOk, 2, 2, Rgb{255, 255, 255}},
        Case{"sixteen-bit.png", save::SourceUnreadable}, Case{"cut.png", save::SourceUnreadable}}) {
    std::filesystem::remove(dir / "out.jpg");
    ASSERT_EQ(CodeName(Convert(dir / c.source, dir / "out.jpg", false, 90, true, 0)), CodeName(c.expected)) << c.source;
    if (c.expected != save::ConversionOk) {
      // A refused PNG leaves no output file.
      EXPECT_FALSE(save_test::Exists(dir / "out.jpg")) << c.source;
      continue;
    }
    const auto picture = DecodeFile(dir / "out.jpg");
    EXPECT_EQ(picture.width, c.width) << c.source;
    EXPECT_EQ(picture.height, c.height) << c.source;
    if (c.top_left) {
      EXPECT_TRUE(Near(PixelOf(picture, 0, 0), *c.top_left)) << c.source;
    }
  }
}

// A write that fails part-way (the file size limit is reached, as on a full
// disk) leaves no partial file and the old target as it was.
TEST(ConvertToJpeg, WriteFailingPartWayLeavesNoPartialFileAndTheOldTarget) {
  ScratchFolder dir;
  save_test::WriteFile(dir / "source.bmp",
                       save_test::BuildBmp({.width = 200, .height = 200}, save_test::Pattern(200, 200)));
  const Bytes old_target(300, 0x33);
  save_test::WriteFile(dir / "target.jpg", old_target);
  // The unlimited conversion's size, so the limit is known to cut it short.
  ASSERT_EQ(Convert(dir / "source.bmp", dir / "full.jpg", false, 75, true, 0), save::ConversionOk);
  const std::uint64_t full_size = save_test::ReadFile(dir / "full.jpg").size();
  std::filesystem::remove(dir / "full.jpg");
  // Half of more than 2000 bytes lets the write start and then fail part-way, not at once.
  ASSERT_GT(full_size, 2000u);

  const int code = save_test::RunWithFileSizeLimit(
      full_size / 2, [&] { return -Convert(dir / "source.bmp", dir / "target.jpg", false, 75, true, 0); });
  EXPECT_EQ(-code, save::TargetNotWritten);
  EXPECT_TRUE(save_test::ReadFile(dir / "target.jpg") == old_target);
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"source.bmp", "target.jpg"}));

  // Without a limit the same call goes through.
  EXPECT_EQ(save_test::RunWithFileSizeLimit(
                full_size * 2, [&] { return Convert(dir / "source.bmp", dir / "target.jpg", false, 75, true, 0); }),
            save::ConversionOk);
  // With room to spare the file is the same size as the unlimited conversion's.
  EXPECT_EQ(save_test::ReadFile(dir / "target.jpg").size(), full_size);
}

TEST(ConvertToJpeg, TheNewFileHasTheUsualPermissions) {
  ScratchFolder dir;
  save_test::WriteFile(dir / "source.bmp", save_test::BuildBmp({.width = 2, .height = 2}, save_test::Pattern(2, 2)));
  // Mode 0644 is 0666 masked by umask 022; the old mask is put back so other tests keep it.
  const mode_t mask = ::umask(022);
  ASSERT_EQ(Convert(dir / "source.bmp", dir / "out.jpg", false, 75, true, 0), save::ConversionOk);
  ::umask(mask);
  struct stat st {};
  ASSERT_EQ(::stat((dir / "out.jpg").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
}

}  // namespace
