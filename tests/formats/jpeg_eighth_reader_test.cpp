// The eighth-size reader against libjpeg's own eighth-size decoding of the
// same bytes: the two must give the same bytes, or both refuse the file,
// damaged files included.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "canvas/formats/jpeg_eighth_reader.h"
#include "canvas/formats/jpeg_errors.h"
#include "canvas/formats/jpeg_row_reader.h"
#include "tests/support/jpeg_eighth_compare.h"
#include "tests/support/photo_samples.h"
#include "tests/support/picture_files.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using testing_pictures::JpegLayout;

// Noisy photo-like samples: many AC codes for the reader to step over.
Bytes PhotoSamples(int width, int height, int components, std::uint32_t seed) {
  return testing_pictures::PhotoSamples(width, height, components, seed, 15);
}

// YCbCr samples whose colour is flat over each 32 x 32 tile: every colour
// block then holds its DC coefficient only, all libjpeg needs of it at an
// eighth, as the reader of a progressive file reads it.
Bytes FlatColourSamples(int width, int height) {
  Bytes samples = PhotoSamples(width, height, 3, 5);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const std::size_t i =
          (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3;
      samples[i + 1] = static_cast<std::uint8_t>(60 + (x / 32 * 37 + y / 32 * 11) % 140);
      samples[i + 2] = static_cast<std::uint8_t>(70 + (x / 32 * 13 + y / 32 * 29) % 120);
    }
  return samples;
}

// `refused`: libjpeg gives up on the file, which the reader must do too.
void ExpectSameAsLibjpeg(const Bytes& jpeg, const std::string& where, bool refused = false) {
  const testing_pictures::EighthSize expected = testing_pictures::LibjpegEighthSize(jpeg);
  ASSERT_EQ(expected.decoded, !refused) << where << ": the fixture is not what it should be";
  const testing_pictures::EighthSize got = testing_pictures::ReaderEighthSize(jpeg);
  ASSERT_TRUE(got.opened) << where << ": the reader did not take the file";
  EXPECT_EQ(testing_pictures::FirstDifference(got, expected), "") << where;
}

struct LaidOut {
  const char* name;
  int components;
  JpegLayout layout;
  bool flat_colour = false;  // colour flat within each colour block
};

const LaidOut kLayouts[] = {
    {"grey", 1, {.quality = 85}},
    {"colour at full size", 3, {.quality = 85, .luma_h = 1, .luma_v = 1}},
    {"stored as RGB", 3, {.quality = 85, .luma_h = 1, .luma_v = 1, .stored_as_rgb = true}},
    {"4:2:0", 3, {.quality = 85}},
    {"4:2:2", 3, {.quality = 85, .luma_h = 2, .luma_v = 1}},
    {"4:4:0", 3, {.quality = 85, .luma_h = 1, .luma_v = 2}},
    {"4:1:1", 3, {.quality = 85, .luma_h = 4, .luma_v = 1}},
    {"4:1:0", 3, {.quality = 85, .luma_h = 4, .luma_v = 2}},
    {"4:2:0, a restart every MCU", 3, {.quality = 85, .restart_interval = 1}},
    {"4:2:0, a restart every 7 MCUs", 3, {.quality = 85, .restart_interval = 7}},
    {"grey, a restart every 5 blocks", 1, {.quality = 85, .restart_interval = 5}},
    {"colour at full size, a restart every 7 MCUs",
     3,
     {.quality = 85, .luma_h = 1, .luma_v = 1, .restart_interval = 7}},
    {"colour at full size, quality 100", 3, {.quality = 100, .luma_h = 1, .luma_v = 1}},
    {"4:2:0, optimized tables", 3, {.quality = 85, .optimize = true}},
    {"4:2:0, optimized tables, a restart every 7 MCUs", 3, {.quality = 85, .restart_interval = 7, .optimize = true}},
    {"progressive grey", 1, {.quality = 85, .progressive = true}},
    {"progressive, colour at full size", 3, {.quality = 85, .luma_h = 1, .luma_v = 1, .progressive = true}},
    {"progressive 4:2:0", 3, {.quality = 85, .samples_are_ycc = true, .progressive = true}, true},
    {"progressive 4:2:2, a restart every 7 MCUs",
     3,
     {.quality = 85, .luma_h = 2, .luma_v = 1, .restart_interval = 7, .samples_are_ycc = true, .progressive = true},
     true},
};

