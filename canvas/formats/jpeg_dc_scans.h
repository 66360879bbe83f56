#pragma once
// The DC coefficients of a progressive JPEG, read from its DC scans alone: a
// progressive file sends them first, each block's in a few bits, and they are
// all an eighth-size picture needs of its luma. The AC scans between are
// stepped over to their markers; reading stops once every DC coefficient is
// whole. Tables, restart intervals and scan headers are taken as libjpeg
// takes them, and what it refuses on the way is refused.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "canvas/formats/jpeg_scan_bytes.h"

struct jpeg_decompress_struct;

namespace canvas {

// One component's DC coefficients, row by row, in whole MCUs.
struct DcPlane {
  std::size_t blocks_across = 0, blocks_down = 0;
  std::vector<std::int16_t> dc;
  std::int16_t quant = 0;  // its quantiser, as libjpeg takes it at the component's first scan
};

// The size of the planes of `cinfo`'s frame, in blocks; nothing is read.
std::vector<DcPlane> DcPlanesOf(const jpeg_decompress_struct& cinfo);

// From the scan whose header `cinfo` has just read on; `planes` come from
// DcPlanesOf. False when libjpeg would give up on the file on the way.
bool ReadDcScans(const jpeg_decompress_struct& cinfo, ScanBytes& scan, std::vector<DcPlane>& planes);

}  // namespace canvas
