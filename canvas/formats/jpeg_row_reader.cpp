#include "canvas/formats/jpeg_row_reader.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "canvas/formats/exif_orientation.h"
#include "canvas/formats/jpeg_eighth_reader.h"
#include "canvas/formats/jpeg_errors.h"
#include "canvas/orientation.h"
// After jpeglib.h, which jpeg_errors.h includes.
#include <jerror.h>

namespace canvas {
namespace {

// libjpeg's own working memory, beyond the picture; past it a file fails
// cleanly instead of exhausting the machine. Enough for a progressive
// four-component picture at the size cap.
constexpr long kMaxLibjpegMemory = static_cast<long>(kMaxPictureBytes) * 4;

constexpr std::size_t kSourceChunk = std::size_t{1} << 16;
const JOCTET kEndOfImage[2] = {0xFF, JPEG_EOI};

// A source that gives `head`, then reads on from a ByteSource. At the end of
// the data it behaves as libjpeg's own sources do: a warning and an
// end-of-image marker.
struct StreamSource {
  jpeg_source_mgr pub{};  // first, so libjpeg's pointer is this object's
  ByteSpan head;
  ByteSource more;                        // a copy: the reader outlives the caller's argument
  std::unique_ptr<std::uint8_t[]> chunk;  // made at the first read past `head`
  bool head_given = false;
  bool ended = false;
};

void InitSource(j_decompress_ptr) {}
void TermSource(j_decompress_ptr) {}

boolean FillInputBuffer(j_decompress_ptr cinfo) {
  auto* src = reinterpret_cast<StreamSource*>(cinfo->src);
  if (!src->head_given) {
    src->head_given = true;
    if (!src->head.empty()) {
      src->pub.next_input_byte = src->head.data();
      src->pub.bytes_in_buffer = src->head.size();
      return TRUE;
    }
  }
  std::size_t n = 0;
  if (!src->ended && src->more) {
    if (!src->chunk) src->chunk = std::make_unique_for_overwrite<std::uint8_t[]>(kSourceChunk);
    n = std::min(src->more(src->chunk.get(), kSourceChunk), kSourceChunk);
  }
  if (n == 0) {
    src->ended = true;
    WARNMS(cinfo, JWRN_JPEG_EOF);
    src->pub.next_input_byte = kEndOfImage;
    src->pub.bytes_in_buffer = sizeof kEndOfImage;
    return TRUE;
  }
  src->pub.next_input_byte = src->chunk.get();
  src->pub.bytes_in_buffer = n;
  return TRUE;
}

void SkipInputData(j_decompress_ptr cinfo, long num_bytes) {
  auto* src = reinterpret_cast<StreamSource*>(cinfo->src);
  while (num_bytes > static_cast<long>(src->pub.bytes_in_buffer)) {
    num_bytes -= static_cast<long>(src->pub.bytes_in_buffer);
    FillInputBuffer(cinfo);
    // Past the end only the end marker is left to read.
    if (src->ended) return;
  }
  if (num_bytes <= 0) return;
  src->pub.next_input_byte += num_bytes;
  src->pub.bytes_in_buffer -= static_cast<std::size_t>(num_bytes);
}

// libjpeg scales by N/8 while it decodes; 8/8 is the natural size.
constexpr unsigned kScaleDenominator = 8;

// Exif data lives in an APP1 segment, at most 64 KiB; libjpeg keeps it for us.
constexpr int kExifMarker = JPEG_APP0 + 1;
constexpr unsigned kLongestSegment = 0xFFFF;
constexpr std::uint8_t kExifSignature[] = {'E', 'x', 'i', 'f', 0, 0};

// The Orientation of the first Exif segment libjpeg kept while reading the header.
int OrientationOf(const jpeg_decompress_struct& cinfo) {
  for (jpeg_saved_marker_ptr m = cinfo.marker_list; m; m = m->next) {
    if (m->marker != kExifMarker || m->data_length < sizeof kExifSignature ||
        std::memcmp(m->data, kExifSignature, sizeof kExifSignature) != 0)
      continue;
    return ExifOrientation(ByteSpan(m->data, m->data_length));
  }
  return kOrientationAsStored;
}

}  // namespace

// Lives on the heap at a fixed address: libjpeg keeps pointers into it. Every
// libjpeg call sits in a function that set the jump point itself, so an error
// exit only ever unwinds libjpeg's own frames.
struct JpegRowReader::State {
  jpeg_decompress_struct cinfo{};
  JpegErrorManager errors{};
  bool failed = false;
  int components = 0;
  std::vector<std::uint8_t> line;  // one decoded row, for files not in RGB
  // At 1/8 the rows of most files come from the DC coefficients alone.
  std::unique_ptr<JpegEighthReader> eighth;
  std::int32_t eighth_rows = 0;
  JSAMPROW rows[1] = {};
  const char* reason = "";
  int orientation = kOrientationAsStored;
  // The caller's choices, and where it learns what the header said (Open only).
  DecodeOptions options;
  DecodeFacts* facts = nullptr;

