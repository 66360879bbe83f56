/*
 * Decodes a JPEG at one eighth scale in two ways so they can be compared: by libjpeg's own scaled
 * output, and by canvas::JpegEighthReader fed from the same libjpeg source after the header. Each
 * fills an EighthSize with how far it got (opened, decoded), the size and RGB bytes.
 * FirstDifference then names the first disagreement, in outcome, size or pixel. A private
 * Decompressor owns the libjpeg object, and each of its calls that can raise a libjpeg error sets
 * its own setjmp point.
 */
#include "tests/support/jpeg_eighth_compare.h"

#include <algorithm>
#include <memory>

#include "canvas/formats/jpeg_eighth_reader.h"
#include "canvas/formats/jpeg_errors.h"

namespace testing_pictures {
namespace {

// The file's bytes for libjpeg, with a source that ends as its own do. Each
// call that may fail sets its own jump point and holds nothing to destroy.
struct Decompressor {
  jpeg_decompress_struct cinfo{};
  canvas::JpegErrorManager errors{};
  std::span<const std::uint8_t> bytes;
  explicit Decompressor(std::span<const std::uint8_t> jpeg) : bytes(jpeg) {
    cinfo.err = canvas::UseJpegErrorManager(errors);
    jpeg_create_decompress(&cinfo);
  }
  ~Decompressor() { jpeg_destroy_decompress(&cinfo); }
  Decompressor(const Decompressor&) = delete;
  Decompressor& operator=(const Decompressor&) = delete;

  // The header, then a scale of 1/8.
  bool ReadHeader(std::uint64_t max_pixels) {
    // A libjpeg error jumps back here and makes the call return false, leaving opened unset in the
    // caller.
    if (setjmp(errors.jump)) return false;
    // Refuses empty data.
    jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&cinfo, TRUE);
    // The pixel count is computed in 64 bits before anything is decoded, and anything over
    // max_pixels is refused.
    if (std::uint64_t{cinfo.image_width} * cinfo.image_height > max_pixels) return false;
    cinfo.scale_num = 1;
    cinfo.scale_denom = 8;
    // This sets output_width and output_height for the 1/8 scale, which LibjpegEighthSize then
    // uses.
    jpeg_calc_output_dimensions(&cinfo);
    return true;
  }
  bool Start() {
    if (setjmp(errors.jump)) return false;
    jpeg_start_decompress(&cinfo);
    return true;
  }
  bool ReadLine(std::uint8_t* line) {
    if (setjmp(errors.jump)) return false;
    JSAMPROW rows[1] = {line};
    jpeg_read_scanlines(&cinfo, rows, 1);
    return true;
  }
  bool Finish() {
    if (setjmp(errors.jump)) return false;
    jpeg_finish_decompress(&cinfo);
    return true;
  }
};

}  // namespace

EighthSize LibjpegEighthSize(std::span<const std::uint8_t> jpeg, std::uint64_t max_pixels) {
  EighthSize out;
  const auto d = std::make_unique<Decompressor>(jpeg);
  if (!d->ReadHeader(max_pixels)) return out;
  out.opened = true;
  if (!d->Start()) return out;
  out.width = static_cast<int>(d->cinfo.output_width);
  out.height = static_cast<int>(d->cinfo.output_height);
  const auto components = static_cast<std::size_t>(d->cinfo.output_components);
  // A line holds output_components bytes per pixel.
  std::vector<std::uint8_t> line(static_cast<std::size_t>(out.width) * components);
  while (d->cinfo.output_scanline < d->cinfo.output_height) {
    if (!d->ReadLine(line.data())) return out;
    // For one-component (grey) output, min(c, components - 1) repeats the one byte for all three
    // channels; with three components, each byte is copied in place.
    for (std::size_t x = 0; x < static_cast<std::size_t>(out.width); ++x)
      for (std::size_t c = 0; c < 3; ++c) out.rgb.push_back(line[x * components + std::min(c, components - 1)]);
  }
  // decoded is true only if every line was read and the finish step succeeded.
  out.decoded = d->Finish();
  return out;
}

EighthSize ReaderEighthSize(std::span<const std::uint8_t> jpeg, std::uint64_t max_pixels) {
  EighthSize out;
  const auto d = std::make_unique<Decompressor>(jpeg);
  if (!d->ReadHeader(max_pixels)) return out;
  jpeg_decompress_struct& cinfo = d->cinfo;
  // progressive is recorded before the reader opens, so it is set even when opening fails.
  out.progressive = cinfo.progressive_mode;
  // The callback hands the reader all bytes the source holds, refilling it when empty, and marks
  // them consumed; the reader thus continues from where jpeg_read_header stopped.
  const auto reader = canvas::JpegEighthReader::Open(cinfo, [&cinfo](const std::uint8_t*& data, std::size_t& size) {
    jpeg_source_mgr* src = cinfo.src;
    if (src->bytes_in_buffer == 0) src->fill_input_buffer(&cinfo);
    data = src->next_input_byte;
    size = src->bytes_in_buffer;
    src->next_input_byte += size;
    src->bytes_in_buffer = 0;
  });
  if (!reader) return out;
  out.opened = true;
  out.width = reader->Width();
  out.height = reader->Height();
  // The whole buffer is sized up front. If a row fails, the function returns with decoded false
  // and the remaining rows left zero.
  out.rgb.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height) * 3);
  for (int y = 0; y < out.height; ++y)
    if (!reader->ReadRow(out.rgb.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(out.width) * 3))
      return out;
  out.decoded = reader->Finish();
  return out;
}

std::string FirstDifference(const EighthSize& got, const EighthSize& expected) {
  // Outcomes are compared first, and two refusals count as agreement with an empty result.
  if (got.decoded != expected.decoded)
    return got.decoded ? "decoded where libjpeg refuses" : "refused where libjpeg decodes";
  if (!got.decoded) return "";
  if (got.width != expected.width || got.height != expected.height)
    return "sizes " + std::to_string(got.width) + "x" + std::to_string(got.height) + " and " +
           std::to_string(expected.width) + "x" + std::to_string(expected.height);
  const auto diff = std::mismatch(got.rgb.begin(), got.rgb.end(), expected.rgb.begin(), expected.rgb.end());
  if (diff.first == got.rgb.end()) return "";
  // The byte offset divided by 3 is the pixel index, and x and y follow from the width. For
  // example, width 10 and byte 65 give pixel 21, which is (1, 2).
  const auto at = static_cast<std::size_t>(diff.first - got.rgb.begin()) / 3;
  return "pixel (" + std::to_string(at % static_cast<std::size_t>(got.width)) + ", " +
         std::to_string(at / static_cast<std::size_t>(got.width)) + "): " + std::to_string(*diff.first) + " against " +
         std::to_string(*diff.second);
}

}  // namespace testing_pictures
