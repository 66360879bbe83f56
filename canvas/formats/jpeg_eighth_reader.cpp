#include "canvas/formats/jpeg_eighth_reader.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <vector>

#include "canvas/formats/jpeg_block_codes.h"
#include "canvas/formats/jpeg_dc_scans.h"
#include "canvas/formats/jpeg_huffman.h"
#include "canvas/formats/jpeg_markers.h"
#include "canvas/formats/jpeg_reduced_idct.h"
#include "canvas/formats/jpeg_scan_bytes.h"
// After <cstdio>: jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

namespace canvas {
namespace {

constexpr int kMaxBlocksInMcu = 10;  // as libjpeg allows
constexpr int kMaxSamplingFactor = 4;
// A progressive file's DC coefficients are held whole, two bytes a block:
// 32 MiB of them is a picture of 16 million blocks, far beyond any camera's.
constexpr std::size_t kMaxDcBlocks = std::size_t{1} << 24;

}  // namespace

struct JpegEighthReader::Impl {
  struct Component {
    int h = 1, v = 1;                   // blocks in an MCU, across and down
    int scale = 1;                      // samples per block, across and down
    int column_step = 1, row_step = 1;  // output pixels per sample
    // libjpeg's 16-bit multipliers, natural order.
    std::array<std::int16_t, kJpegCoefficients> quant{};
    const HuffmanTable* dc = nullptr;
    const HuffmanTable* ac = nullptr;
    std::vector<std::uint8_t> levels;  // one MCU row: v * scale rows of samples_per_row
    std::size_t samples_per_row = 0;
    std::uint32_t predictor = 0;  // the last DC value; libjpeg keeps it as an int
  };

  explicit Impl(Pull pull) : scan(std::move(pull)) {}

  std::array<HuffmanTable, kJpegTables> dc_tables, ac_tables;
  std::vector<Component> components;           // in the scan's order, which is the decoding order
  std::array<const Component*, 3> by_frame{};  // in the frame's order, which is the colours' order
  std::vector<int> component_ids;              // the frame's
  bool ycc = false;
  std::int32_t width = 0, height = 0, rows_read = 0;
  std::size_t mcus_per_row = 0;
  int rows_per_mcu_row = 1;
  unsigned restart_interval = 0, restarts_left = 0;
  int next_restart = 0;
  bool insufficient = false;  // the segment's data ran out: blocks read as zero
  int row_in_mcu_row = 0;
  // A progressive file: its DC coefficients, read whole before the first row.
  bool progressive = false;
  bool failed = false;  // libjpeg would have given up on the file
  std::vector<DcPlane> planes;
  std::size_t mcu_row = 0;
  ScanBytes scan;
  BitReader bits;
  std::array<int, 256> cr_r{}, cb_b{}, cr_g{}, cb_g{};
  std::array<std::vector<std::uint8_t>, 3> widened;  // a row of a component with fewer samples