const LaidOut& Layout(const std::string& name) {
  return *std::find_if(std::begin(kLayouts), std::end(kLayouts), [&](const LaidOut& l) { return l.name == name; });
}

Bytes Encode(const LaidOut& l, int width, int height) {
  return testing_pictures::LaidOutJpeg(
      width, height, l.components,
      l.flat_colour ? FlatColourSamples(width, height) : PhotoSamples(width, height, l.components, 3), l.layout);
}

TEST(JpegEighthReader, GivesLibjpegsEighthSizeForEveryLayout) {
  const struct { int width, height; } sizes[] = {{1001, 777}, {320, 240}, {9, 17}};
  for (const LaidOut& l : kLayouts)
    for (const auto& size : sizes)
      ExpectSameAsLibjpeg(Encode(l, size.width, size.height),
                          std::string(l.name) + " " + std::to_string(size.width) + "x" + std::to_string(size.height));
}

// Damage of every kind, in files with and without restart markers, with
// standard and optimized tables.
TEST(JpegEighthReader, GoesOnThroughDamagedDataAsLibjpegDoes) {
  for (const char* name : {"colour at full size", "colour at full size, a restart every 7 MCUs", "4:2:0",
                           "4:2:0, optimized tables, a restart every 7 MCUs"}) {
    const Bytes jpeg = Encode(Layout(name), 1001, 777);
    // The restart markers, by position.
    std::vector<std::size_t> markers;
    for (std::size_t i = 0; i + 1 < jpeg.size(); ++i)
      if (jpeg[i] == 0xFF && jpeg[i + 1] >= 0xD0 && jpeg[i + 1] <= 0xD7) markers.push_back(i);
    const std::size_t middle = jpeg.size() / 2;
    const auto at = [](std::size_t i) { return static_cast<std::ptrdiff_t>(i); };
    // A copy of the file with one edit made to it.
    const auto edited = [&](const std::function<void(Bytes&)>& edit) {
      Bytes b = jpeg;
      edit(b);
      return b;
    };
    // The file with `segment` between the scan and the end of the image.
    const auto before_end = [&](const Bytes& segment) {
      return edited([&](Bytes& b) { b.insert(b.end() - 2, segment.begin(), segment.end()); });
    };
    struct Damage {
      const char* what;
      Bytes bytes;
      bool refused = false;
    };
    const Damage damaged[] = {
        {"cut at a third", Bytes(jpeg.begin(), jpeg.begin() + at(jpeg.size() / 3))},
        {"cut two bytes short", Bytes(jpeg.begin(), jpeg.end() - 2)},
        {"garbage in the middle",
         edited([&](Bytes& b) { std::fill_n(b.begin() + at(middle), 300, std::uint8_t{0x5A}); })},
        {"ones in the middle", edited([&](Bytes& b) {
           for (std::size_t i = middle; i < middle + 300; i += 2) b[i] = 0xFF, b[i + 1] = 0x00;
         })},
        {"a marker in the middle", edited([&](Bytes& b) { b[middle] = 0xFF, b[middle + 1] = 0x01; })},
        {"the end of the picture in the middle", edited([&](Bytes& b) { b[middle] = 0xFF, b[middle + 1] = 0xD9; })},
        // Refused where it ends the scan; among restarts it is stepped over.
        {"an unknown marker in the middle", edited([&](Bytes& b) { b[middle] = 0xFF, b[middle + 1] = 0x02; }),
         markers.empty()},
        // After the scan, on the way to the end of the image.
        {"a comment and a table",
         before_end({0xFF, 0xFE, 0x00, 0x05, 'a', 'b', 'c', 0xFF, 0xC4, 0x00, 0x14, 0x00, 0x01, 0,   0,
                     0,    0,    0,    0,    0,   0,   0,   0,    0,    0,    0,    0,    0,    0x00})},
        {"a second frame", before_end({0xFF, 0xC0, 0x00, 0x0B, 0x08, 0x00, 0x10, 0x00, 0x10, 0x01, 0x01, 0x11, 0x00}),
         true},
        {"a second scan", before_end({0xFF, 0xDA, 0x00, 0x08, 0x01, 0x01, 0x00, 0x00, 0x3F, 0x00}), true},
        {"a table of 512 codes",
         before_end({0xFF, 0xC4, 0x00, 0x13, 0x00, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32}),
         true},
        {"a quantisation table numbered 5", edited([&](Bytes& b) {
           Bytes dqt = {0xFF, 0xDB, 0x00, 0x43, 0x05};
           dqt.resize(dqt.size() + 64, 1);
           b.insert(b.end() - 2, dqt.begin(), dqt.end());
         }),
         true},
        {"a restart interval of the wrong length", before_end({0xFF, 0xDD, 0x00, 0x05, 0x00, 0x01, 0x00}), true},
    };
    for (const auto& d : damaged) ExpectSameAsLibjpeg(d.bytes, std::string(name) + ", " + d.what, d.refused);
    if (markers.size() < 8) continue;
    const std::size_t m = markers[markers.size() / 2];
    // The marker at m numbered `offset` restarts later (mod 8).
    const auto renumbered = [&](int offset) {
      return edited([&](Bytes& b) { b[m + 1] = static_cast<std::uint8_t>(0xD0 + ((b[m + 1] - 0xD0 + offset) & 7)); });
    };
    const Damage restart_damage[] = {
        {"a restart marker gone", edited([&](Bytes& b) { b.erase(b.begin() + at(m), b.begin() + at(m + 2)); })},
        {"a restart marker one ahead", renumbered(1)},
        {"a restart marker one behind", renumbered(7)},
        {"a restart marker far off", renumbered(4)},
        {"junk before a restart marker", edited([&](Bytes& b) {
           b.insert(b.begin() + at(m), {0x12, 0x34, 0xFF, 0x00, 0x56});
         })},
        {"a restart's data gone",
         edited([&](Bytes& b) { b.erase(b.begin() + at(m + 2), b.begin() + at(markers[markers.size() / 2 + 1])); })},
        {"two restarts' data gone",
         edited([&](Bytes& b) { b.erase(b.begin() + at(m + 2), b.begin() + at(markers[markers.size() / 2 + 2])); })},
        {"an interval cut short before a later restart",
         edited([&](Bytes& b) { b.erase(b.begin() + at(m - 40), b.begin() + at(markers[markers.size() / 2 + 1])); })},
    };
    for (const auto& d : restart_damage) ExpectSameAsLibjpeg(d.bytes, std::string(name) + ", " + d.what);
  }
}

