/*
 * Checks the PCX decoder against files assembled from header fields, coded bytes and palettes,
 * decoded either through DecodePicture, which identifies the format itself, or through DecodePcx
 * with the kind named. The 8-bit tests check that run-length tokens unpack, that rows are trimmed
 * to the width, and that indices are looked up in the trailing palette. The 1-bit tests check bit
 * order and row stride. The malformed tests compare each refusal's exact reason text. The last two
 * tests build long or boundary-straddling token streams with Tokens, which records the expected
 * unpacked bytes next to the coded ones.
 */
#include <gtest/gtest.h>

#include "canvas/formats/decode_picture.h"
#include "format_samples.h"

namespace {

using canvas::PictureFormat;
using canvas::Rgb;
using namespace format_tests;

TEST(DecodePcx, EightBitRowsThroughThePalette) {
  const Rgb R = kRed, G = kGreen, B = kBlue, W = kWhite;
  // Indices 1 to 4 map to red, green, blue and white, so the cases sharing this palette name
  // colours by those numbers in their coded bytes.
  const Bytes rgbw = PcxPalette({{1, R}, {2, G}, {3, B}, {4, W}});
  struct Case {
    const char* name;
    Bytes bytes;
    int width;
    int height;
    std::vector<Rgb> pixels;
  };
  // The first case shows the token rule: 0xC2 is a run of two of the next byte (count = byte -
  // 0xC0), so 0xC2 5 gives R R, and 0xC0 on its own stays a plain index because only bytes above
  // it start a run. In the second case each 3-byte row {1, 2, 9} keeps 1 and 2 and drops 9. In the
  // third, 0xC4 3 gives four 3s, which fill both 2-pixel rows.
  const Case cases[] = {
      {"a run, a plain byte, and 0xC0 as a plain byte",
       Join({PcxHeader(Pcx8(2, 2)), {0xC2, 5, 7, 0xC0}, PcxPalette({{5, R}, {7, G}, {0xC0, B}})}),
       2,
       2,
       {R, R, G, B}},
      {"bytes per line beyond the width are read and dropped",
       Join({PcxHeader(With(Pcx8(2, 2), [](PcxFields& f) { f.bytes_per_line = 3; })), {1, 2, 9, 3, 4, 9}, rgbw}),
       2,
       2,
       {R, G, B, W}},
      {"a run goes on into the next row", Join({PcxHeader(Pcx8(2, 2)), {0xC4, 3}, rgbw}), 2, 2, {B, B, B, B}},
      {"the size counts from Xmin and Ymin",
       Join({PcxHeader(With(Pcx8(2, 1),
                            [](PcxFields& f) {
                              // Xmax is inclusive, so 11 - 10 + 1 = 2 pixels wide, and Ymin = Ymax
                              // = 20 gives one row.
                              f.x_min = 10;
                              f.x_max = 11;
                              f.y_min = 20;
                              f.y_max = 20;
                            })),
             {4, 2},
             rgbw}),
       2,
       1,
       {W, G}},
      {"version 0 is read like version 5",
       Join({PcxHeader(With(Pcx8(1, 1), [](PcxFields& f) { f.version = 0; })), {2}, rgbw}),
       1,
       1,
       {G}},
  };
  // Every case goes through the identifying entry point, so the format must also come out as Pcx8;
  // c.name labels each failure.
  for (const Case& c : cases) {
    const auto picture = canvas::DecodePicture(c.bytes);
    ASSERT_TRUE(picture) << c.name;
    EXPECT_EQ(picture->format, PictureFormat::Pcx8) << c.name;
    EXPECT_EQ(picture->width, c.width) << c.name;
    EXPECT_EQ(picture->height, c.height) << c.name;
    // The expected colours are listed row by row, the first row first.
    EXPECT_EQ(AllColors(*picture), c.pixels) << c.name;
  }
}

// The first case needs 2 bytes per 10-pixel row: 0xA5 0x80 gives 10100101 10, and the two 0x33
// bytes that pad the row to 4 are skipped. In the second, 0xC3 0xAA is three 0xAA bytes, all of
// row 0; its 17th bit is the top bit of the third byte.
TEST(DecodePcx, OneBitRowsKeepTheirBits) {
  struct Case {
    const char* name;
    Bytes bytes;
    std::vector<std::string> rows;  // '1' for a set bit
  };
  const Case cases[] = {
      {"bits from the most significant down; the bytes past the pixels, up to bytes per line, skipped",
       Join({PcxHeader(With(Pcx1(10, 2), [](PcxFields& f) { f.bytes_per_line = 4; })),
             {0xA5, 0x80, 0x33, 0x33, 0x0F, 0x40, 0x33, 0x33}}),
       {"1010010110", "0000111101"}},
      {"17 pixels take 3 bytes a row, kept at an even row stride",
       Join({PcxHeader(With(Pcx1(17, 2), [](PcxFields& f) { f.bytes_per_line = 3; })), {0xC3, 0xAA, 0x55, 0x55, 0x80}}),
       {"10101010101010101", "01010101010101011"}},
      // As writers lay a 20-pixel row out: 3 bytes of pixels, padded to 4.
      // Read without the padding skipped, the second row would start one byte early.
      {"20 pixels with bytes per line 4: each row's padding byte skipped",
       Join({PcxHeader(With(Pcx1(20, 2), [](PcxFields& f) { f.bytes_per_line = 4; })),
             {0xA5, 0x5A, 0x3C, 0x33, 0x3C, 0xA5, 0x5A, 0x33}}),
       {"10100101010110100011", "00111100101001010101"}},
      {"a bytes per line below what the pixels need: rows follow unpadded",
       Join({PcxHeader(With(Pcx1(10, 2), [](PcxFields& f) { f.bytes_per_line = 1; })), {0xA5, 0x80, 0x0F, 0x40}}),
       {"1010010110", "0000111101"}},
  };
  // Each row is rebuilt as a string of '1' and '0' and compared whole, so a shifted row shows up
  // as a visible string difference.
  for (const Case& c : cases) {
    const auto picture = canvas::DecodePicture(c.bytes);
    ASSERT_TRUE(picture) << c.name;
    EXPECT_EQ(picture->format, PictureFormat::Pcx1) << c.name;
    // These are ASSERTs so that c.rows[0] and the loop bounds below are only used once the size
    // matches.
    ASSERT_EQ(picture->height, static_cast<int>(c.rows.size())) << c.name;
    ASSERT_EQ(picture->width, static_cast<int>(c.rows[0].size())) << c.name;
    for (int y = 0; y < picture->height; ++y) {
      std::string row;
      for (int x = 0; x < picture->width; ++x) row += BitAt(*picture, x, y) ? '1' : '0';
      EXPECT_EQ(row, c.rows[static_cast<std::size_t>(y)]) << c.name << ", row " << y;
    }
  }
}

// Each case breaks one rule and must yield exactly the listed reason. The palette is 768 bytes
// (256 × 3) after a 0x0C marker, so 767 bytes is cut short. A marker followed by the rows' extra
// byte 0 counts as no marker, which shows the marker must sit right after the rows. The 65535 ×
// 65535 header is refused from its fields alone, though only 1000 bytes follow.
TEST(DecodePcx, MalformedInputGivesNoPicture) {
  const Bytes palette = PcxPalette({{1, kRed}});
  struct Bad {
    const char* name;
    Bytes bytes;
    PictureFormat format;  // the kind the decoder is asked for
    const char* reason;
  };
  const Bad cases[] = {
      {"the header alone", PcxHeader(Pcx8(1, 1)), PictureFormat::Pcx8, "PCX: file too short"},
      {"not run-length encoded",
       Join({PcxHeader(With(Pcx8(1, 1), [](PcxFields& f) { f.encoding = 0; })), {1}, palette}), PictureFormat::Pcx8,
       "PCX: unknown encoding"},
      {"a first byte other than 0x0A",
       Join({PcxHeader(With(Pcx8(1, 1), [](PcxFields& f) { f.manufacturer = 0x0B; })), {1}, palette}),
       PictureFormat::Pcx8, "PCX: first byte is not 0x0A"},
      {"version 6", Join({PcxHeader(With(Pcx8(1, 1), [](PcxFields& f) { f.version = 6; })), {1}, palette}),
       PictureFormat::Pcx8, "PCX: unknown version"},
      {"Xmax below Xmin",
       Join({PcxHeader(With(Pcx8(1, 1),
                            [](PcxFields& f) {
                              // The window runs from 5 to 4, so the inclusive width would be 0.
                              f.x_min = 5;
                              f.x_max = 4;
                            })),
             {1},
             palette}),
       PictureFormat::Pcx8, "PCX: window ends before it starts"},
      {"Ymax below Ymin",
       Join({PcxHeader(With(Pcx8(1, 1),
                            [](PcxFields& f) {
                              // The same inverted window on the vertical axis gives the same
                              // reason.
                              f.y_min = 5;
                              f.y_max = 4;
                            })),
             {1},
             palette}),
       PictureFormat::Pcx8, "PCX: window ends before it starts"},
      {"4 bits per pixel", Join({PcxHeader(With(Pcx8(2, 1), [](PcxFields& f) { f.bits_per_pixel = 4; })), {0x12}}),
       PictureFormat::Pcx8, "PCX: bits per pixel do not match the kind"},
      {"an 8-bit file asked for as 1-bit", Join({PcxHeader(Pcx8(1, 1)), {1}, palette}), PictureFormat::Pcx1,
       "PCX: bits per pixel do not match the kind"},
      {"8 bits in 3 planes",
       Join({PcxHeader(With(Pcx8(1, 1), [](PcxFields& f) { f.planes = 3; })), {1, 2, 3}, palette}), PictureFormat::Pcx8,
       "PCX: 8-bit files with several planes are not supported"},
      {"1 bit in 4 planes", Join({PcxHeader(With(Pcx1(8, 1), [](PcxFields& f) { f.planes = 4; })), {1, 2, 3, 4}}),
       PictureFormat::Pcx1, "PCX: 1-bit files with several planes are not supported"},
      {"no palette after the rows", Join({PcxHeader(Pcx8(2, 1)), {1, 1}}), PictureFormat::Pcx8,
       "PCX: no palette marker after the image data"},
      {"a palette marker other than 0x0C", Join({PcxHeader(Pcx8(1, 1)), {1, 0x0B}, Bytes(768, 0)}), PictureFormat::Pcx8,
       "PCX: no palette marker after the image data"},
      {"the palette not right after the rows", Join({PcxHeader(Pcx8(1, 1)), {1, 0}, palette}), PictureFormat::Pcx8,
       "PCX: no palette marker after the image data"},
      {"a palette cut short", Join({PcxHeader(Pcx8(1, 1)), {1, 0x0C}, Bytes(767, 0)}), PictureFormat::Pcx8,
       "PCX: palette cut short"},
      {"8-bit rows end before the last", Join({PcxHeader(Pcx8(2, 2)), {1, 1, 1}}), PictureFormat::Pcx8,
       "PCX: image data cut short"},
      {"1-bit rows end before the last", Join({PcxHeader(Pcx1(8, 3)), {1, 2}}), PictureFormat::Pcx1,
       "PCX: image data cut short"},
      {"a run without its byte", Join({PcxHeader(Pcx8(2, 1)), {0xC2}}), PictureFormat::Pcx8,
       "PCX: image data cut short"},
      {"bytes per line below the width",
       Join({PcxHeader(With(Pcx8(2, 1), [](PcxFields& f) { f.bytes_per_line = 1; })), {1, 1}, palette}),
       PictureFormat::Pcx8, "PCX: bytes per line shorter than the width"},
      {"beyond the size limit", Join({PcxHeader(Pcx8(65535, 65535)), Bytes(1000, 0xFF)}), PictureFormat::Pcx8,
       "PCX: picture too large"},
  };
  // DecodePcx is told the kind, so the mismatch case can ask for Pcx1 against an 8-bit header.
  for (const Bad& c : cases) {
    const canvas::DecodeResult result = canvas::DecodePcx(c.bytes, c.format);
    EXPECT_FALSE(result) << c.name;
    EXPECT_STREQ(result.Reason(), c.reason) << c.name;
    // DecodePicture picks the kind by identification, so its reason is only compared when
    // identification yields the same kind the direct call was asked for.
    if (canvas::IdentifyPictureFormat(c.bytes) == c.format) {
      EXPECT_STREQ(canvas::DecodePicture(c.bytes).Reason(), c.reason) << c.name;
    }
  }
}

// A coded stream built token by token, with what it unpacks to.
struct Tokens {
  // These are the bytes as written to the file, runs included.
  Bytes coded;
  // These are the bytes the decoder must produce from the coded bytes, in the same order.
  Bytes unpacked;

