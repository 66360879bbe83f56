#pragma once
// What a picture file turns into, for the canvas to draw: pixels in one of a
// few layouts. The file format it came from is only a label; drawing, the
// command line and the tests go by the layout.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace canvas {

// The complete bytes of a picture file; empty stands for no picture.
using PictureBytes = std::vector<std::uint8_t>;
using ByteSpan = std::span<const std::uint8_t>;

// The file format a picture came from: a label for the command line and the
// tests, listed with the formats in canvas/formats/decode_picture.h.
enum class PictureFormat : int;

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// How the pixels are held:
//   Rgb:       rgb, width*height*3 bytes, top row first.
//   RgbMasked: rgb as above, plus mask (width*height, 1 = transparent).
//   RgbAlpha:  rgb as above (not premultiplied), plus alpha (width*height,
//              0 = transparent, 255 = opaque, between: partly see-through).
//   Indexed:   indices (width*height) into palette.
//   Bilevel:   bits, MSB first, each row padded to an even number of bytes;
//              the two colours are chosen where the picture is shown.
// "width" and "height" above are those of the held part (see HeldPart).
enum class PixelLayout { Rgb, RgbMasked, Indexed, Bilevel, RgbAlpha };

// A picture may hold pixels for its top-left part only, the rest showing one
// colour: a GIF's screen around its first image. The work of decoding and
// drawing it then follows the part held, not the size the file claims.
struct HeldPart {
  std::int32_t width = 0;   // 0 to the picture's width
  std::int32_t height = 0;  // 0 to the picture's height
  Rgb fill;
};

// The colours a Bilevel picture's 0 and 1 bits show.
struct BilevelColors {
  Rgb zero{0, 0, 0};
  Rgb one{255, 255, 255};
};

struct DecodedPicture {
  PictureFormat format{};  // where it came from; Unrecognised until a decoder sets it
  PixelLayout layout = PixelLayout::Rgb;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::vector<std::uint8_t> rgb;
  std::vector<std::uint8_t> mask;
  std::vector<std::uint8_t> alpha;
  std::vector<std::uint8_t> indices;
  std::array<Rgb, 256> palette{};
  std::vector<std::uint8_t> bits;
  // Set when only part of the picture is held; never with a mask or alpha.
  std::optional<HeldPart> held_part;

  // True when every pixel the layout needs is there, and nothing more.
  bool Complete() const;
  bool HasMask() const { return layout == PixelLayout::RgbMasked; }
  std::int32_t HeldWidth() const { return held_part ? held_part->width : width; }
  std::int32_t HeldHeight() const { return held_part ? held_part->height : height; }
  bool HasAlpha() const { return layout == PixelLayout::RgbAlpha; }
  // Whether anything of what lies below can show through.
  bool HasTransparency() const { return HasMask() || HasAlpha(); }

  // Row y (0 <= y < height) as width*3 bytes of RGB: a pointer into the
  // picture where it holds the whole row as RGB, else into `scratch`
  // (width*3 bytes), filled. Given `columns` (1 to width), only that many
  // leftmost pixels are made. A mask plays no part; see MaskRow.
  const std::uint8_t* RgbRow(std::int32_t y, std::uint8_t* scratch, BilevelColors bilevel = {},
                             std::int32_t columns = 0) const;
  // Row y of the mask (1 = transparent); only for a picture that HasMask().
  const std::uint8_t* MaskRow(std::int32_t y) const;
  // Row y of the alpha values; only for a picture that HasAlpha().
  const std::uint8_t* AlphaRow(std::int32_t y) const;

  Rgb ColorAt(std::int32_t x, std::int32_t y, BilevelColors bilevel = {}) const;
  bool TransparentAt(std::int32_t x, std::int32_t y) const;
  // 0 (transparent) to 255 (opaque), whatever the layout.
  std::uint8_t OpacityAt(std::int32_t x, std::int32_t y) const;

  // Bytes per Bilevel row.
  std::size_t BitRowStride() const { return ((static_cast<std::size_t>(HeldWidth()) + 15) / 16) * 2; }
};

// No picture needs more than this many bytes of pixels, whatever a header claims.
inline constexpr std::size_t kMaxPictureBytes = std::size_t{256} << 20;
inline constexpr std::int64_t kMaxPictureDimension = 1 << 16;

// True when a width x height picture of `bytes_per_pixel` stays within the cap.
bool PictureSizeAllowed(std::int64_t width, std::int64_t height, std::int64_t bytes_per_pixel);

}  // namespace canvas
