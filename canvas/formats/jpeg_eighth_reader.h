#pragma once
// A baseline JPEG at an eighth of its size each way, as libjpeg decodes it
// there: each pixel is the mean of its 8 x 8 block, which is all that
// area-averaging a large photo down to an avatar needs, and a colour block
// that covers 2 x 2 pixels is worked out at that size. Most of the work is
// stepping over the other coefficients without computing them; a lookup that
// steps over several codes at a time does it faster than libjpeg's own
// eighth-size decoding. A progressive JPEG is read from its DC scans alone
// (jpeg_dc_scans.h), without holding the rest of its coefficients.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

struct jpeg_decompress_struct;

namespace canvas {

class JpegEighthReader {
 public:
  // Hands out the file's next bytes (at least one; at the end of the file, an
  // end-of-image marker, as libjpeg's sources do).
  using Pull = std::function<void(const std::uint8_t*& data, std::size_t& size)>;

  // `cinfo` has read the header, up to the first byte of the scan, and set
  // its output size for a scale of 1/8. Nothing when the file is not one this
  // reader takes (arithmetic coding, four components, sampling libjpeg would
  // refuse, a table missing, ...): libjpeg decodes those.
  static std::unique_ptr<JpegEighthReader> Open(const jpeg_decompress_struct& cinfo, Pull pull);
  ~JpegEighthReader();
  JpegEighthReader(const JpegEighthReader&) = delete;
  JpegEighthReader& operator=(const JpegEighthReader&) = delete;

  std::int32_t Width() const;
  std::int32_t Height() const;

  // The next row as RGB (Width() * 3 bytes), top row first. Damaged data
  // goes on as libjpeg goes on: a code that means nothing reads as zero, and
  // from where the data breaks off the picture is mid-grey. False when the
  // file turned out to be one libjpeg gives up on (a progressive file is
  // read before its first row).
  bool ReadRow(std::uint8_t* rgb);
  // After the last row, reads on to the end of the image: false where
  // libjpeg's jpeg_finish_decompress would fail (another scan or frame, a
  // damaged table, a marker it does not know).
  bool Finish();

 private:
  struct Impl;
  explicit JpegEighthReader(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace canvas
