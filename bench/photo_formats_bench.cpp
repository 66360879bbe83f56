// Cards with the avatars phones and browsers write (a large lossy WebP, a
// HEIC photo) beside the libraries' own decoding of the same files.
#include <benchmark/benchmark.h>
#include <libheif/heif.h>
#include <webp/decode.h>
#include <webp/encode.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

#include "bench/bench_data.h"
#include "bench/register.h"
#include "canvas/font_face.h"
#include "card/card_background.h"
#include "card/compose_card.h"

namespace bench {
namespace {

// 8000 x 6000 is 48 megapixels, or 144,000,000 bytes of RGB; 4032 x 3024 is about 12.2 megapixels.
constexpr int kWebpWidth = 8000, kWebpHeight = 6000;
constexpr int kHeicWidth = 4032, kHeicHeight = 3024;

// Holds the paths and bytes of the two generated photos, filled once by Prepare. The paths feed
// the card compositions and the bytes feed the library decoders.
struct PhotoFormatData {
  std::string webp_path, heic_path;
  Bytes webp, heic;
};

Bytes ReadFile(const std::filesystem::path& path) {
  // A missing or unreadable file yields an empty vector rather than an error.
  std::ifstream file(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void WriteFile(const std::filesystem::path& path, const Bytes& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // The stream's failure state after the write covers both a file that could not be opened and a
  // short write.
  if (!file) throw std::runtime_error("cannot write " + path.string());
}

// This is libwebp's writer callback. It appends each chunk of the encoded file to the Bytes behind
// custom_ptr, and returning 1 tells libwebp to go on.
int AppendToBytes(const std::uint8_t* data, std::size_t size, const WebPPicture* picture) {
  auto* out = static_cast<Bytes*>(picture->custom_ptr);
  out->insert(out->end(), data, data + size);
  return 1;
}

// A photo as a browser saves it: lossy, quality 85.
Bytes WriteWebp(const Bytes& rgb, int width, int height) {
  WebPConfig config;
  WebPPicture picture;
  // Either call failing is reported as a mismatch between the library's header and its binary.
  if (!WebPConfigPreset(&config, WEBP_PRESET_PHOTO, 85) || !WebPPictureInit(&picture))
    throw std::runtime_error("libwebp version mismatch");
  config.method = 2;  // quicker to write; decoding costs the same
  picture.width = width;
  picture.height = height;
  Bytes out;
  picture.writer = AppendToBytes;
  picture.custom_ptr = &out;
  // The source stride is width * 3 because the pixels are tightly packed RGB. Encoding runs only
  // if the import succeeded, and the picture is freed either way.
  const bool ok = WebPPictureImportRGB(&picture, rgb.data(), width * 3) && WebPEncode(&config, &picture);
  WebPPictureFree(&picture);
  if (!ok) throw std::runtime_error("cannot write the WebP photo");
  return out;
}

// A photo as a phone writes it: HEVC, colour at half size, quality 80.
void WriteHeic(const Bytes& rgb, int width, int height, const std::filesystem::path& path) {
  heif_context* context = heif_context_alloc();
  heif_encoder* encoder = nullptr;
  heif_image* image = nullptr;
  // The three steps short-circuit: a missing HEVC encoder skips creating the image, and any
  // failure leaves `ok` false.
  bool ok = heif_context_get_encoder_for_format(context, heif_compression_HEVC, &encoder).code == heif_error_Ok &&
            heif_image_create(width, height, heif_colorspace_RGB, heif_chroma_interleaved_RGB, &image).code ==
                heif_error_Ok &&
            heif_image_add_plane(image, heif_channel_interleaved, width, height, 8).code == heif_error_Ok;
  if (ok) {
    int stride = 0;
    std::uint8_t* plane = heif_image_get_plane(image, heif_channel_interleaved, &stride);
    // The plane's stride may be wider than width * 3, so each row is copied on its own to its
    // offset.
    for (int y = 0; y < height; ++y)
      std::memcpy(plane + static_cast<std::size_t>(y) * static_cast<std::size_t>(stride),
                  rgb.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 3,
                  static_cast<std::size_t>(width) * 3);
    heif_encoder_set_lossy_quality(encoder, 80);
    heif_encoder_set_parameter_string(encoder, "preset", "veryfast");
    ok = heif_context_encode_image(context, image, encoder, nullptr, nullptr).code == heif_error_Ok &&
         heif_context_write_to_file(context, path.string().c_str()).code == heif_error_Ok;
  }
  // The image, the encoder and the context are released on every path, failure included, before
  // any error is thrown.
  if (image) heif_image_release(image);
  if (encoder) heif_encoder_release(encoder);
  heif_context_free(context);
  if (!ok) throw std::runtime_error("cannot write the HEIC photo (is libheif's HEVC encoder there?)");
}

// Written once into the data folder and kept: encoding them takes far longer
// than every benchmark of them together.
const PhotoFormatData& Prepare() {
  static PhotoFormatData data;
  // A non-empty WebP means the data is already prepared, so later calls return the cached files
  // without touching the disk.
  if (!data.webp.empty()) return data;
  const std::filesystem::path folder = Data().folder;
  data.webp_path = (folder / "photo-8000x6000.webp").string();
  data.heic_path = (folder / "photo-4032x3024.heic").string();
  // Existing files are reused, so a kept data folder skips the slow encoding; the fixed seeds 6
  // and 7 keep the pixels the same from run to run.
  if (!std::filesystem::exists(data.webp_path))
    WriteFile(data.webp_path, WriteWebp(PhotoPixels(kWebpWidth, kWebpHeight, 6), kWebpWidth, kWebpHeight));
  if (!std::filesystem::exists(data.heic_path))
    WriteHeic(PhotoPixels(kHeicWidth, kHeicHeight, 7), kHeicWidth, kHeicHeight, data.heic_path);
  data.webp = ReadFile(data.webp_path);
  data.heic = ReadFile(data.heic_path);
  return data;
}

void ComposeCard(benchmark::State& state, const std::string& avatar_path) {
  canvas::FontFace font = canvas::OpenUiFont();
  // Unlike the scaled cards in compose_bench, this canvas and its background are built with their
  // default arguments.
  canvas::CardCanvas canvas(font, card::CardBackgroundBytes());
  const card::CardInputs inputs = CardTexts(avatar_path);
  platform::FixedTickCounter ticks(4242);
  card::TagColorCounter tag_colors;  // kept, as the window keeps it
  for (auto _ : state) {
    // Each pass decodes the avatar file again rather than showing a remembered picture.
    ComposeDecodingAgain(canvas, card::PickCardDrawing(inputs, ticks, tag_colors), avatar_path);
    benchmark::DoNotOptimize(canvas.Pixels());
    benchmark::ClobberMemory();
  }
}

// libwebp's full-size decoding into RGB, the buffer allocated once outside the timing.
void LibwebpDecode(benchmark::State& state, const Bytes& webp) {
  int width = 0, height = 0;
  // The header gives the size before timing, so the RGB buffer is allocated once at exactly width
  // * height * 3 bytes.
  if (!WebPGetInfo(webp.data(), webp.size(), &width, &height)) return state.SkipWithError("not a WebP file");
  Bytes rgb(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
  for (auto _ : state) {
    if (!WebPDecodeRGBInto(webp.data(), webp.size(), rgb.data(), rgb.size(), width * 3))
      state.SkipWithError("libwebp refused the file");
    benchmark::DoNotOptimize(rgb.data());
    benchmark::ClobberMemory();
  }
}

// libheif's decoding of the primary image into interleaved RGB.
void LibheifDecode(benchmark::State& state, const Bytes& heic) {
  for (auto _ : state) {
    // A fresh context on each pass means parsing the container is timed along with decoding.
    // Reading "without copy" uses `heic` in place, so it must outlive the context; it does,
    // because it lives in the static prepared data.
    heif_context* context = heif_context_alloc();
    heif_image_handle* handle = nullptr;
    heif_image* image = nullptr;
    const bool ok =
        heif_context_read_from_memory_without_copy(context, heic.data(), heic.size(), nullptr).code == heif_error_Ok &&
        heif_context_get_primary_image_handle(context, &handle).code == heif_error_Ok &&
        heif_decode_image(handle, &image, heif_colorspace_RGB, heif_chroma_interleaved_RGB, nullptr).code ==
            heif_error_Ok;
    if (!ok) state.SkipWithError("libheif refused the file");
    if (image) {
      int stride = 0;
      // Passing the decoded plane to DoNotOptimize keeps the decoding from being discarded as
      // unused.
      benchmark::DoNotOptimize(heif_image_get_plane_readonly(image, heif_channel_interleaved, &stride));
      heif_image_release(image);
    }
    if (handle) heif_image_handle_release(handle);
    heif_context_free(context);
    benchmark::ClobberMemory();
  }
}

}  // namespace

void RegisterPhotoFormatBenchmarks() {
  // Preparing at registration writes any missing photos before the first benchmark runs, so their
  // encoding never lands in a timing.
  const PhotoFormatData& d = Prepare();
  // libheif decodes on threads of its own: the CPU time of the whole process
  // counts them, and is what a loaded machine disturbs least.
  const auto photo = [](benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
  };
  photo(benchmark::RegisterBenchmark("BM_ComposeCard/webp_large", ComposeCard, d.webp_path));
  photo(benchmark::RegisterBenchmark("BM_LibwebpDecode/webp_large", LibwebpDecode, d.webp));
  photo(benchmark::RegisterBenchmark("BM_ComposeCard/heic", ComposeCard, d.heic_path));
  photo(benchmark::RegisterBenchmark("BM_LibheifDecode/heic", LibheifDecode, d.heic));
}

}  // namespace bench
