/*
 * Makes WebP files: Webp calls libwebp's simple encoders, while WebpAnimation puts an animated
 * file together by hand from a VP8X header with the animation and alpha flags, an ANIM chunk and
 * one ANMF chunk per frame. Each ANMF carries the image chunks ImageChunks copies out of that
 * frame's still file, and StillSize reads the frame size. Every chunk body is built in its own
 * vector first, so its length is known before the chunk is written.
 */
#include "tests/support/webp_files.h"

#include <webp/decode.h>
#include <webp/encode.h>

#include <cstring>
#include <stdexcept>
#include <string>

namespace testing_pictures {
namespace {

// Little-endian in the given number of bytes; 3 for the 24-bit fields of VP8X and ANMF.
void PutLe(Bytes& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void PutTag(Bytes& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

// A chunk: its tag, its length, its body, padded to an even length.
void PutChunk(Bytes& out, const char* tag, const Bytes& body) {
  PutTag(out, tag);
  PutLe(out, static_cast<std::uint32_t>(body.size()), 4);
  out.insert(out.end(), body.begin(), body.end());
  // An odd body gets one zero byte that its length field does not count.
  if (body.size() % 2) out.push_back(0);
}

// The image chunks (ALPH, VP8 , VP8L) of a still WebP file, as they stand.
Bytes ImageChunks(const Bytes& still) {
  if (still.size() < 12 || std::memcmp(still.data(), "RIFF", 4) != 0) throw std::invalid_argument("not a WebP file");
  Bytes chunks;
  // Chunks start after the 12-byte RIFF header (RIFF, size, WEBP); the walk goes on while a
  // chunk's 8-byte header still fits.
  for (std::size_t at = 12; at + 8 <= still.size();) {
    const std::size_t length =
        still[at + 4] | (still[at + 5] << 8) | (still[at + 6] << 16) | (static_cast<std::size_t>(still[at + 7]) << 24);
    // The chunk's full length with header and pad byte: a body of 5 bytes takes 14.
    const std::size_t whole = 8 + length + (length % 2);
    // Compared against what remains after at, so no sum of at and whole is formed; a length past
    // the end throws.
    if (whole > still.size() - at) throw std::invalid_argument("WebP file cut short");
    const std::string tag(still.begin() + static_cast<std::ptrdiff_t>(at),
                          still.begin() + static_cast<std::ptrdiff_t>(at) + 4);
    // VP8X and any other chunk are dropped; the image chunks are kept byte for byte.
    if (tag == "ALPH" || tag == "VP8 " || tag == "VP8L")
      chunks.insert(chunks.end(), still.begin() + static_cast<std::ptrdiff_t>(at),
                    still.begin() + static_cast<std::ptrdiff_t>(at + whole));
    at += whole;
  }
  return chunks;
}

// The width and height a still WebP file holds.
void StillSize(const Bytes& still, int& width, int& height) {
  if (!WebPGetInfo(still.data(), still.size(), &width, &height)) throw std::invalid_argument("not a WebP file");
}

}  // namespace

Bytes Webp(int width, int height, int channels, std::span<const std::uint8_t> pixels, bool lossless, float quality) {
  std::uint8_t* output = nullptr;
  // Bytes per row; any channel count other than 4 is encoded as RGB.
  const int stride = width * channels;
  std::size_t size = 0;
  if (channels == 4)
    size = lossless ? WebPEncodeLosslessRGBA(pixels.data(), width, height, stride, &output)
                    : WebPEncodeRGBA(pixels.data(), width, height, stride, quality, &output);
  else
    size = lossless ? WebPEncodeLosslessRGB(pixels.data(), width, height, stride, &output)
                    : WebPEncodeRGB(pixels.data(), width, height, stride, quality, &output);
  // libwebp returns size 0 on failure, which gives an empty file; its buffer is released with
  // WebPFree.
  Bytes file(output, output + size);
  WebPFree(output);
  return file;
}

Bytes WebpAnimation(int canvas_width, int canvas_height, const std::vector<WebpFrame>& frames) {
  Bytes body;
  PutTag(body, "WEBP");
  Bytes header;
  header.push_back(0x10 | 0x02);  // alpha, animation
  PutLe(header, 0, 3);
  // VP8X stores the canvas size minus one in 24 bits: a width of 100 is written as 99.
  PutLe(header, static_cast<std::uint32_t>(canvas_width - 1), 3);
  PutLe(header, static_cast<std::uint32_t>(canvas_height - 1), 3);
  PutChunk(body, "VP8X", header);
  Bytes animation;
  PutLe(animation, 0, 4);  // background colour: transparent
  PutLe(animation, 0, 2);  // loop for ever
  PutChunk(body, "ANIM", animation);
  for (const WebpFrame& frame : frames) {
    int width = 0, height = 0;
    StillSize(frame.still, width, height);
    Bytes entry;
    // ANMF stores the offset halved, so an odd x loses its low bit: 5 is written as 2 and shown at
    // 4.
    PutLe(entry, static_cast<std::uint32_t>(frame.x / 2), 3);
    PutLe(entry, static_cast<std::uint32_t>(frame.y / 2), 3);
    PutLe(entry, static_cast<std::uint32_t>(width - 1), 3);
    PutLe(entry, static_cast<std::uint32_t>(height - 1), 3);
    PutLe(entry, 100, 3);   // duration
    entry.push_back(0x02);  // no blending, no disposal
    const Bytes chunks = ImageChunks(frame.still);
    entry.insert(entry.end(), chunks.begin(), chunks.end());
    PutChunk(body, "ANMF", entry);
  }
  Bytes file;
  PutTag(file, "RIFF");
  // The RIFF size counts everything after this field: the WEBP tag and all the chunks.
  PutLe(file, static_cast<std::uint32_t>(body.size()), 4);
  file.insert(file.end(), body.begin(), body.end());
  return file;
}

}  // namespace testing_pictures
