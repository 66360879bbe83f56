#pragma once
// The marker segments that follow a scan, read as libjpeg reads them on its
// way to the next scan or the end of the image: tables and restart intervals
// are taken in, what libjpeg refuses is refused.
#include <array>
#include <cstdint>
#include <span>

#include "canvas/formats/jpeg_huffman.h"
#include "canvas/formats/jpeg_scan_bytes.h"

namespace canvas {

inline constexpr int kJpegTables = 4;
inline constexpr int kMaxComponentsInScan = 4;

// What marker segments define for the scans after them.
struct JpegTables {
  std::array<HuffmanCounts, kJpegTables> dc, ac;
  std::array<bool, kJpegTables> dc_defined{}, ac_defined{};
  std::array<std::array<std::uint16_t, kJpegCoefficients>, kJpegTables> quant{};  // in natural order
  std::array<bool, kJpegTables> quant_defined{};
  unsigned restart_interval = 0;
};

struct JpegScanHeader {
  int components = 0;
  std::array<int, kMaxComponentsInScan> component{};  // index in the frame
  std::array<int, kMaxComponentsInScan> dc_table{}, ac_table{};
  int ss = 0, se = 0, ah = 0, al = 0;  // spectral selection and successive approximation
};

enum class MarkerOutcome { kEndOfImage, kScan, kRefused };

// From `marker` (the one that ended the scan) on, up to the next scan's
// header (read into `scan`) or the end of the image. `component_ids` are
// the frame's, in its order.
MarkerOutcome ReadMarkers(ScanBytes& bytes, int marker, std::span<const int> component_ids, JpegTables& tables,
                          JpegScanHeader& scan);

// Zigzag order to natural order, with libjpeg's guard entries: a damaged
// block's run past the last coefficient lands on the last.
extern const std::array<std::uint8_t, kJpegCoefficients + 16> kNaturalOrder;

}  // namespace canvas
