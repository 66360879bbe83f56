/*
 * Reads the marker segments between JPEG scans byte by byte from a ScanBytes stream. ReadMarkers
 * starts at the marker that ended the last scan and hands each marker to its reader, which stores
 * Huffman counts, quantisers and the restart interval in JpegTables. It then uses NextMarker to
 * reach the following marker. It stops at the end of the image or at a start of scan, whose header
 * goes into JpegScanHeader, and refuses any segment whose length or fields fail a check.
 */
#include "canvas/formats/jpeg_markers.h"

namespace canvas {

const std::array<std::uint8_t, kJpegCoefficients + 16> kNaturalOrder = {
    0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13,
    6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51, 58, 59, 52, 45, 38, 31,
    39, 46, 53, 60, 61, 54, 47, 55, 62, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63};

namespace {

constexpr int kStartOfScan = 0xDA;
constexpr int kDefineHuffman = 0xC4;
constexpr int kDefineArithmetic = 0xCC;
constexpr int kDefineQuant = 0xDB;
constexpr int kDefineRestart = 0xDD;
constexpr int kNumberOfLines = 0xDC;
constexpr int kTemporary = 0x01;
constexpr int kFirstApp = 0xE0, kLastApp = 0xEF;
constexpr int kComment = 0xFE;
constexpr int kArithmeticTables = 16;

class Segment {
 public:
  explicit Segment(ScanBytes& bytes) : bytes_(bytes) {}
  int Byte() { return bytes_.NextByte(); }
  // The high byte is read into its own variable first, because the two operands of | are
  // unsequenced; bytes 0x01 0x02 give 258.
  long Word() {
    const int high = Byte();
    return long{high} << 8 | Byte();
  }
  void Skip(long n) {
    // Past the end of the file only end-of-image markers follow, so a
    // long skip there ends on one as libjpeg's does.
    for (; n > 0; --n) Byte();
  }

