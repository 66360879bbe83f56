/*
 * Decodes only the DC coefficient of every block of a JPEG whose headers libjpeg has read, walking
 * the scans itself from the one libjpeg read last. DcReader copies libjpeg's tables, geometry and
 * current scan header, then loops. StartScan checks a scan and builds its tables, ReadDcScan
 * decodes a DC scan into the DcPlanes, an AC scan's segments are stepped over, and ReadMarkers
 * takes in the next scan. Reading ends true once every component's DC is whole or at end of image,
 * and false when a scan or marker is refused.
 */
#include "canvas/formats/jpeg_dc_scans.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "canvas/formats/jpeg_block_codes.h"
#include "canvas/formats/jpeg_markers.h"
// After <cstdio>: jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

namespace canvas {
namespace {

constexpr int kMaxBlocksInMcu = 10;  // as libjpeg allows
constexpr int kMaxSuccessiveBits = 13;
constexpr int kFirstFrameMarker = 0xC0;

struct Geometry {
  int max_h = 1, max_v = 1;
  std::size_t mcus_across = 0, mcus_down = 0;
  std::vector<int> h, v, ids;
  std::vector<std::size_t> width_in_blocks, height_in_blocks;
};

// MCUs round up: width 100 with max_h 2 gives ceil(100 / 16) = 7 across. A component's block width
// scales with its factor, so h 1 gives 7 and h 2 gives ceil(200 / 16) = 13; these are the extents
// a single-component scan covers.
Geometry GeometryOf(const jpeg_decompress_struct& cinfo) {
  Geometry g;
  for (int c = 0; c < cinfo.num_components; ++c) {
    g.max_h = std::max(g.max_h, cinfo.comp_info[c].h_samp_factor);
    g.max_v = std::max(g.max_v, cinfo.comp_info[c].v_samp_factor);
  }
  const auto w = std::size_t{cinfo.image_width}, h = std::size_t{cinfo.image_height};
  const auto mh = static_cast<std::size_t>(g.max_h), mv = static_cast<std::size_t>(g.max_v);
  g.mcus_across = (w + 8 * mh - 1) / (8 * mh);
  g.mcus_down = (h + 8 * mv - 1) / (8 * mv);
  for (int c = 0; c < cinfo.num_components; ++c) {
    const jpeg_component_info& info = cinfo.comp_info[c];
    g.h.push_back(info.h_samp_factor);
    g.v.push_back(info.v_samp_factor);
    g.ids.push_back(info.component_id);
    g.width_in_blocks.push_back((w * static_cast<std::size_t>(info.h_samp_factor) + 8 * mh - 1) / (8 * mh));
    g.height_in_blocks.push_back((h * static_cast<std::size_t>(info.v_samp_factor) + 8 * mv - 1) / (8 * mv));
  }
  return g;
}

HuffmanCounts CountsOf(const JHUFF_TBL& t) {
  HuffmanCounts counts;
  std::copy(std::begin(t.bits), std::end(t.bits), counts.counts.begin());
  std::copy(std::begin(t.huffval), std::end(t.huffval), counts.symbols.begin());
  return counts;
}

class DcReader {
 public:
  // Takes the tables libjpeg holds now and the scan libjpeg read last, which becomes the first one
  // StartScan checks; later tables and scans come from ReadMarkers.
  DcReader(const jpeg_decompress_struct& cinfo, ScanBytes& scan, std::vector<DcPlane>& planes)
      : g_(GeometryOf(cinfo)), scan_(scan), planes_(planes), bits_of_(planes.size(), -1), latched_(planes.size()) {
    for (int c = 0; c < cinfo.num_components; ++c) quant_numbers_.push_back(cinfo.comp_info[c].quant_tbl_no);
    for (int n = 0; n < kJpegTables; ++n) {
      const auto i = static_cast<std::size_t>(n);
      if (const JHUFF_TBL* t = cinfo.dc_huff_tbl_ptrs[n]) tables_.dc[i] = CountsOf(*t), tables_.dc_defined[i] = true;
      if (const JHUFF_TBL* t = cinfo.ac_huff_tbl_ptrs[n]) tables_.ac[i] = CountsOf(*t), tables_.ac_defined[i] = true;
      if (const JQUANT_TBL* q = cinfo.quant_tbl_ptrs[n]) {
        std::copy(std::begin(q->quantval), std::end(q->quantval), tables_.quant[i].begin());
        tables_.quant_defined[i] = true;
      }
    }
    tables_.restart_interval = cinfo.restart_interval;
    header_.components = cinfo.comps_in_scan;
    for (int i = 0; i < cinfo.comps_in_scan && i < kMaxComponentsInScan; ++i) {
      const auto k = static_cast<std::size_t>(i);
      header_.component[k] = cinfo.cur_comp_info[i]->component_index;
      header_.dc_table[k] = cinfo.cur_comp_info[i]->dc_tbl_no;
      header_.ac_table[k] = cinfo.cur_comp_info[i]->ac_tbl_no;
    }
    header_.ss = cinfo.Ss;
    header_.se = cinfo.Se;
    header_.ah = cinfo.Ah;
    header_.al = cinfo.Al;
  }

