// libjpeg-turbo encoding the card snapshot to memory with the card's
// settings: the floor that saving a card stands on.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

#include "bench/bench_data.h"
#include "bench/register.h"
#include "canvas/font_face.h"
#include "canvas/take_snapshot.h"

namespace bench {
namespace {

constexpr std::size_t kBmpHeaderSize = 54;

// The snapshot's pixels as RGB rows, top row first.
Bytes SnapshotRgb(const Bytes& bmp, int width, int height) {
  // BMP rows are padded to a multiple of 4 bytes: a width of 5 gives 15 bytes and a stride of 16.
  const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4;
  Bytes rgb(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
  for (int y = 0; y < height; ++y) {
    // The snapshot is read as a BMP. Its rows are stored bottom-up after the 54-byte header, so
    // output row y reads file row height - 1 - y.
    const std::uint8_t* src = bmp.data() + kBmpHeaderSize + static_cast<std::size_t>(height - 1 - y) * stride;
    std::uint8_t* dst = rgb.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 3;
    for (int x = 0; x < width; ++x, src += 3, dst += 3) {
      // The file holds each pixel as blue, green, red, so the bytes are swapped into RGB order.
      dst[0] = src[2];
      dst[1] = src[1];
      dst[2] = src[0];
    }
  }
  return rgb;
}

void LibjpegEncode(benchmark::State& state) {
  canvas::FontFace font = canvas::OpenUiFont();
  const int width = canvas::CardCanvas::kWidth, height = canvas::CardCanvas::kHeight;
  // The snapshot is taken and converted once, outside the timing, so only the compression is
  // measured.
  const Bytes rgb = SnapshotRgb(canvas::TakeSnapshot(ComposedCard(font), 0, 0), width, height);
  // Room for any card, given to libjpeg each time so it never grows a buffer.
  unsigned long capacity = 1 << 20;
  auto* room = static_cast<unsigned char*>(std::malloc(capacity));
  for (auto _ : state) {
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr errors{};
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = room;
    // jpeg_mem_dest writes the compressed size back into `size` and may replace `buffer`, so both
    // are reset to the 1 MiB room before each pass.
    unsigned long size = capacity;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = width;
    cinfo.image_height = height;
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    cinfo.optimize_coding = TRUE;
    cinfo.smoothing_factor = 0;
    jpeg_set_quality(&cinfo, 75, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
      JSAMPROW row = const_cast<std::uint8_t*>(rgb.data()) + std::size_t{cinfo.next_scanline} * width * 3;
      jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    benchmark::DoNotOptimize(buffer);
    benchmark::DoNotOptimize(size);
    benchmark::ClobberMemory();
    // If libjpeg outgrew the room, it handed back a buffer of its own, which the caller frees
    // here; the room itself is kept for the next pass.
    if (buffer != room) std::free(buffer);
  }
  std::free(room);
}

}  // namespace

void RegisterEncodeBenchmarks() {
  benchmark::RegisterBenchmark("BM_LibjpegEncode/card", LibjpegEncode)->Unit(benchmark::kMillisecond);
}

}  // namespace bench