  State() {
    cinfo.err = UseJpegErrorManager(errors);
    jpeg_create_decompress(&cinfo);
  }
  ~State() { jpeg_destroy_decompress(&cinfo); }

  bool Start(ByteSpan bytes) {
    reason = "JPEG: header damaged or cut short";
    if (setjmp(errors.jump)) return false;
    // The memory source supplies an end-of-image marker when the data runs out.
    jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
    if (!ReadHeader()) return false;
    // Refuse oversized pictures before libjpeg sets up its buffers: progressive
    // and multi-scan files hold the whole image's coefficients while decoding.
    // Unscaled, the rows come at this size, so the check covers them too.
    if (!PictureSizeAllowed(cinfo.image_width, cinfo.image_height, 3)) {
      reason = "JPEG: picture size zero or too large";
      return false;
    }
    cinfo.mem->max_memory_to_use = kMaxLibjpegMemory;
    return StartDecompress();
  }

  StreamSource stream;

  bool StartShrunk(ByteSpan head, const ByteSource& more, std::int32_t min_width, std::int32_t min_height) {
    stream.head = head;
    stream.more = more;
    stream.pub.init_source = InitSource;
    stream.pub.fill_input_buffer = FillInputBuffer;
    stream.pub.skip_input_data = SkipInputData;
    stream.pub.resync_to_restart = jpeg_resync_to_restart;
    stream.pub.term_source = TermSource;
    cinfo.src = &stream.pub;
    if (!ReadHeader()) return false;
    // Until decoding starts, a failure is the header's.
    if (setjmp(errors.jump)) return false;
    if (cinfo.image_width == 0 || cinfo.image_height == 0 || cinfo.image_width > kMaxPictureDimension ||
        cinfo.image_height > kMaxPictureDimension) {
      reason = "JPEG: picture size zero or too large";
      return false;
    }
    cinfo.mem->max_memory_to_use = kMaxLibjpegMemory;
    // The least size is the shown picture's; a quarter turn swaps it for the stored one.
    if (SwapsAxes(orientation)) std::swap(min_width, min_height);
    ChooseScale(static_cast<JDIMENSION>(std::max(min_width, 1)), static_cast<JDIMENSION>(std::max(min_height, 1)));
    if (cinfo.scale_num == 1) {
      eighth = JpegEighthReader::Open(cinfo, [this](const std::uint8_t*& data, std::size_t& size) {
        if (stream.pub.bytes_in_buffer == 0) FillInputBuffer(&cinfo);
        data = stream.pub.next_input_byte;
        size = stream.pub.bytes_in_buffer;
        stream.pub.next_input_byte += size;
        stream.pub.bytes_in_buffer = 0;
      });
      if (eighth) {
        reason = "";
        components = 3;
        return true;
      }
    }
    // Only a file that needs all its scans before its first row comes out
    // holds the whole picture (as coefficients) in libjpeg; that one is
    // capped. At an eighth a progressive file is read for its DC scans.
    if (jpeg_has_multiple_scans(&cinfo) && !PictureSizeAllowed(cinfo.image_width, cinfo.image_height, 3)) {
      reason = "JPEG: progressive or multi-scan picture too large to hold";
      return false;
    }
    return StartDecompress();
  }

  // Reads the header from the source set, and the Exif Orientation in it.
  bool ReadHeader() {
    reason = "JPEG: header damaged or cut short";
    if (setjmp(errors.jump)) return false;
    jpeg_save_markers(&cinfo, kExifMarker, kLongestSegment);
    jpeg_read_header(&cinfo, TRUE);
    if (facts) {
      jpeg_calc_output_dimensions(&cinfo);
      facts->header_read = true;
      facts->components = cinfo.out_color_components;
    }
    orientation = OrientationOf(cinfo);
    // The card's decoder takes Huffman-coded files only, whatever this libjpeg can do.
    if (cinfo.arith_code && !options.arithmetic_jpeg) {
      reason = "JPEG: arithmetic coding is not supported";
      return false;
    }
    return true;
  }

  // Starts libjpeg decoding at the output size set; rows not in RGB get a
  // line of their own to be converted from.
  bool StartDecompress() {
    reason = "JPEG: data damaged";
    if (setjmp(errors.jump)) return false;
    jpeg_start_decompress(&cinfo);
    components = cinfo.output_components;
    if (components < 1 || components > 4) {
      reason = "JPEG: unsupported number of colour components";
      return false;
    }
    reason = "";
    if (components != 3) line.resize(std::size_t{cinfo.output_width} * static_cast<std::size_t>(components));
    return true;
  }