  bool Read() {
    for (;;) {
      if (!StartScan()) return false;
      const bool dc = header_.ss == 0;
      if (dc) {
        ReadDcScan();
        // A component never scanned stays at -1, so the check below also waits for it.
        for (int i = 0; i < header_.components; ++i)
          bits_of_[static_cast<std::size_t>(header_.component[static_cast<std::size_t>(i)])] = header_.al;
        // Every DC coefficient whole: the rest of the file is AC detail.
        if (std::all_of(bits_of_.begin(), bits_of_.end(), [](int b) { return b == 0; })) return true;
      }
      // For a DC scan this is the marker its last segment ended on. An AC scan's segments are
      // skipped until one ends on a marker that is neither a restart marker nor below 0xC0.
      int marker = scan_.EndMarker();
      // An AC scan is stepped over whole, restart markers and all.
      while (!dc && (marker < kFirstFrameMarker || (marker >= kFirstRestartMarker && marker <= kLastRestartMarker))) {
        scan_.StartSegment();
        marker = scan_.EndMarker();
      }
      // ReadMarkers fills tables_ and header_ with what comes before the next scan, and the next
      // StartScan checks it.
      switch (ReadMarkers(scan_, marker, g_.ids, tables_, header_)) {
        case MarkerOutcome::kEndOfImage: return true;
        case MarkerOutcome::kRefused: return false;
        case MarkerOutcome::kScan: break;
      }
    }
  }

 private:
  // The scan's parameters checked, its quantisers and tables taken, as
  // libjpeg does at the start of each scan.
  bool StartScan() {
    const JpegScanHeader& s = header_;
    // A DC scan must have Se 0, and an AC scan needs Ss ≤ Se < 64 and a single component. A
    // refinement must lower Al by exactly one bit.
    bool bad = s.ss == 0 ? s.se != 0 : s.ss > s.se || s.se >= kJpegCoefficients || s.components != 1;
    if (s.ah != 0 && s.al != s.ah - 1) bad = true;
    if (s.al > kMaxSuccessiveBits) bad = true;
    if (bad) return false;
    int blocks = 0;
    for (int i = 0; i < s.components; ++i) {
      const auto c = static_cast<std::size_t>(s.component[static_cast<std::size_t>(i)]);
      blocks += g_.h[c] * g_.v[c];
      // The DC quantiser (entry 0 of the table) is taken at a component's first scan and kept, so
      // a table redefined later does not change it.
      if (!latched_[c]) {
        const int q = quant_numbers_[c];
        if (q < 0 || q >= kJpegTables || !tables_.quant_defined[static_cast<std::size_t>(q)]) return false;
        planes_[c].quant = static_cast<std::int16_t>(tables_.quant[static_cast<std::size_t>(q)][0]);
        latched_[c] = true;
      }
      // A DC refinement reads raw bits and needs no Huffman table.
      const bool dc_first = s.ss == 0 && s.ah == 0;
      if (s.ss != 0 || dc_first) {
        const int n = s.ss == 0 ? s.dc_table[static_cast<std::size_t>(i)] : s.ac_table[static_cast<std::size_t>(i)];
        if (n < 0 || n >= kJpegTables) return false;
        const auto k = static_cast<std::size_t>(n);
        const bool defined = s.ss == 0 ? tables_.dc_defined[k] : tables_.ac_defined[k];
        // A table left out would be one of libjpeg's standard ones: such
        // files are left to libjpeg, which cannot happen once reading began.
        if (!defined) return false;
        if (s.ss != 0) {
          // Only checked: the AC scans are stepped over.
          if (!ac_check_.Build(tables_.ac[k], false)) return false;
        } else {
          if (!dc_[k].Build(tables_.dc[k], true)) return false;
          huffman_[static_cast<std::size_t>(i)] = &dc_[k];
        }
      }
    }
    // Counted only for interleaved scans; a single-component scan takes one block at a time.
    if (s.components > 1 && blocks > kMaxBlocksInMcu) return false;
    scan_.StartSegment();
    bits_.Reset(scan_.Start());
    restart_interval_ = tables_.restart_interval;
    restarts_left_ = restart_interval_;
    next_restart_ = 0;
    insufficient_ = false;
    predictors_.fill(0);
    return true;
  }

  void Restart() {
    // Decoding resumes after the data ran out only when the expected restart marker is found. The
    // count wraps from 7 to 0, and each restart zeroes the predictors.
    if (scan_.NextSegment(next_restart_)) insufficient_ = false;
    next_restart_ = (next_restart_ + 1) & 7;
    restarts_left_ = restart_interval_;
    predictors_.fill(0);
    bits_.Reset(scan_.Start());
  }