// The positions of the file's scan headers.
std::vector<std::size_t> ScanHeaders(const Bytes& jpeg) {
  std::vector<std::size_t> at;
  for (std::size_t i = 0; i + 1 < jpeg.size(); ++i)
    if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xDA) at.push_back(i);
  return at;
}

TEST(JpegEighthReader, ReadsAProgressiveFileForItsDcScansAlone) {
  const Bytes jpeg = Encode(Layout("progressive, colour at full size"), 1001, 777);
  const std::vector<std::size_t> scans = ScanHeaders(jpeg);
  // libjpeg's progression: the DC scan, five AC scans, the DC refinement,
  // three AC refinements.
  ASSERT_EQ(scans.size(), 10u);
  const testing_pictures::EighthSize whole = testing_pictures::LibjpegEighthSize(jpeg);
  ASSERT_TRUE(whole.decoded);

  // What follows the DC refinement is never read: without it, the picture
  // is the same.
  const Bytes up_to_dc(jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(scans[7]));
  EXPECT_EQ(testing_pictures::FirstDifference(testing_pictures::ReaderEighthSize(up_to_dc), whole), "");
  std::size_t handed_out = 0;
  const canvas::ByteSource counted = [&](std::uint8_t* buffer, std::size_t size) {
    const std::size_t n = std::min(size, jpeg.size() - 6 - handed_out);
    std::copy_n(jpeg.begin() + static_cast<std::ptrdiff_t>(6 + handed_out), n, buffer);
    handed_out += n;
    return n;
  };
  auto reader = canvas::JpegRowReader::OpenShrunk(canvas::ByteSpan(jpeg.data(), 6), counted, 1, 1);
  ASSERT_TRUE(reader);
  Bytes row(static_cast<std::size_t>(reader->Width()) * 3);
  for (int y = 0; y < reader->Height(); ++y) ASSERT_TRUE(reader->ReadRow(row.data()));
  EXPECT_TRUE(reader->Finish());
  EXPECT_LT(handed_out + 6, jpeg.size() * 3 / 4) << "the AC refinements are left unread";

  // Refused as libjpeg refuses: a scan header whose coefficients run past
  // the block, before the DC coefficients are whole.
  Bytes bad_scan = jpeg;
  const std::size_t second = scans[1];
  // FF DA, length, 1 component (id, tables), Ss, Se.
  bad_scan[second + 2 + 2 + 1 + 2 + 1] = 64;
  ExpectSameAsLibjpeg(bad_scan, "a scan past the block's last coefficient", true);
  // Cut short in its first scan: libjpeg smooths a picture with its AC
  // coefficients missing, the reader gives the DC coefficients as they are.
  const Bytes cut(jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(scans[0] + 2000));
  const testing_pictures::EighthSize got = testing_pictures::ReaderEighthSize(cut);
  EXPECT_TRUE(got.decoded);
  EXPECT_EQ(got.width, whole.width);
}