  // The smallest N/8 that still leaves min_width x min_height, when one is
  // smaller than the picture; otherwise the natural size.
  void ChooseScale(JDIMENSION min_width, JDIMENSION min_height) {
    for (unsigned n = 1; n < kScaleDenominator; ++n) {
      cinfo.scale_num = n;
      cinfo.scale_denom = kScaleDenominator;
      jpeg_calc_output_dimensions(&cinfo);
      if (cinfo.output_width >= min_width && cinfo.output_height >= min_height) return;
    }
    cinfo.scale_num = cinfo.scale_denom = 1;
  }

  bool ReadRow(std::uint8_t* rgb) {
    if (eighth) {
      if (eighth_rows >= eighth->Height()) return false;
      ++eighth_rows;
      return eighth->ReadRow(rgb);
    }
    if (failed || cinfo.output_scanline >= cinfo.output_height) return false;
    // Colour rows land straight in the caller's row: no extra copy.
    if (components == 3) return ReadScanline(rgb);
    if (!ReadScanline(line.data())) return false;
    ToRgb(rgb);
    return true;
  }

  bool ReadScanline(JSAMPROW row) {
    rows[0] = row;
    if (setjmp(errors.jump)) {
      failed = true;
      return false;
    }
    jpeg_read_scanlines(&cinfo, rows, 1);
    return true;
  }

  void ToRgb(std::uint8_t* dst) const {
    const std::size_t w = cinfo.output_width;
    const std::uint8_t* src = line.data();
    if (components <= 2) {
      // Grey; of two components (a colour space libjpeg does not know) the
      // first shows as grey: only the size of such files is pinned down.
      for (std::size_t x = 0; x < w; ++x, src += components, dst += 3) dst[0] = dst[1] = dst[2] = src[0];
      return;
    }
    // CMYK/YCCK: a plain inversion-free approximation; the pixels of such
    // files are not pinned down, only their size.
    for (std::size_t x = 0; x < w; ++x, src += 4, dst += 3) {
      dst[0] = static_cast<std::uint8_t>(src[0] * src[3] / 255);
      dst[1] = static_cast<std::uint8_t>(src[1] * src[3] / 255);
      dst[2] = static_cast<std::uint8_t>(src[2] * src[3] / 255);
    }
  }

  bool Finish() {
    if (eighth) return eighth_rows == eighth->Height() && eighth->Finish();
    if (failed || cinfo.output_scanline < cinfo.output_height) return false;
    if (setjmp(errors.jump)) {
      failed = true;
      return false;
    }
    jpeg_finish_decompress(&cinfo);
    return true;
  }
};

ErrorOr<JpegRowReader> JpegRowReader::Open(ByteSpan bytes, const DecodeOptions& options, DecodeFacts* facts) {
  if (bytes.empty()) return Error{"JPEG: no data"};
  auto state = std::make_unique<State>();
  state->options = options;
  state->facts = facts;
  const bool started = state->Start(bytes);
  state->facts = nullptr;  // the caller's, and only for the header
  if (!started) return Error{state->reason};
  return JpegRowReader(std::move(state));
}

ErrorOr<JpegRowReader> JpegRowReader::OpenShrunk(ByteSpan head, const ByteSource& more, std::int32_t min_width,
                                                 std::int32_t min_height) {
  if (head.empty()) return Error{"JPEG: no data"};
  auto state = std::make_unique<State>();
  if (!state->StartShrunk(head, more, min_width, min_height)) return Error{state->reason};
  return JpegRowReader(std::move(state));
}

JpegRowReader::JpegRowReader(std::unique_ptr<State> state)
    : state_(std::move(state)),
      width_(static_cast<std::int32_t>(state_->cinfo.output_width)),
      height_(static_cast<std::int32_t>(state_->cinfo.output_height)),
      natural_width_(static_cast<std::int32_t>(state_->cinfo.image_width)),
      natural_height_(static_cast<std::int32_t>(state_->cinfo.image_height)) {}

JpegRowReader::~JpegRowReader() = default;
JpegRowReader::JpegRowReader(JpegRowReader&&) noexcept = default;
JpegRowReader& JpegRowReader::operator=(JpegRowReader&&) noexcept = default;

int JpegRowReader::Orientation() const { return state_->orientation; }

bool JpegRowReader::ReadRow(std::uint8_t* rgb) { return state_->ReadRow(rgb); }

bool JpegRowReader::Finish() { return state_->Finish(); }

}  // namespace canvas
