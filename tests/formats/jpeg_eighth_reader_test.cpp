// The eighth-size reader against libjpeg's own eighth-size decoding of the
// same bytes. Where libjpeg too makes each pixel from its block's DC
// coefficient alone (grey, colour at full size, colour that is flat within
// each of its blocks), the two must give the same bytes, damaged files
// included.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "canvas/formats/jpeg_eighth_reader.h"
#include "canvas/formats/jpeg_errors.h"
#include "tests/support/picture_files.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using testing_pictures::JpegLayout;

// Photo-like samples: gradients, an edge and some noise in every component.
Bytes PhotoSamples(int width, int height, int components, std::uint32_t seed) {
  Bytes samples;
  samples.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) *
                  static_cast<std::size_t>(components));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      for (int c = 0; c < components; ++c) {
        seed = seed * 1103515245u + 12345u;
        const int noise = static_cast<int>((seed >> 24) % 31) - 15;
        const int v = 30 + (x * 140) / width + (y * (50 + 40 * c)) / height + (x * 5 > width * 2 ? 50 : 0) + noise;
        samples.push_back(static_cast<std::uint8_t>(std::clamp(v, 0, 255)));
      }
  return samples;
}

// YCbCr samples whose colour is flat over each 32 x 32 tile: every colour
// block then holds its DC coefficient only, so libjpeg's scaled decoding
// of it gives that value over the whole block, as the reader does.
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

struct Eighth {
  bool decoded = false;
  int width = 0, height = 0;
  Bytes rgb;
};

// The file's bytes for libjpeg, with a source that ends as its own do.
struct Decompressor {
  jpeg_decompress_struct cinfo{};
  canvas::JpegErrorManager errors{};
  explicit Decompressor(const Bytes& jpeg) {
    cinfo.err = canvas::UseJpegErrorManager(errors);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
  }
  ~Decompressor() { jpeg_destroy_decompress(&cinfo); }
  // The header, then a scale of 1/8; false when libjpeg gives up.
  bool ReadHeader() {
    if (setjmp(errors.jump)) return false;
    jpeg_read_header(&cinfo, TRUE);
    cinfo.scale_num = 1;
    cinfo.scale_denom = 8;
    jpeg_calc_output_dimensions(&cinfo);
    return true;
  }
};

Eighth LibjpegEighth(const Bytes& jpeg) {
  Eighth out;
  Decompressor d(jpeg);
  Bytes line;
  if (!d.ReadHeader()) return out;
  if (setjmp(d.errors.jump)) return out;
  jpeg_start_decompress(&d.cinfo);
  out.width = static_cast<int>(d.cinfo.output_width);
  out.height = static_cast<int>(d.cinfo.output_height);
  const auto components = static_cast<std::size_t>(d.cinfo.output_components);
  line.resize(static_cast<std::size_t>(out.width) * components);
  while (d.cinfo.output_scanline < d.cinfo.output_height) {
    JSAMPROW rows[1] = {line.data()};
    jpeg_read_scanlines(&d.cinfo, rows, 1);
    for (std::size_t x = 0; x < static_cast<std::size_t>(out.width); ++x)
      for (std::size_t c = 0; c < 3; ++c) out.rgb.push_back(line[x * components + (components == 1 ? 0 : c)]);
  }
  jpeg_finish_decompress(&d.cinfo);
  out.decoded = true;
  return out;
}

Eighth ReaderEighth(const Bytes& jpeg) {
  Eighth out;
  Decompressor d(jpeg);
  if (!d.ReadHeader()) return out;
  jpeg_source_mgr* src = d.cinfo.src;
  const auto reader = canvas::JpegEighthReader::Open(d.cinfo, [&](const std::uint8_t*& data, std::size_t& size) {
    if (src->bytes_in_buffer == 0) src->fill_input_buffer(&d.cinfo);
    data = src->next_input_byte;
    size = src->bytes_in_buffer;
    src->next_input_byte += size;
    src->bytes_in_buffer = 0;
  });
  if (!reader) return out;
  out.width = reader->Width();
  out.height = reader->Height();
  out.rgb.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height) * 3);
  for (int y = 0; y < out.height; ++y)
    reader->ReadRow(out.rgb.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(out.width) * 3);
  out.decoded = true;
  return out;
}

// Where the two first differ, for the failure message.
std::string FirstDifference(const Eighth& a, const Eighth& b) {
  if (a.width != b.width || a.height != b.height)
    return "sizes " + std::to_string(a.width) + "x" + std::to_string(a.height) + " and " + std::to_string(b.width) +
           "x" + std::to_string(b.height);
  const auto diff = std::mismatch(a.rgb.begin(), a.rgb.end(), b.rgb.begin(), b.rgb.end());
  if (diff.first == a.rgb.end()) return "";
  const auto at = static_cast<std::size_t>(diff.first - a.rgb.begin()) / 3;
  return "pixel (" + std::to_string(at % static_cast<std::size_t>(a.width)) + ", " +
         std::to_string(at / static_cast<std::size_t>(a.width)) + "): " + std::to_string(*diff.first) + " against " +
         std::to_string(*diff.second);
}