  // A lone byte above 0xC0 would be read as a run count, so only 0x00 to 0xC0 may be written
  // plain.
  void Plain(std::uint8_t value) {  // 0xC0 and below
    coded.push_back(value);
    unpacked.push_back(value);
  }
  // The count stays in 1 to 63, so the count byte is 0xC1 to 0xFF. For example, Run(3, 0x55)
  // writes 0xC3 0x55 and adds three 0x55 bytes to the unpacked stream.
  void Run(int count, std::uint8_t value) {  // 1 to 63
    coded.push_back(static_cast<std::uint8_t>(0xC0 + count));
    coded.push_back(value);
    unpacked.insert(unpacked.end(), static_cast<std::size_t>(count), value);
  }
};

// Long pictures are unpacked many coded bytes at a time; every token must
// still mean what it means alone, wherever it falls.
TEST(DecodePcx, LongStreamsUnpackTokenByToken) {
  struct Case {
    const char* name;
    int width, height, bytes_per_line;
    int run_percent;  // tokens that are runs
    int longest_run;
  };
  const Case cases[] = {
      {"mostly plain bytes", 1000, 40, 1000, 5, 4},
      {"many short runs, most of single bright values", 1000, 40, 1000, 45, 3},
      {"runs only, long ones across rows", 300, 100, 300, 100, 63},
      {"rows padded past the width", 999, 40, 1002, 30, 8},
  };
  for (const Case& c : cases) {
    Tokens tokens;
    // A fixed seed makes every run of the test build the same stream.
    std::uint32_t state = 2024;
    // This is a linear congruential step with its low 8 bits shifted off; the result is in [0,
    // below).
    auto next = [&](std::uint32_t below) { return ((state = state * 1664525u + 1013904223u) >> 8) % below; };
    const std::size_t needed = static_cast<std::size_t>(c.bytes_per_line) * static_cast<std::size_t>(c.height);
    // The stream grows until it covers bytes_per_line × height unpacked bytes; a final run can
    // overshoot that count.
    while (tokens.unpacked.size() < needed) {
      // About run_percent out of 100 tokens become runs of 1 to longest_run; the rest are plain
      // bytes 0 to 0xC0, drawn from next(0xC1).
      if (next(100) < static_cast<std::uint32_t>(c.run_percent))
        tokens.Run(1 + static_cast<int>(next(static_cast<std::uint32_t>(c.longest_run))),
                   static_cast<std::uint8_t>(next(256)));
      else
        tokens.Plain(static_cast<std::uint8_t>(next(0xC1)));
    }
    // An empty palette is enough because the test compares indices, not colours.
    const Bytes file =
        Join({PcxHeader(With(Pcx8(static_cast<std::uint16_t>(c.width), static_cast<std::uint16_t>(c.height)),
                             [&](PcxFields& f) { f.bytes_per_line = static_cast<std::uint16_t>(c.bytes_per_line); })),
              tokens.coded, PcxPalette({})});
    // Each row keeps its first width bytes out of bytes_per_line, for example 999 of 1002 in the
    // padded case, so the padding bytes never reach the picture.
    Bytes expected;
    for (int y = 0; y < c.height; ++y) {
      const auto row = tokens.unpacked.begin() + static_cast<std::ptrdiff_t>(y) * c.bytes_per_line;
      expected.insert(expected.end(), row, row + c.width);
    }
    // The test calls DecodePcx directly and reads picture->indices, the palette indices before any
    // colour lookup.
    const auto picture = canvas::DecodePcx(file, PictureFormat::Pcx8);
    ASSERT_TRUE(picture) << c.name;
    EXPECT_EQ(picture->indices, expected) << c.name;
  }
}

TEST(DecodePcx, TokensAcrossTheGroupsOfCodedBytes) {
  // Coded bytes are looked at 64 at a time: a count can be the last of them
  // with its value the first of the next, and a value above 0xC0 must never
  // be taken for a count.
  struct Case {
    const char* name;
    int plain_before;  // plain bytes before the runs
  };
  // With 63 plain bytes, Run(1, 0xC1) puts its count at coded index 63, the 64th byte; with 62,
  // the count is 63rd and its value 0xC1 is 64th.
  const Case cases[] = {{"a count as the 64th coded byte", 63},
                        {"a count's value as the 64th coded byte", 62},
                        {"runs of bright values from the first coded byte", 0}};
  for (const Case& c : cases) {
    Tokens tokens;
    // The values 0 to 62 are all plain-safe.
    for (int i = 0; i < c.plain_before; ++i) tokens.Plain(static_cast<std::uint8_t>(i));
    // These values all lie above 0xC0, so a decoder that read them as counts would unpack the
    // wrong lengths.
    tokens.Run(1, 0xC1);  // bytes that all look like counts
    tokens.Run(2, 0xFF);
    tokens.Run(3, 0xC5);
    // Each pass adds exactly one unpacked byte (plain 0xC0, a run of one 0xC9, or plain 7), so the
    // loop stops at exactly 4000 = 100 × 40.
    for (int k = 0; tokens.unpacked.size() < 4000; ++k) {
      if (k % 3 == 0) tokens.Plain(0xC0);
      if (k % 3 == 1) tokens.Run(1, 0xC9);
      if (k % 3 == 2) tokens.Plain(7);
    }
    const Bytes file = Join({PcxHeader(Pcx8(100, 40)), tokens.coded, PcxPalette({})});
    const auto picture = canvas::DecodePcx(file, PictureFormat::Pcx8);
    ASSERT_TRUE(picture) << c.name;
    EXPECT_EQ(picture->indices, Bytes(tokens.unpacked.begin(), tokens.unpacked.begin() + 4000)) << c.name;
  }
}

}  // namespace