TEST(JpegEighthReader, LeavesToLibjpegWhatItDoesNotRead) {
  const Bytes rgb = PhotoSamples(64, 64, 3, 9);
  const Bytes cmyk = PhotoSamples(64, 64, 4, 9);
  const Bytes two = PhotoSamples(64, 64, 2, 9);
  const struct {
    const char* what;
    Bytes jpeg;
  } others[] = {
      {"arithmetic coding", testing_pictures::Jpeg(64, 64, 3, rgb, true, 85)},
      {"CMYK", testing_pictures::Jpeg(64, 64, 4, cmyk, false, 85)},
      {"two components", testing_pictures::Jpeg(64, 64, 2, two, false, 85)},
  };
  for (const auto& o : others) {
    ASSERT_TRUE(testing_pictures::LibjpegEighthSize(o.jpeg).decoded) << o.what;
    EXPECT_FALSE(testing_pictures::ReaderEighthSize(o.jpeg).opened) << o.what;
  }
  // Sampling libjpeg refuses (luma 2 x 2, colour 1 x 3: no whole step from
  // 2 rows to 3), found by the fuzzer in a progressive file.
  Bytes fractional = Encode(Layout("progressive 4:2:0"), 64, 64);
  const std::uint8_t progressive_frame[] = {0xFF, 0xC2};
  const auto frame =
      std::search(fractional.begin(), fractional.end(), std::begin(progressive_frame), std::end(progressive_frame));
  ASSERT_NE(frame, fractional.end());
  // FF C2, length, precision, height, width, count, then id and sampling of each component.
  frame[2 + 2 + 1 + 2 + 2 + 1 + 3 + 1] = 0x13;
  EXPECT_FALSE(testing_pictures::LibjpegEighthSize(fractional).decoded);
  EXPECT_FALSE(testing_pictures::ReaderEighthSize(fractional).opened);

  // Only at 1/8.
  const Bytes baseline = testing_pictures::Jpeg(64, 64, 3, rgb, false, 85);
  jpeg_decompress_struct cinfo{};
  canvas::JpegErrorManager errors{};
  cinfo.err = canvas::UseJpegErrorManager(errors);
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, baseline.data(), static_cast<unsigned long>(baseline.size()));
  ASSERT_EQ(jpeg_read_header(&cinfo, TRUE), JPEG_HEADER_OK);
  cinfo.scale_num = 2;
  cinfo.scale_denom = 8;
  jpeg_calc_output_dimensions(&cinfo);
  EXPECT_FALSE(canvas::JpegEighthReader::Open(cinfo, [](const std::uint8_t*&, std::size_t&) {
    ADD_FAILURE() << "nothing is read from a file the reader does not take";
  }));
  jpeg_destroy_decompress(&cinfo);
}

}  // namespace