void ExpectSameAsLibjpeg(const Bytes& jpeg, const std::string& where) {
  const Eighth expected = LibjpegEighth(jpeg);
  ASSERT_TRUE(expected.decoded) << where;
  const Eighth got = ReaderEighth(jpeg);
  ASSERT_TRUE(got.decoded) << where << ": the reader did not take the file";
  EXPECT_EQ(FirstDifference(got, expected), "") << where;
}

struct LaidOut {
  const char* name;
  int components;
  JpegLayout layout;
};

const LaidOut kLayouts[] = {
    {"grey", 1, {.quality = 85}},
    {"colour at full size", 3, {.quality = 85, .luma_h = 1, .luma_v = 1}},
    {"stored as RGB", 3, {.quality = 85, .luma_h = 1, .luma_v = 1, .stored_as_rgb = true}},
    {"4:2:0", 3, {.quality = 85, .samples_are_ycc = true}},
    {"4:2:2", 3, {.quality = 85, .luma_h = 2, .luma_v = 1, .samples_are_ycc = true}},
    {"4:4:0", 3, {.quality = 85, .luma_h = 1, .luma_v = 2, .samples_are_ycc = true}},
    {"4:1:1", 3, {.quality = 85, .luma_h = 4, .luma_v = 1, .samples_are_ycc = true}},
    {"4:2:0, a restart every MCU", 3, {.quality = 85, .restart_interval = 1, .samples_are_ycc = true}},
    {"4:2:0, a restart every 7 MCUs", 3, {.quality = 85, .restart_interval = 7, .samples_are_ycc = true}},
    {"grey, a restart every 5 blocks", 1, {.quality = 85, .restart_interval = 5}},
    {"colour at full size, a restart every 7 MCUs",
     3,
     {.quality = 85, .luma_h = 1, .luma_v = 1, .restart_interval = 7}},
    {"colour at full size, quality 100", 3, {.quality = 100, .luma_h = 1, .luma_v = 1}},
};

Bytes Encode(const LaidOut& l, int width, int height) {
  const Bytes samples =
      l.layout.samples_are_ycc ? FlatColourSamples(width, height) : PhotoSamples(width, height, l.components, 3);
  return testing_pictures::LaidOutJpeg(width, height, l.components, samples, l.layout);
}

TEST(JpegEighthReader, GivesLibjpegsEighthSizeForEveryLayout) {
  const struct { int width, height; } sizes[] = {{1001, 777}, {640, 480}, {9, 17}};
  for (const LaidOut& l : kLayouts)
    for (const auto& size : sizes)
      ExpectSameAsLibjpeg(Encode(l, size.width, size.height),
                          std::string(l.name) + " " + std::to_string(size.width) + "x" + std::to_string(size.height));
}

// Damage of every kind, in files with and without restart markers. Damage
// puts detail in the colour of a subsampled file, which libjpeg then draws
// at a quarter of its size: only files with colour at full size compare.
TEST(JpegEighthReader, GoesOnThroughDamagedDataAsLibjpegDoes) {
  const LaidOut& plain = kLayouts[1];
  const LaidOut& restarts = kLayouts[10];
  for (const LaidOut* l : {&plain, &restarts}) {
    const Bytes jpeg = Encode(*l, 1001, 777);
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
    struct Damage {
      const char* what;
      Bytes bytes;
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
    };
    for (const auto& d : damaged) ExpectSameAsLibjpeg(d.bytes, std::string(l->name) + ", " + d.what);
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
    };
    for (const auto& d : restart_damage) ExpectSameAsLibjpeg(d.bytes, std::string(l->name) + ", " + d.what);
  }
}

TEST(JpegEighthReader, LeavesToLibjpegWhatItDoesNotRead) {
  const Bytes rgb = PhotoSamples(64, 64, 3, 9);
  const Bytes cmyk = PhotoSamples(64, 64, 4, 9);
  const Bytes two = PhotoSamples(64, 64, 2, 9);
  const struct {
    const char* what;
    Bytes jpeg;
  } others[] = {
      {"progressive", testing_pictures::Jpeg(64, 64, 3, rgb, false, 85, true)},
      {"arithmetic coding", testing_pictures::Jpeg(64, 64, 3, rgb, true, 85)},
      {"CMYK", testing_pictures::Jpeg(64, 64, 4, cmyk, false, 85)},
      {"two components", testing_pictures::Jpeg(64, 64, 2, two, false, 85)},
  };
  for (const auto& o : others) EXPECT_FALSE(ReaderEighth(o.jpeg).decoded) << o.what;

  // Only at 1/8.
  const Bytes baseline = testing_pictures::Jpeg(64, 64, 3, rgb, false, 85);
  Decompressor d(baseline);
  ASSERT_TRUE(d.ReadHeader());
  d.cinfo.scale_num = 2;
  jpeg_calc_output_dimensions(&d.cinfo);
  EXPECT_FALSE(canvas::JpegEighthReader::Open(d.cinfo, [](const std::uint8_t*&, std::size_t&) {
    ADD_FAILURE() << "nothing is read from a file the reader does not take";
  }));
}

}  // namespace