  void Block(std::size_t i, std::int16_t& dc) {
    const int al = header_.al;
    if (header_.ah == 0) {
      if (insufficient_) return;
      // Adds the difference to the predictor, shifts the sum up by al and keeps 16 bits: predictor
      // 5 with al 1 stores 10. When the data has run out, the block keeps its earlier value.
      predictors_[i] += DecodeDc(bits_, *huffman_[i]);
      dc = static_cast<std::int16_t>(static_cast<std::uint16_t>((predictors_[i] << al) & 0xFFFF));
      return;
    }
    // A refinement past the end of the data would only add zero bits.
    if (insufficient_) return;
    bits_.Refill();
    if (bits_.Peek(1)) dc = static_cast<std::int16_t>(dc | (1 << al));
    bits_.Drop(1);
  }

  void ReadDcScan() {
    const JpegScanHeader& s = header_;
    const bool interleaved = s.components > 1;
    const auto first = static_cast<std::size_t>(s.component[0]);
    // Interleaved scans walk MCUs of h × v blocks per component. A single-component scan walks
    // that component's own block grid, which fits the plane because the plane is padded to whole
    // MCUs.
    const std::size_t across = interleaved ? g_.mcus_across : g_.width_in_blocks[first];
    const std::size_t down = interleaved ? g_.mcus_down : g_.height_in_blocks[first];
    for (std::size_t my = 0; my < down; ++my)
      for (std::size_t mx = 0; mx < across; ++mx) {
        // The countdown starts full, so the first restart comes after restart_interval MCUs.
        if (restart_interval_ != 0) {
          if (restarts_left_ == 0) Restart();
          --restarts_left_;
        }
        // When ScanBytes holds too little beyond the reader's unread bits, it moves them up and
        // the reader is re-pointed. This is skipped once the data has run out.
        if (!insufficient_ && !scan_.HasReserve(bits_.Unread())) bits_.MovedTo(scan_.MoveUp(bits_.Unread()));
        for (int i = 0; i < s.components; ++i) {
          const auto c = static_cast<std::size_t>(s.component[static_cast<std::size_t>(i)]);
          DcPlane& plane = planes_[c];
          const auto h = static_cast<std::size_t>(interleaved ? g_.h[c] : 1);
          const auto v = static_cast<std::size_t>(interleaved ? g_.v[c] : 1);
          for (std::size_t by = 0; by < v; ++by)
            for (std::size_t bx = 0; bx < h; ++bx)
              Block(static_cast<std::size_t>(i), plane.dc[(my * v + by) * plane.blocks_across + mx * h + bx]);
        }
        // Once more bits are taken than the segment's data holds, the segment's remaining blocks
        // are left unchanged until a restart marker is found.
        if (!insufficient_ && bits_.Taken(scan_.Start()) > scan_.DataBits()) insufficient_ = true;
      }
  }

  Geometry g_;
  ScanBytes& scan_;
  std::vector<DcPlane>& planes_;
  std::vector<int> bits_of_;  // each component's DC bits still to come; -1 before its first scan
  std::vector<bool> latched_;
  std::vector<int> quant_numbers_;  // by component
  JpegTables tables_;
  JpegScanHeader header_;
  // One DC table per table number; huffman_ points into it per scan slot, and predictors_ are also
  // kept per scan slot.
  std::array<HuffmanTable, kJpegTables> dc_;
  HuffmanTable ac_check_;
  std::array<const HuffmanTable*, kMaxComponentsInScan> huffman_{};
  BitReader bits_;
  unsigned restart_interval_ = 0, restarts_left_ = 0;
  int next_restart_ = 0;
  bool insufficient_ = false;
  std::array<std::uint32_t, kMaxComponentsInScan> predictors_{};
};

}  // namespace

// Planes are padded to whole MCUs: 7 MCUs across with h 2 gives 14 blocks, one more than the 13
// the image needs. The DC values are left empty for ReadDcScans to fill.
std::vector<DcPlane> DcPlanesOf(const jpeg_decompress_struct& cinfo) {
  const Geometry g = GeometryOf(cinfo);
  std::vector<DcPlane> planes(g.h.size());
  for (std::size_t c = 0; c < planes.size(); ++c) {
    planes[c].blocks_across = g.mcus_across * static_cast<std::size_t>(g.h[c]);
    planes[c].blocks_down = g.mcus_down * static_cast<std::size_t>(g.v[c]);
  }
  return planes;
}

bool ReadDcScans(const jpeg_decompress_struct& cinfo, ScanBytes& scan, std::vector<DcPlane>& planes) {
  // Blocks that no scan reaches, or that are reached only after the data ran out, stay 0.
  for (DcPlane& p : planes) p.dc.assign(p.blocks_across * p.blocks_down, 0);
  DcReader reader(cinfo, scan, planes);
  return reader.Read();
}

}  // namespace canvas