  bool Setup(const jpeg_decompress_struct& cinfo);
  void BuildColorTables();
  void DecodeMcuRow();
  void McuRowFromPlanes();
  void Restart();
  bool ReadRow(std::uint8_t* rgb);
  bool Finish();
};

bool JpegEighthReader::Impl::Setup(const jpeg_decompress_struct& cinfo) {
  progressive = cinfo.progressive_mode;
  if (cinfo.arith_code || cinfo.data_precision != 8 || cinfo.scale_num * 8 != cinfo.scale_denom) return false;
  if (!progressive && cinfo.comps_in_scan != cinfo.num_components) return false;
  if (cinfo.num_components == 1) {
    if (cinfo.jpeg_color_space != JCS_GRAYSCALE || cinfo.out_color_space != JCS_GRAYSCALE) return false;
  } else if (cinfo.num_components == 3) {
    if (cinfo.out_color_space != JCS_RGB) return false;
    if (cinfo.jpeg_color_space == JCS_YCbCr)
      ycc = true;
    else if (cinfo.jpeg_color_space != JCS_RGB)
      return false;
  } else {
    return false;
  }
  width = static_cast<std::int32_t>(cinfo.output_width);
  height = static_cast<std::int32_t>(cinfo.output_height);
  if (width <= 0 || height <= 0) return false;

  int max_h = 1, max_v = 1, blocks_in_mcu = 0;
  for (int c = 0; c < cinfo.num_components; ++c) {
    const jpeg_component_info& info = cinfo.comp_info[c];
    if (info.h_samp_factor < 1 || info.h_samp_factor > kMaxSamplingFactor || info.v_samp_factor < 1 ||
        info.v_samp_factor > kMaxSamplingFactor)
      return false;
    max_h = std::max(max_h, info.h_samp_factor);
    max_v = std::max(max_v, info.v_samp_factor);
    blocks_in_mcu += info.h_samp_factor * info.v_samp_factor;
    component_ids.push_back(info.component_id);
  }
  const bool interleaved = cinfo.num_components > 1;
  if (interleaved && blocks_in_mcu > kMaxBlocksInMcu) return false;

  std::array<bool, kJpegTables> dc_built{}, ac_built{};
  components.resize(static_cast<std::size_t>(cinfo.num_components));
  // A progressive file's components in the frame's order; tables and
  // quantisers come with its scans.
  const int count = progressive ? cinfo.num_components : cinfo.comps_in_scan;
  for (int i = 0; i < count; ++i) {
    const jpeg_component_info& info = progressive ? cinfo.comp_info[i] : *cinfo.cur_comp_info[i];
    if (info.component_index < 0 || info.component_index >= cinfo.num_components) return false;
    Component& c = components[static_cast<std::size_t>(i)];
    const auto frame_index = static_cast<std::size_t>(info.component_index);
    if (by_frame[frame_index]) return false;
    by_frame[frame_index] = &c;
#if JPEG_LIB_VERSION >= 70
    c.scale = info.DCT_h_scaled_size;
    if (info.DCT_v_scaled_size != c.scale) return false;
#else
    c.scale = info.DCT_scaled_size;
#endif
    // libjpeg takes a subsampled colour block at 2 x 2 when that is still
    // within the largest component's size; larger ones do not come up at
    // an eighth within libjpeg's limit of blocks per MCU.
    if (!interleaved) c.scale = 1;
    if (c.scale != 1 && c.scale != 2) return false;
    // libjpeg stretches each component to the largest by whole steps only.
    if (max_h % (info.h_samp_factor * c.scale) != 0 || max_v % (info.v_samp_factor * c.scale) != 0) return false;
    c.column_step = max_h / (info.h_samp_factor * c.scale);
    c.row_step = max_v / (info.v_samp_factor * c.scale);
    if (progressive) {
      c.h = info.h_samp_factor;
      c.v = info.v_samp_factor;
      continue;
    }
    if (interleaved) {
      c.h = info.h_samp_factor;
      c.v = info.v_samp_factor;
    }
    if (info.quant_tbl_no < 0 || info.quant_tbl_no >= NUM_QUANT_TBLS) return false;
    const JQUANT_TBL* quant = cinfo.quant_tbl_ptrs[info.quant_tbl_no];
    if (!quant) return false;
    for (std::size_t k = 0; k < c.quant.size(); ++k) c.quant[k] = static_cast<std::int16_t>(quant->quantval[k]);
    if (info.dc_tbl_no < 0 || info.dc_tbl_no >= kJpegTables || info.ac_tbl_no < 0 || info.ac_tbl_no >= kJpegTables)
      return false;
    const JHUFF_TBL* dc = cinfo.dc_huff_tbl_ptrs[info.dc_tbl_no];
    const JHUFF_TBL* ac = cinfo.ac_huff_tbl_ptrs[info.ac_tbl_no];
    if (!dc || !ac) return false;  // libjpeg puts in its standard tables
    const auto counts = [](const JHUFF_TBL& t) {
      HuffmanCounts h;
      std::copy(std::begin(t.bits), std::end(t.bits), h.counts.begin());
      std::copy(std::begin(t.huffval), std::end(t.huffval), h.symbols.begin());
      return h;
    };
    HuffmanTable& dc_table = dc_tables[static_cast<std::size_t>(info.dc_tbl_no)];
    HuffmanTable& ac_table = ac_tables[static_cast<std::size_t>(info.ac_tbl_no)];
    if (!dc_built[static_cast<std::size_t>(info.dc_tbl_no)]) {
      if (!dc_table.Build(counts(*dc), true)) return false;
      dc_built[static_cast<std::size_t>(info.dc_tbl_no)] = true;
    }
    if (!ac_built[static_cast<std::size_t>(info.ac_tbl_no)]) {
      if (!ac_table.Build(counts(*ac), false)) return false;
      ac_built[static_cast<std::size_t>(info.ac_tbl_no)] = true;
    }
    c.dc = &dc_table;
    c.ac = &ac_table;
  }

  const auto image_width = static_cast<std::uint64_t>(cinfo.image_width);
  if (progressive) {
    planes = DcPlanesOf(cinfo);
    std::size_t blocks = 0;
    for (const DcPlane& p : planes) blocks += p.blocks_across * p.blocks_down;
    if (blocks > kMaxDcBlocks) return false;
    mcus_per_row = planes[0].blocks_across / static_cast<std::size_t>(components[0].h);
    rows_per_mcu_row = max_v;
  } else if (interleaved) {
    mcus_per_row = static_cast<std::size_t>((image_width + 8u * static_cast<unsigned>(max_h) - 1) /
                                            (8u * static_cast<unsigned>(max_h)));
    rows_per_mcu_row = max_v;
  } else {
    const jpeg_component_info& info = *cinfo.cur_comp_info[0];
    mcus_per_row = static_cast<std::size_t>(
        (image_width * static_cast<unsigned>(info.h_samp_factor) + 8u * static_cast<unsigned>(max_h) - 1) /
        (8u * static_cast<unsigned>(max_h)));
    components[0].column_step = components[0].row_step = 1;
  }
  // Every output pixel lies in a block of the scan.
  for (Component& c : components) {
    c.samples_per_row = mcus_per_row * static_cast<std::size_t>(c.h * c.scale);
    if (c.samples_per_row * static_cast<std::size_t>(c.column_step) < static_cast<std::size_t>(width)) return false;
    c.levels.assign(c.samples_per_row * static_cast<std::size_t>(c.v * c.scale), 0);
  }
  restart_interval = cinfo.restart_interval;
  restarts_left = restart_interval;
  if (ycc) BuildColorTables();
  row_in_mcu_row = rows_per_mcu_row;
  return true;
}

// libjpeg's YCbCr to RGB, in its fixed point, so the colours come out as its own.
void JpegEighthReader::Impl::BuildColorTables() {
  constexpr int kScaleBits = 16;
  constexpr std::int64_t kHalf = std::int64_t{1} << (kScaleBits - 1);
  const auto fix = [](double x) { return static_cast<std::int64_t>(std::llround(x * (1 << kScaleBits))); };
  for (int i = 0; i < 256; ++i) {
    const std::int64_t x = i - 128;
    const auto k = static_cast<std::size_t>(i);
    cr_r[k] = static_cast<int>((fix(1.40200) * x + kHalf) >> kScaleBits);
    cb_b[k] = static_cast<int>((fix(1.77200) * x + kHalf) >> kScaleBits);
    cr_g[k] = static_cast<int>(-fix(0.71414) * x);
    cb_g[k] = static_cast<int>(-fix(0.34414) * x + kHalf);
  }
}

void JpegEighthReader::Impl::Restart() {
  // libjpeg drops what is left of the interval and resets the DC values. An
  // interval whose marker is not there yet has no data: its first MCU reads
  // zero bits (unless the data had already run out), the rest stay zero.
  if (scan.NextSegment(next_restart)) insufficient = false;
  next_restart = (next_restart + 1) & 7;
  restarts_left = restart_interval;
  for (Component& c : components) c.predictor = 0;
  bits.Reset(scan.Start());
}

void JpegEighthReader::Impl::DecodeMcuRow() {
  for (std::size_t mcu = 0; mcu < mcus_per_row; ++mcu) {
    if (restart_interval != 0) {
      if (restarts_left == 0) Restart();
      --restarts_left;
    }
    if (!insufficient && !scan.HasReserve(bits.Unread())) bits.MovedTo(scan.MoveUp(bits.Unread()));
    // A copy the compiler keeps in registers: the level stores below could
    // otherwise alias it.
    BitReader local = bits;
    for (Component& c : components) {
      for (int by = 0; by < c.v; ++by) {
        if (c.scale == 1) {
          std::uint8_t* level =
              c.levels.data() + static_cast<std::size_t>(by) * c.samples_per_row + mcu * static_cast<std::size_t>(c.h);
          for (int bx = 0; bx < c.h; ++bx) {
            // Past the end of the data libjpeg leaves the blocks zero.
            std::int16_t dc = 0;
            if (!insufficient) {
              c.predictor += DecodeDc(local, *c.dc);
              SkipAc(local, *c.ac);
              dc = static_cast<std::int16_t>(static_cast<std::uint16_t>(c.predictor & 0xFFFF));
            }
            level[bx] = BlockLevel(dc, c.quant[0]);
          }
          continue;
        }
        std::uint8_t* top = c.levels.data() + static_cast<std::size_t>(by * 2) * c.samples_per_row +
                            mcu * static_cast<std::size_t>(c.h * 2);
        for (int bx = 0; bx < c.h; ++bx, top += 2) {
          std::array<std::int16_t, kJpegCoefficients> block{};
          std::uint64_t nonzero = 0;
          if (!insufficient) {
            c.predictor += DecodeDc(local, *c.dc);
            block[0] = static_cast<std::int16_t>(static_cast<std::uint16_t>(c.predictor & 0xFFFF));
            nonzero = DecodeAc(local, *c.ac, block.data());
          }
          const std::array<std::uint8_t, 4> samples = Idct2x2(block.data(), c.quant.data(), nonzero);
          top[0] = samples[0];
          top[1] = samples[1];
          top[c.samples_per_row] = samples[2];
          top[c.samples_per_row + 1] = samples[3];
        }
      }
    }
    bits = local;
    if (!insufficient && bits.Taken(scan.Start()) > scan.DataBits()) insufficient = true;
  }
}

// A progressive file's MCU row from its DC coefficients alone. A colour
// block libjpeg works out at 2 x 2 is worked out so from its DC coefficient:
// its AC coefficients are spread over scans that are not read.
void JpegEighthReader::Impl::McuRowFromPlanes() {
  for (std::size_t i = 0; i < components.size(); ++i) {
    Component& c = components[i];
    const DcPlane& plane = planes[i];
    for (int by = 0; by < c.v; ++by) {
      const std::int16_t* dc =
          plane.dc.data() +
          (mcu_row * static_cast<std::size_t>(c.v) + static_cast<std::size_t>(by)) * plane.blocks_across;
      std::uint8_t* out = c.levels.data() + static_cast<std::size_t>(by * c.scale) * c.samples_per_row;
      if (c.scale == 1) {
        for (std::size_t x = 0; x < plane.blocks_across; ++x) out[x] = BlockLevel(dc[x], plane.quant);
        continue;
      }
      std::array<std::int16_t, kJpegCoefficients> block{};
      std::array<std::int16_t, kJpegCoefficients> quant{};
      quant[0] = plane.quant;
      for (std::size_t x = 0; x < plane.blocks_across; ++x, out += 2) {
        block[0] = dc[x];
        const std::array<std::uint8_t, 4> samples = Idct2x2(block.data(), quant.data(), 0);
        out[0] = samples[0];
        out[1] = samples[1];
        out[c.samples_per_row] = samples[2];
        out[c.samples_per_row + 1] = samples[3];
      }
    }
  }
  ++mcu_row;
}

bool JpegEighthReader::Impl::ReadRow(std::uint8_t* rgb) {
  if (failed) return false;
  if (row_in_mcu_row == rows_per_mcu_row) {
    if (progressive)
      McuRowFromPlanes();
    else
      DecodeMcuRow();
    row_in_mcu_row = 0;
  }
  ++rows_read;
  const int y = row_in_mcu_row++;
  const auto w = static_cast<std::size_t>(width);
  // Each component's row at the full width: a sample repeated over the
  // pixels it covers.
  const auto widen = [&](const Component& c, std::vector<std::uint8_t>& out) -> const std::uint8_t* {
    const std::uint8_t* levels = c.levels.data() + static_cast<std::size_t>(y / c.row_step) * c.samples_per_row;
    if (c.column_step == 1) return levels;
    out.resize(w);
    const auto step = static_cast<std::size_t>(c.column_step);
    for (std::size_t x = 0; x < w; ++levels)
      for (const std::size_t end = std::min(w, x + step); x < end; ++x) out[x] = *levels;
    return out.data();
  };
  if (components.size() == 1) {
    const std::uint8_t* grey = widen(components[0], widened[0]);
    for (std::size_t x = 0; x < w; ++x, rgb += 3) rgb[0] = rgb[1] = rgb[2] = grey[x];
    return true;
  }
  const std::uint8_t* a = widen(*by_frame[0], widened[0]);
  const std::uint8_t* b = widen(*by_frame[1], widened[1]);
  const std::uint8_t* d = widen(*by_frame[2], widened[2]);
  if (!ycc) {
    for (std::size_t x = 0; x < w; ++x, rgb += 3) {
      rgb[0] = a[x];
      rgb[1] = b[x];
      rgb[2] = d[x];
    }
    return true;
  }
  const auto clamp = [](int v) { return static_cast<std::uint8_t>(std::clamp(v, 0, 255)); };
  for (std::size_t x = 0; x < w; ++x, rgb += 3) {
    const int luma = a[x];
    const std::uint8_t cb = b[x], cr = d[x];
    rgb[0] = clamp(luma + cr_r[cr]);
    rgb[1] = clamp(luma + ((cb_g[cb] + cr_g[cr]) >> 16));
    rgb[2] = clamp(luma + cb_b[cb]);
  }
  return true;
}

bool JpegEighthReader::Impl::Finish() {
  if (failed || rows_read < height) return false;
  // A progressive file was read as far as it needed to be.
  if (progressive) return true;
  // libjpeg reads on to the end of the image and refuses what it cannot take
  // there: another scan or frame, a damaged table, an unknown marker.
  JpegTables tables;
  JpegScanHeader next;
  return ReadMarkers(scan, scan.EndMarker(), component_ids, tables, next) == MarkerOutcome::kEndOfImage;
}

std::unique_ptr<JpegEighthReader> JpegEighthReader::Open(const jpeg_decompress_struct& cinfo, Pull pull) {
  auto impl = std::make_unique<Impl>(std::move(pull));
  if (!impl->Setup(cinfo)) return nullptr;
  if (impl->progressive) {
    impl->failed = !ReadDcScans(cinfo, impl->scan, impl->planes);
  } else {
    impl->scan.StartSegment();
    impl->bits.Reset(impl->scan.Start());
  }
  return std::unique_ptr<JpegEighthReader>(new JpegEighthReader(std::move(impl)));
}

JpegEighthReader::JpegEighthReader(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
JpegEighthReader::~JpegEighthReader() = default;

std::int32_t JpegEighthReader::Width() const { return impl_->width; }
std::int32_t JpegEighthReader::Height() const { return impl_->height; }

bool JpegEighthReader::ReadRow(std::uint8_t* rgb) { return impl_->ReadRow(rgb); }

bool JpegEighthReader::Finish() { return impl_->Finish(); }

}  // namespace canvas
