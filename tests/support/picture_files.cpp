/*
 * Writes BMP files byte by byte and JPEG files through libjpeg's compressor into memory, and saves
 * bytes under a temp folder for tests that need a path. BmpLayout's fields go straight into the
 * headers, so a test can ask for odd or broken files; every BMP helper ends in BuildBmpFromRgb.
 * Every JPEG helper ends in EncodeJpeg, which pulls one row at a time from a callback: Jpeg and
 * LaidOutJpeg copy rows out of a packed buffer, while JpegFromRows lets the caller make each row.
 */
#include "tests/support/picture_files.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>
#include <unistd.h>

namespace testing_pictures {
namespace {

// Low byte first, as BMP header fields are stored; only the low 16 bits of v are written.
void PutLe16(Bytes& b, std::size_t at, std::uint32_t v) {
  b[at] = static_cast<std::uint8_t>(v);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
void PutLe32(Bytes& b, std::size_t at, std::uint32_t v) {
  PutLe16(b, at, v);
  PutLe16(b, at + 2, v >> 16);
}

// Flattens pixels into r, g, b bytes in pixel order, the packed form BuildBmpFromRgb reads.
Bytes Packed(const std::vector<canvas::Rgb>& pixels) {
  Bytes rgb;
  rgb.reserve(pixels.size() * 3);
  for (const canvas::Rgb& p : pixels) rgb.insert(rgb.end(), {p.r, p.g, p.b});
  return rgb;
}

}  // namespace

Bytes BuildBmpFromRgb(const BmpLayout& layout, std::span<const std::uint8_t> rgb) {
  const std::size_t header_size = layout.core ? 12 : 40;
  // The 14-byte file header, then the 12- or 40-byte info header, then the gap: 54 for a plain
  // info-header file.
  const std::size_t offset = 14 + header_size + layout.gap;
  // A nonsensical size in the header still gets a file: no rows then.
  const std::int64_t width = std::max<std::int64_t>(layout.width, 0);
  // A height of -3 gives 3 rows, stored top-down further on.
  const std::int64_t rows = width == 0 ? 0 : std::abs(static_cast<std::int64_t>(layout.height));
  // Each row is padded to whole 4-byte words: 3 pixels at 24 bits are 72 bits, so (72 + 31) / 32 *
  // 4 = 12 bytes, 3 of them padding.
  const std::size_t stride = static_cast<std::size_t>((width * layout.bits + 31) / 32 * 4);
  // Only 24-bit rows read rgb, so only then must it hold width * rows * 3 bytes; the check comes
  // before any byte is written.
  if (layout.bits == 24 && rgb.size() < static_cast<std::size_t>(width * rows * 3))
    throw std::out_of_range("fewer pixels than the BMP holds");
  Bytes b(offset + stride * static_cast<std::size_t>(rows), 0);
  b[0] = 'B';
  b[1] = static_cast<std::uint8_t>(layout.second_signature_byte);
  PutLe32(b, 2, static_cast<std::uint32_t>(b.size()));
  // The field can point away from where the rows are written, which stays at offset either way.
  PutLe32(
      b, 10,
      layout.pixel_offset >= 0 ? static_cast<std::uint32_t>(layout.pixel_offset) : static_cast<std::uint32_t>(offset));
  PutLe32(b, 14, static_cast<std::uint32_t>(header_size));
  // The core header holds 16-bit width and height and has no compression or image size fields.
  if (layout.core) {
    PutLe16(b, 18, static_cast<std::uint32_t>(layout.width));
    PutLe16(b, 20, static_cast<std::uint32_t>(layout.height));
    PutLe16(b, 22, 1);
    PutLe16(b, 24, layout.bits);
  } else {
    PutLe32(b, 18, static_cast<std::uint32_t>(layout.width));
    PutLe32(b, 22, static_cast<std::uint32_t>(layout.height));
    PutLe16(b, 26, 1);
    PutLe16(b, 28, layout.bits);
    PutLe32(b, 30, layout.compression);
    // The image size field counts the padding: stride times rows.
    PutLe32(b, 34, static_cast<std::uint32_t>(stride * static_cast<std::size_t>(rows)));
  }
  // Written here by hand, not through the program's own bitmap code, so that
  // a fault there cannot hide in the fixtures.
  const bool bottom_up = layout.core || layout.height > 0;
  for (std::int64_t k = 0; k < rows; ++k) {
    // Bottom-up files store the picture's last row first, so k = 0 takes y = rows - 1; a core
    // header is always read this way.
    const std::int64_t y = bottom_up ? rows - 1 - k : k;
    std::uint8_t* row = b.data() + offset + static_cast<std::size_t>(k) * stride;
    // Other depths keep the zeroed rows and no padding value.
    if (layout.bits != 24) continue;
    const std::uint8_t* src = rgb.data() + static_cast<std::size_t>(y * width) * 3;
    for (std::int64_t x = 0; x < width; ++x, src += 3) {
      // Each pixel goes into the file as blue, green, red.
      row[x * 3] = src[2];
      row[x * 3 + 1] = src[1];
      row[x * 3 + 2] = src[0];
    }
    // Bytes from width * 3 to the stride take padding_value, 0 for Bmp24 and 0xEE by default.
    std::fill(row + width * 3, row + stride, layout.padding_value);
  }
  // Cutting more than the file's length leaves an empty file; the size field at byte 2 still gives
  // the length before the cut.
  b.resize(b.size() - std::min(layout.drop_tail, b.size()));
  return b;
}

Bytes BuildBmp(const BmpLayout& layout, const std::vector<canvas::Rgb>& pixels) {
  return BuildBmpFromRgb(layout, Packed(pixels));
}

Bytes Bmp24FromRgb(int width, int height, std::span<const std::uint8_t> rgb) {
  return BuildBmpFromRgb(BmpLayout{.width = width, .height = height, .padding_value = 0}, rgb);
}

Bytes Bmp24(int width, int height, const std::vector<canvas::Rgb>& pixels) {
  return Bmp24FromRgb(width, height, Packed(pixels));
}

Bytes SolidBmp(int width, int height, canvas::Rgb color) {
  return Bmp24(width, height, std::vector<canvas::Rgb>(static_cast<std::size_t>(width * height), color));
}

namespace {

// The one JPEG writer: libjpeg's defaults at `quality`, rows asked for top
// first into a row of width * components samples.
Bytes EncodeJpeg(int width, int height, int components, bool arithmetic, int quality, bool progressive,
                 const std::function<void(int y, std::uint8_t* samples)>& row, const JpegLayout* layout = nullptr) {
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr err{};
  cinfo.err = jpeg_std_error(&err);  // a failure ends the program, which is right for a fixture
  jpeg_create_compress(&cinfo);
  unsigned char* out = nullptr;
  unsigned long out_size = 0;
  // The buffer jpeg_mem_dest allocates is set in out and out_size once compression finishes; it is
  // copied into bytes and freed below.
  jpeg_mem_dest(&cinfo, &out, &out_size);
  cinfo.image_width = static_cast<JDIMENSION>(width);
  cinfo.image_height = static_cast<JDIMENSION>(height);
  cinfo.input_components = components;
  // Two components are a colour space libjpeg knows no name for.
  cinfo.in_color_space = components == 1   ? JCS_GRAYSCALE
                         : components == 2 ? JCS_UNKNOWN
                         : components == 4 ? JCS_CMYK
                                           : JCS_RGB;
  // YCbCr input overrides the choice above, so libjpeg stores the samples without converting them.
  if (layout && layout->samples_are_ycc) cinfo.in_color_space = JCS_YCbCr;
  // jpeg_set_defaults picks the stored colour space and component settings from in_color_space, so
  // it must follow that line, and every setting after it overrides a default.
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  if (layout) {
    if (layout->stored_as_rgb) jpeg_set_colorspace(&cinfo, JCS_RGB);
    // Only three components get sampling factors; with the colour components at 1 x 1, luma 2 x 1
    // gives 4:2:2.
    if (components == 3) {
      cinfo.comp_info[0].h_samp_factor = layout->luma_h;
      cinfo.comp_info[0].v_samp_factor = layout->luma_v;
      for (int c = 1; c < 3; ++c) cinfo.comp_info[c].h_samp_factor = cinfo.comp_info[c].v_samp_factor = 1;
    }
    cinfo.restart_interval = layout->restart_interval;
    cinfo.optimize_coding = layout->optimize ? TRUE : FALSE;
  }
  cinfo.arith_code = arithmetic ? TRUE : FALSE;
  // Called after the colour space is final, since the progression is built for the components set
  // up by then.
  if (progressive) jpeg_simple_progression(&cinfo);
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<std::uint8_t> line(static_cast<std::size_t>(width) * static_cast<std::size_t>(components));
  // next_scanline counts rows written so far; the callback gets that row number and refills the
  // same line buffer each time.
  while (cinfo.next_scanline < cinfo.image_height) {
    row(static_cast<int>(cinfo.next_scanline), line.data());
    JSAMPROW rows[1] = {line.data()};
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_compress(&cinfo);
  Bytes bytes(out, out + out_size);
  jpeg_destroy_compress(&cinfo);
  std::free(out);
  return bytes;
}

}  // namespace

Bytes Jpeg(int width, int height, int components, std::span<const std::uint8_t> samples, bool arithmetic, int quality,
           bool progressive) {
  // samples must hold height * stride bytes; the callback copies row y of them into libjpeg's
  // line.
  const std::size_t stride = static_cast<std::size_t>(width) * static_cast<std::size_t>(components);
  return EncodeJpeg(width, height, components, arithmetic, quality, progressive, [&](int y, std::uint8_t* line) {
    std::copy_n(samples.data() + static_cast<std::size_t>(y) * stride, stride, line);
  });
}

Bytes LaidOutJpeg(int width, int height, int components, std::span<const std::uint8_t> samples,
                  const JpegLayout& layout) {
  const std::size_t stride = static_cast<std::size_t>(width) * static_cast<std::size_t>(components);
  // Always Huffman coding here; quality and progression come from the layout.
  return EncodeJpeg(
      width, height, components, false, layout.quality, layout.progressive,
      [&](int y, std::uint8_t* line) {
        std::copy_n(samples.data() + static_cast<std::size_t>(y) * stride, stride, line);
      },
      &layout);
}

Bytes JpegFromRows(int width, int height, int quality, const std::function<void(int y, std::uint8_t* rgb)>& row,
                   bool progressive) {
  // Three components and libjpeg's defaults, with no layout.
  return EncodeJpeg(width, height, 3, false, quality, progressive, row);
}

std::string WriteTempFile(const std::string& name, const Bytes& bytes) {
  // The folder carries the process id, so test processes running at once use separate folders; a
  // second file of the same name replaces the first.
  const auto dir = std::filesystem::temp_directory_path() / ("showcard-test-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto path = dir / name;
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return path.string();
}

}  // namespace testing_pictures