 private:
  ScanBytes& bytes_;
};

// The next marker, over any bytes and stuffed zeros before it.
int NextMarker(Segment& s) {
  // Finds a 0xFF, then passes any fill 0xFF bytes; a zero after them is a stuffed byte, so the
  // search goes on. For example, FF 00 FF FF D9 yields 0xD9.
  for (;;) {
    int c = s.Byte();
    while (c != 0xFF) c = s.Byte();
    do c = s.Byte();
    while (c == 0xFF);
    if (c != 0) return c;
  }
}

bool ReadHuffmanTables(Segment& s, JpegTables& tables) {
  // The segment length counts its own two bytes.
  long length = s.Word() - 2;
  // Each table needs at least 17 bytes (index and 16 counts); any remainder short of that must be
  // exactly zero.
  while (length > 16) {
    const int index = s.Byte();
    HuffmanCounts counts;
    long count = 0;
    for (int l = 1; l <= kMaxHuffmanCodeLength; ++l) {
      counts.counts[static_cast<std::size_t>(l)] = static_cast<std::uint8_t>(s.Byte());
      count += counts.counts[static_cast<std::size_t>(l)];
    }
    length -= 1 + kMaxHuffmanCodeLength;
    // More than 256 symbols would overflow the symbol array; more than are left would run past the
    // segment.
    if (count > 256 || count > length) return false;
    for (long k = 0; k < count; ++k) counts.symbols[static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(s.Byte());
    length -= count;
    // Bit 4 selects AC, and the rest is the table number, so 0x11 is AC table 1 and 0x21 gives 33,
    // which is refused.
    const int number = index & ~0x10;
    if (number >= kJpegTables) return false;
    const auto n = static_cast<std::size_t>(number);
    if (index & 0x10) {
      tables.ac[n] = counts;
      tables.ac_defined[n] = true;
    } else {
      tables.dc[n] = counts;
      tables.dc_defined[n] = true;
    }
  }
  return length == 0;
}

bool ReadQuantTables(Segment& s, JpegTables& tables) {
  long length = s.Word() - 2;
  while (length > 0) {
    const int header = s.Byte();
    const int precision = header >> 4, number = header & 15;
    if (number >= kJpegTables) return false;
    auto& table = tables.quant[static_cast<std::size_t>(number)];
    for (int k = 0; k < kJpegCoefficients; ++k)
      table[kNaturalOrder[static_cast<std::size_t>(k)]] = static_cast<std::uint16_t>(precision ? s.Word() : s.Byte());
    tables.quant_defined[static_cast<std::size_t>(number)] = true;
    // Each table takes 65 bytes, or 129 at 16-bit precision; a length field of 67 holds exactly
    // one 8-bit table.
    length -= kJpegCoefficients + 1;
    if (precision) length -= kJpegCoefficients;
  }
  return length == 0;
}

bool ReadArithmeticTables(Segment& s) {
  long length = s.Word() - 2;
  while (length > 0) {
    const int index = s.Byte();
    const int value = s.Byte();
    length -= 2;
    if (index >= 2 * kArithmeticTables) return false;
    // Indices below 16 hold a DC lower/upper pair, and the lower bound may not exceed the upper;
    // the values are checked, not kept.
    if (index < kArithmeticTables && (value & 15) > (value >> 4)) return false;
  }
  return length == 0;
}

bool ReadScanHeader(Segment& s, std::span<const int> component_ids, JpegScanHeader& scan) {
  const long length = s.Word();
  const int n = s.Byte();
  // Two length bytes, the count, two bytes per component and three for Ss, Se, Ah/Al: three
  // components need 12.
  if (length != n * 2 + 6 || n < 1 || n > kMaxComponentsInScan) return false;
  scan.components = n;
  for (int i = 0; i < n; ++i) {
    const int id = s.Byte();
    const int tables = s.Byte();
    int found = -1;
    for (std::size_t c = 0; c < component_ids.size() && c < kMaxComponentsInScan; ++c)
      if (component_ids[c] == id) {
        found = static_cast<int>(c);
        break;
      }
    if (found < 0) return false;
    // The same frame component named twice in one scan is refused.
    for (int j = 0; j < i; ++j)
      if (scan.component[static_cast<std::size_t>(j)] == found) return false;
    scan.component[static_cast<std::size_t>(i)] = found;
    scan.dc_table[static_cast<std::size_t>(i)] = tables >> 4;
    scan.ac_table[static_cast<std::size_t>(i)] = tables & 15;
  }
  scan.ss = s.Byte();
  scan.se = s.Byte();
  const int a = s.Byte();
  scan.ah = a >> 4;
  scan.al = a & 15;
  return true;
}

}  // namespace

MarkerOutcome ReadMarkers(ScanBytes& bytes, int marker, std::span<const int> component_ids, JpegTables& tables,
                          JpegScanHeader& scan) {
  Segment s(bytes);
  for (;; marker = NextMarker(s)) {
    switch (marker) {
      case kEndOfImageMarker: return MarkerOutcome::kEndOfImage;
      case kStartOfScan: return ReadScanHeader(s, component_ids, scan) ? MarkerOutcome::kScan : MarkerOutcome::kRefused;
      case kDefineHuffman:
        if (!ReadHuffmanTables(s, tables)) return MarkerOutcome::kRefused;
        break;
      case kDefineQuant:
        if (!ReadQuantTables(s, tables)) return MarkerOutcome::kRefused;
        break;
      case kDefineArithmetic:
        if (!ReadArithmeticTables(s)) return MarkerOutcome::kRefused;
        break;
      case kDefineRestart:
        // The restart segment holds only its length and a 16-bit interval.
        if (s.Word() != 4) return MarkerOutcome::kRefused;
        tables.restart_interval = static_cast<unsigned>(s.Word());
        break;
      case kNumberOfLines:
      case kComment: s.Skip(s.Word() - 2); break;
      // This marker carries no length or data.
      case kTemporary: break;
      default:
        // Stray restart markers between scans carry no data and are passed over.
        if (marker >= kFirstRestartMarker && marker <= kLastRestartMarker) break;
        if (marker >= kFirstApp && marker <= kLastApp) {
          s.Skip(s.Word() - 2);
          break;
        }
        // A second start of image or frame, and markers libjpeg does not know.
        return MarkerOutcome::kRefused;
    }
  }
}

}  // namespace canvas
