// Encodes a picture as a JFIF baseline JPEG with libjpeg, into memory.
#include <new>

#include "canvas/formats/jpeg_errors.h"
// jerror.h comes after jpeglib.h, which jpeg_errors.h includes.
#include <jerror.h>

#include "save/source_readers.h"

namespace save {
namespace {

// Collects the coded bytes in the caller's vector, a chunk at a time.
struct VectorDestination {
  jpeg_destination_mgr base;
  std::vector<std::uint8_t>* out;
  JOCTET chunk[16384];
};

bool Append(std::vector<std::uint8_t>& out, const JOCTET* bytes, std::size_t count) noexcept {
  try {
    out.insert(out.end(), bytes, bytes + count);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

VectorDestination& DestinationOf(j_compress_ptr cinfo) { return *reinterpret_cast<VectorDestination*>(cinfo->dest); }

void StartDestination(j_compress_ptr cinfo) {
  VectorDestination& dest = DestinationOf(cinfo);
  dest.base.next_output_byte = dest.chunk;
  dest.base.free_in_buffer = sizeof dest.chunk;
}

// No exception may cross libjpeg's frames: a failed append becomes a libjpeg
// error, raised after the try block has ended.
boolean EmptyDestination(j_compress_ptr cinfo) {
  VectorDestination& dest = DestinationOf(cinfo);
  if (!Append(*dest.out, dest.chunk, sizeof dest.chunk)) ERREXIT1(cinfo, JERR_OUT_OF_MEMORY, 0);
  StartDestination(cinfo);
  return TRUE;
}

void FinishDestination(j_compress_ptr cinfo) {
  VectorDestination& dest = DestinationOf(cinfo);
  if (!Append(*dest.out, dest.chunk, sizeof dest.chunk - dest.base.free_in_buffer))
    ERREXIT1(cinfo, JERR_OUT_OF_MEMORY, 0);
}

// A row of the RGB picture as 8-bit gray: libjpeg's own luminance weights in
// 16-bit fixed point, rounded, so a gray JPEG matches what the library makes
// of the colour picture. The weights sum to 65536: gray stays what it was.
void GrayRow(const std::uint8_t* rgb, std::size_t width, std::uint8_t* gray) {
  for (std::size_t x = 0; x < width; ++x, rgb += 3)
    gray[x] = static_cast<std::uint8_t>((19595u * rgb[0] + 38470u * rgb[1] + 7471u * rgb[2] + 32768u) >> 16);
}

// Nothing with a destructor lives in this frame: an error jumps back to the
// setjmp below over libjpeg's frames. `out` and `gray` (a row for grayscale
// output) are the caller's.
bool EncodeRows(const canvas::DecodedPicture& picture, const JpegSettings& settings, std::uint8_t* gray,
                std::vector<std::uint8_t>& out) {
  out.clear();
  jpeg_compress_struct cinfo{};
  canvas::JpegErrorManager errors{};
  VectorDestination destination{};
  cinfo.err = canvas::UseJpegErrorManager(errors);
  if (setjmp(errors.jump)) {
    jpeg_destroy_compress(&cinfo);
    return false;
  }
  jpeg_create_compress(&cinfo);
  destination.base.init_destination = StartDestination;
  destination.base.empty_output_buffer = EmptyDestination;
  destination.base.term_destination = FinishDestination;
  destination.out = &out;
  cinfo.dest = &destination.base;

  cinfo.image_width = static_cast<JDIMENSION>(picture.width);
  cinfo.image_height = static_cast<JDIMENSION>(picture.height);
  cinfo.input_components = settings.grayscale ? 1 : 3;
  cinfo.in_color_space = settings.grayscale ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_set_defaults(&cinfo);
  // No resolution, whatever the source records: unit 0, density 1:1.
  cinfo.density_unit = 0;
  cinfo.X_density = 1;
  cinfo.Y_density = 1;
  cinfo.optimize_coding = settings.optimize_coding ? TRUE : FALSE;
  cinfo.smoothing_factor = settings.smoothing;
  jpeg_set_quality(&cinfo, settings.quality, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  // Rows go to libjpeg one per call, top first: colour ones straight from
  // the picture, gray ones through the one row of `gray`.
  const std::size_t width = cinfo.image_width;
  while (cinfo.next_scanline < cinfo.image_height) {
    const std::uint8_t* rgb = picture.rgb.data() + std::size_t{cinfo.next_scanline} * width * 3;
    if (gray) GrayRow(rgb, width, gray);
    JSAMPROW row = gray ? gray : const_cast<JSAMPLE*>(rgb);
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  return true;
}

}  // namespace

bool EncodeJpeg(const canvas::DecodedPicture& picture, const JpegSettings& settings, std::vector<std::uint8_t>& out) {
  // Whole rows of RGB only: the rows are handed to libjpeg as they lie.
  if (picture.layout != canvas::PixelLayout::Rgb || picture.held_part || !picture.Complete()) return false;
  std::vector<std::uint8_t> gray;
  try {
    if (settings.grayscale) gray.resize(static_cast<std::size_t>(picture.width));
  } catch (const std::bad_alloc&) {
    return false;
  }
  return EncodeRows(picture, settings, settings.grayscale ? gray.data() : nullptr, out);
}

}  // namespace save
