#include "canvas/formats/jpeg_eighth_reader.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>
#include <cstdio>

namespace canvas {
namespace {

constexpr int kCoefficients = 64;
constexpr int kMaxCodeLength = 16;
constexpr int kMaxBlocksInMcu = 10;  // as libjpeg allows
constexpr int kMaxSamplingFactor = 4;
constexpr int kTables = 4;
constexpr int kFirstRestartMarker = 0xD0;
constexpr int kLastRestartMarker = 0xD7;
constexpr int kFirstFrameMarker = 0xC0;
constexpr int kEndOfImageMarker = 0xD9;

// DC codes up to this long take one lookup; the AC lookup steps over whole
// codes with their extra bits, two at a time where both fit.
constexpr int kDcLookupBits = 10;
constexpr int kAcLookupBits = 12;

// A code's step through the block's coefficients: its run of zeros and the
// coefficient itself. Size 0 with any run but 15 ends the block.
constexpr int kEndOfBlock = kCoefficients;
int Step(int symbol) {
  const int run = symbol >> 4, size = symbol & 15;
  if (size != 0) return run + 1;
  return run == 15 ? 16 : kEndOfBlock;
}

// The codes at the start of an AC lookup window, each with its extra bits:
// as many as fit, up to an end of block, packed in 32 bits (0: the first
// code does not fit). All of them are taken at once unless the block could
// end before the last; then the first alone.
struct AcCodes {
  static constexpr std::uint32_t kMaxSteps = 127;
  std::uint32_t first_bits = 0, first_step = 0;  // bits up to kAcLookupBits, steps up to 64
  std::uint32_t all_bits = 0, all_steps = 0;
  std::uint32_t steps_before_last = 0;  // all_steps less the last code's

  std::uint32_t Pack() const {
    return first_bits | first_step << 4 | all_bits << 11 | all_steps << 15 | steps_before_last << 22;
  }
  static int FirstBits(std::uint32_t e) { return static_cast<int>(e & 0xF); }
  static int FirstStep(std::uint32_t e) { return static_cast<int>((e >> 4) & 0x7F); }
  static int AllBits(std::uint32_t e) { return static_cast<int>((e >> 11) & 0xF); }
  static int AllSteps(std::uint32_t e) { return static_cast<int>((e >> 15) & 0x7F); }
  static int StepsBeforeLast(std::uint32_t e) { return static_cast<int>(e >> 22); }
};

struct HuffmanTable {
  int count = 0;
  std::array<std::int32_t, kMaxCodeLength + 2> max_code{};  // by length; -1 where none is that long
  std::array<std::int32_t, kMaxCodeLength + 1> value_offset{};
  std::array<std::uint8_t, 256> values{};
  // DC: code length | symbol << 8; 0 for longer codes.
  std::vector<std::uint16_t> dc_lookup;
  // AC: AcCodes, packed.
  std::vector<std::uint32_t> ac_lookup;
};

// Canonical codes from the counts per length, checked as libjpeg checks them
// (a table libjpeg refuses is left to libjpeg, which then says so).
bool BuildCodes(const JHUFF_TBL& source, bool dc, HuffmanTable& table) {
  int code = 0;
  for (int length = 1; length <= kMaxCodeLength; ++length) {
    const int n = source.bits[length];
    table.value_offset[static_cast<std::size_t>(length)] = table.count - code;
    table.count += n;
    code += n;
    if (table.count > 256 || code >= (1 << length)) return false;
    table.max_code[static_cast<std::size_t>(length)] = n ? code - 1 : -1;
    code <<= 1;
  }
  table.max_code[kMaxCodeLength + 1] = std::numeric_limits<std::int32_t>::max();
  for (int k = 0; k < table.count; ++k) {
    table.values[static_cast<std::size_t>(k)] = source.huffval[k];
    if (dc && source.huffval[k] > 15) return false;
  }
  return true;
}

// The symbol of the code at the top of `window` (`width` bits), decoded the
// long way; false when no code of at most `width` bits is there. A code that
// means nothing reads as symbol 0 after 17 bits, as libjpeg reads it.
bool DecodeCode(const HuffmanTable& table, std::uint64_t window, int width, int& length, int& symbol) {
  std::int32_t code = 0;
  for (int l = 1; l <= kMaxCodeLength + 1; ++l) {
    if (l > width) return false;
    code = (code << 1) | static_cast<std::int32_t>((window >> (width - l)) & 1);
    if (l == kMaxCodeLength + 1) break;
    if (code <= table.max_code[static_cast<std::size_t>(l)]) {
      const std::int32_t index = code + table.value_offset[static_cast<std::size_t>(l)];
      if (index < 0 || index >= table.count) break;
      length = l;
      symbol = table.values[static_cast<std::size_t>(index)];
      return true;
    }
  }
  length = kMaxCodeLength + 1;
  symbol = 0;
  return true;
}

void BuildLookups(bool dc, HuffmanTable& table) {
  if (dc) {
    table.dc_lookup.assign(std::size_t{1} << kDcLookupBits, 0);
    for (std::uint32_t w = 0; w < table.dc_lookup.size(); ++w) {
      int length = 0, symbol = 0;
      if (DecodeCode(table, w, kDcLookupBits, length, symbol) && length <= kMaxCodeLength)
        table.dc_lookup[w] = static_cast<std::uint16_t>(length | symbol << 8);
    }
    return;
  }
  // The first code in each window, with its extra bits, where they fit.
  constexpr std::uint32_t kWindows = 1u << kAcLookupBits;
  std::vector<std::uint8_t> bits(kWindows, 0), steps(kWindows, 0);
  for (std::uint32_t w = 0; w < kWindows; ++w) {
    int length = 0, symbol = 0;
    if (!DecodeCode(table, w, kAcLookupBits, length, symbol) || length > kMaxCodeLength) continue;
    const int used = length + (symbol & 15);
    if (used > kAcLookupBits) continue;
    bits[w] = static_cast<std::uint8_t>(used);
    steps[w] = static_cast<std::uint8_t>(Step(symbol));
  }
  table.ac_lookup.assign(kWindows, 0);
  for (std::uint32_t w = 0; w < kWindows; ++w) {
    if (bits[w] == 0) continue;
    AcCodes codes{bits[w], steps[w], bits[w], steps[w], 0};
    // The rest of the window, its unknown low bits zero: a further code
    // counts only when it and its extra bits lie within the known bits.
    std::uint32_t used = codes.all_bits, last_step = codes.first_step;
    while (last_step != kEndOfBlock) {
      const std::uint32_t rest = (w << used) & (kWindows - 1);
      if (bits[rest] == 0 || bits[rest] > kAcLookupBits - used || codes.all_steps + steps[rest] > AcCodes::kMaxSteps)
        break;
      codes.steps_before_last = codes.all_steps;
      codes.all_bits = used += bits[rest];
      codes.all_steps += steps[rest];
      last_step = steps[rest];
    }
    table.ac_lookup[w] = codes.Pack();
  }
}

// After a DC coefficient is dequantised and divided by 8, libjpeg limits it
// through a table indexed by its low 10 bits: the level, clamped to 0..255
// within -512..511 (and wrapping beyond, which only damaged files reach).
std::uint8_t LimitDcLevel(std::int64_t value) {
  const auto index = static_cast<int>(value & 1023);
  if (index < 128) return static_cast<std::uint8_t>(index + 128);
  if (index < 512) return 255;
  if (index < 896) return 0;
  return static_cast<std::uint8_t>(index - 896);
}

// The scan's bytes with the stuffed zeros taken out, in a window that moves
// through the file one restart interval (segment) at a time: a segment ends
// at the marker that follows it, and past its end the window holds zeros.
class ScanBytes {
 public:
  // Readable bytes guaranteed at a position handed out: enough for the
  // longest MCU (10 blocks of 64 codes of at most 32 bits) and an 8-byte load.
  static constexpr std::size_t kReserve = 4096;

  explicit ScanBytes(JpegEighthReader::Pull pull) : pull_(std::move(pull)) {}

  // Reads the first of the scan's bytes: nothing is taken from the file before.
  void Begin() {
    buffer_.assign(kWindow + kReserve + 8, 0);
    Fill();
  }

  const std::uint8_t* Start() const { return buffer_.data(); }
  // Bits of data in the segment, from Start().
  std::uint64_t DataBits() const { return std::uint64_t{data_end_} * 8; }
  bool HasReserve(const std::uint8_t* at) const {
    return ended_ || data_end_ - static_cast<std::size_t>(at - buffer_.data()) >= kReserve;
  }

  // Moves the bytes from `at` on to the start of the window and reads on;
  // returns where `at` now is. Only when HasReserve(at) is false.
  const std::uint8_t* MoveUp(const std::uint8_t* at) {
    const auto from = static_cast<std::size_t>(at - buffer_.data());
    std::memmove(buffer_.data(), buffer_.data() + from, data_end_ - from);
    data_end_ -= from;
    Fill();
    return buffer_.data();
  }

  // At the end of a restart interval, reads on to the restart marker
  // `expected` (0 to 7) and starts the next segment after it, as libjpeg's
  // jpeg_resync_to_restart does: true when the next interval's data follows.
  bool NextSegment(int expected) {
    for (;;) {
      SkipToMarker();
      const int marker = marker_;
      const auto is_restart = [&](int offset) { return marker == kFirstRestartMarker + ((expected + offset) & 7); };
      if (marker >= kFirstFrameMarker && (marker < kFirstRestartMarker || marker > kLastRestartMarker))
        return false;  // another kind of marker: the scan's data ends here
      if (marker >= kFirstFrameMarker && (is_restart(1) || is_restart(2)))
        return false;  // a later restart: this interval's data is lost, the marker waits for its turn
      const bool skip = marker < kFirstFrameMarker || is_restart(-1) || is_restart(-2);
      StartSegment();
      // The expected restart (or one too far off to tell) starts the next
      // interval; anything else is dropped, and the next marker counts.
      if (!skip) return true;
    }
  }

 private:
  static constexpr std::size_t kWindow = std::size_t{1} << 16;

  void StartSegment() {
    ended_ = false;
    marker_ = 0;
    data_end_ = 0;
    Fill();
  }

  void SkipToMarker() {
    while (!ended_) {
      data_end_ = 0;
      Fill();
    }
  }

  // Reads on until the window is full or the segment has ended.
  void Fill() {
    while (data_end_ < kWindow && !ended_) {
      if (raw_size_ == 0) {
        pull_(raw_, raw_size_);
        if (raw_size_ == 0) {  // a source that gives nothing ends as at the end of the image
          marker_ = kEndOfImageMarker;
          ended_ = true;
          break;
        }
      }
      if (pending_ff_) {
        const std::uint8_t next = *raw_++;
        --raw_size_;
        if (next == 0x00) {
          buffer_[data_end_++] = 0xFF;  // a stuffed zero
          pending_ff_ = false;
        } else if (next != 0xFF) {  // more 0xFF bytes are fill before a marker
          marker_ = next;
          ended_ = true;
          pending_ff_ = false;
        }
        continue;
      }
      const std::size_t n = std::min(raw_size_, kWindow - data_end_);
      const auto* ff = static_cast<const std::uint8_t*>(std::memchr(raw_, 0xFF, n));
      const std::size_t plain = ff ? static_cast<std::size_t>(ff - raw_) : n;
      std::memcpy(buffer_.data() + data_end_, raw_, plain);
      data_end_ += plain;
      raw_ += plain;
      raw_size_ -= plain;
      if (ff) {
        ++raw_;
        --raw_size_;
        pending_ff_ = true;
      }
    }
    if (ended_) std::memset(buffer_.data() + data_end_, 0, buffer_.size() - data_end_);
  }

  JpegEighthReader::Pull pull_;
  const std::uint8_t* raw_ = nullptr;
  std::size_t raw_size_ = 0;
  bool pending_ff_ = false;
  std::vector<std::uint8_t> buffer_;
  std::size_t data_end_ = 0;
  bool ended_ = false;
  int marker_ = 0;
};

// Bits taken from the top of a 64-bit word, refilled a whole number of bytes
// at a time by one unaligned load.
class BitReader {
 public:
  void Reset(const std::uint8_t* at) {
    next_ = at;
    bits_ = 0;
    count_ = 0;
  }
  // At least 56 bits, when the bytes at next_ are readable (ScanBytes' reserve).
  void Refill() {
    std::uint64_t word;
    std::memcpy(&word, next_, sizeof word);
    if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap64(word);
    bits_ |= word >> count_;
    next_ += (63 - count_) >> 3;
    count_ |= 56;
  }
  std::uint32_t Peek(int n) const { return static_cast<std::uint32_t>(bits_ >> (64 - n)); }
  std::uint64_t Top() const { return bits_; }
  void Drop(int n) {
    bits_ <<= n;
    count_ -= n;
  }
  // The first byte not yet taken in whole: the bits of a partly taken byte
  // stay, the rest is read again from there.
  const std::uint8_t* Unread() {
    const int whole = count_ >> 3;
    next_ -= whole;
    count_ -= whole * 8;
    bits_ = count_ ? bits_ >> (64 - count_) << (64 - count_) : 0;
    return next_;
  }
  void MovedTo(const std::uint8_t* at) { next_ = at; }
  // Bits taken from `start` on.
  std::uint64_t Taken(const std::uint8_t* start) const {
    return static_cast<std::uint64_t>(next_ - start) * 8 - static_cast<std::uint64_t>(count_);
  }

 private:
  const std::uint8_t* next_ = nullptr;
  std::uint64_t bits_ = 0;
  int count_ = 0;
};

int Extend(std::uint32_t value, int size) {
  const auto v = static_cast<std::int32_t>(value);
  return v < (1 << (size - 1)) ? v - (1 << size) + 1 : v;
}

// The DC difference of the next block.
std::uint32_t DecodeDc(BitReader& bits, const HuffmanTable& table) {
  bits.Refill();
  int length = 0, size = 0;
  if (const std::uint16_t entry = table.dc_lookup[bits.Peek(kDcLookupBits)]) {
    length = entry & 0xFF;
    size = entry >> 8;
  } else {
    DecodeCode(table, bits.Top() >> (64 - (kMaxCodeLength + 1)), kMaxCodeLength + 1, length, size);
  }
  bits.Drop(length);
  if (size == 0) return 0;
  const std::uint32_t value = bits.Peek(size);
  bits.Drop(size);
  return static_cast<std::uint32_t>(Extend(value, size));
}

// Steps over a block's AC coefficients, as libjpeg does when it needs none.
void SkipAc(BitReader& bits, const HuffmanTable& table) {
  for (int k = 1; k < kCoefficients;) {
    bits.Refill();
    const std::uint32_t entry = table.ac_lookup[bits.Peek(kAcLookupBits)];
    if (entry != 0) [[likely]] {
      if (k + AcCodes::StepsBeforeLast(entry) < kCoefficients) {
        bits.Drop(AcCodes::AllBits(entry));
        k += AcCodes::AllSteps(entry);
      } else {
        bits.Drop(AcCodes::FirstBits(entry));
        k += AcCodes::FirstStep(entry);
      }
      continue;
    }
    int length = 0, symbol = 0;
    DecodeCode(table, bits.Top() >> (64 - (kMaxCodeLength + 1)), kMaxCodeLength + 1, length, symbol);
    bits.Drop(length + (symbol & 15));
    k += Step(symbol);
  }
}

}  // namespace

struct JpegEighthReader::Impl {
  struct Component {
    int h = 1, v = 1;                   // blocks in an MCU, across and down
    int column_step = 1, row_step = 1;  // output pixels per block
    std::int64_t quantizer = 1;         // of the DC coefficient
    const HuffmanTable* dc = nullptr;
    const HuffmanTable* ac = nullptr;
    std::vector<std::uint8_t> levels;  // one MCU row: v rows of blocks_per_row
    std::size_t blocks_per_row = 0;
    std::uint32_t predictor = 0;  // the last DC value; libjpeg keeps it as an int
  };

  explicit Impl(Pull pull) : scan(std::move(pull)) {}

  std::array<HuffmanTable, kTables> dc_tables, ac_tables;
  std::vector<Component> components;           // in the scan's order, which is the decoding order
  std::array<const Component*, 3> by_frame{};  // in the frame's order, which is the colours' order
  bool ycc = false;
  std::int32_t width = 0, height = 0;
  std::size_t mcus_per_row = 0;
  int rows_per_mcu_row = 1;
  unsigned restart_interval = 0, restarts_left = 0;
  int next_restart = 0;
  bool insufficient = false;  // the segment's data ran out: blocks read as zero
  int row_in_mcu_row = 0;
  ScanBytes scan;
  BitReader bits;
  std::array<int, 256> cr_r{}, cb_b{}, cr_g{}, cb_g{};
  std::array<std::vector<std::uint8_t>, 3> widened;  // a row of a component with fewer blocks

  bool Setup(const jpeg_decompress_struct& cinfo);
  void BuildColorTables();
  void DecodeMcuRow();
  void Restart();
  void ReadRow(std::uint8_t* rgb);
};

bool JpegEighthReader::Impl::Setup(const jpeg_decompress_struct& cinfo) {
  if (cinfo.progressive_mode || cinfo.arith_code || cinfo.data_precision != 8 ||
      cinfo.comps_in_scan != cinfo.num_components || cinfo.scale_num * 8 != cinfo.scale_denom)
    return false;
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
  }
  const bool interleaved = cinfo.num_components > 1;
  if (interleaved && blocks_in_mcu > kMaxBlocksInMcu) return false;

  std::array<bool, kTables> dc_built{}, ac_built{};
  components.resize(static_cast<std::size_t>(cinfo.num_components));
  for (int i = 0; i < cinfo.comps_in_scan; ++i) {
    const jpeg_component_info& info = *cinfo.cur_comp_info[i];
    if (info.component_index < 0 || info.component_index >= cinfo.num_components) return false;
    Component& c = components[static_cast<std::size_t>(i)];
    const auto frame_index = static_cast<std::size_t>(info.component_index);
    if (by_frame[frame_index]) return false;
    by_frame[frame_index] = &c;
    // libjpeg stretches each component to the largest by whole steps only.
    if (max_h % info.h_samp_factor != 0 || max_v % info.v_samp_factor != 0) return false;
    c.column_step = max_h / info.h_samp_factor;
    c.row_step = max_v / info.v_samp_factor;
    if (interleaved) {
      c.h = info.h_samp_factor;
      c.v = info.v_samp_factor;
    }
    if (info.quant_tbl_no < 0 || info.quant_tbl_no >= NUM_QUANT_TBLS) return false;
    const JQUANT_TBL* quant = cinfo.quant_tbl_ptrs[info.quant_tbl_no];
    if (!quant) return false;
    c.quantizer = quant->quantval[0];
    if (info.dc_tbl_no < 0 || info.dc_tbl_no >= kTables || info.ac_tbl_no < 0 || info.ac_tbl_no >= kTables)
      return false;
    const JHUFF_TBL* dc = cinfo.dc_huff_tbl_ptrs[info.dc_tbl_no];
    const JHUFF_TBL* ac = cinfo.ac_huff_tbl_ptrs[info.ac_tbl_no];
    if (!dc || !ac) return false;  // libjpeg puts in its standard tables
    HuffmanTable& dc_table = dc_tables[static_cast<std::size_t>(info.dc_tbl_no)];
    HuffmanTable& ac_table = ac_tables[static_cast<std::size_t>(info.ac_tbl_no)];
    if (!dc_built[static_cast<std::size_t>(info.dc_tbl_no)]) {
      if (!BuildCodes(*dc, true, dc_table)) return false;
      BuildLookups(true, dc_table);
      dc_built[static_cast<std::size_t>(info.dc_tbl_no)] = true;
    }
    if (!ac_built[static_cast<std::size_t>(info.ac_tbl_no)]) {
      if (!BuildCodes(*ac, false, ac_table)) return false;
      BuildLookups(false, ac_table);
      ac_built[static_cast<std::size_t>(info.ac_tbl_no)] = true;
    }
    c.dc = &dc_table;
    c.ac = &ac_table;
  }

  const auto image_width = static_cast<std::uint64_t>(cinfo.image_width);
  if (interleaved) {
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
    c.blocks_per_row = mcus_per_row * static_cast<std::size_t>(c.h);
    if (c.blocks_per_row * static_cast<std::size_t>(c.column_step) < static_cast<std::size_t>(width)) return false;
    c.levels.assign(c.blocks_per_row * static_cast<std::size_t>(c.v), 0);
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
  // libjpeg drops what is left of the interval and resets the DC values.
  insufficient = !scan.NextSegment(next_restart);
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
        std::uint8_t* level =
            c.levels.data() + static_cast<std::size_t>(by) * c.blocks_per_row + mcu * static_cast<std::size_t>(c.h);
        for (int bx = 0; bx < c.h; ++bx) {
          // Past the end of the data libjpeg leaves the blocks zero.
          std::int16_t coefficient = 0;
          if (!insufficient) {
            c.predictor += DecodeDc(local, *c.dc);
            SkipAc(local, *c.ac);
            coefficient = static_cast<std::int16_t>(static_cast<std::uint16_t>(c.predictor & 0xFFFF));
          }
          level[bx] = LimitDcLevel((coefficient * c.quantizer + 4) >> 3);
        }
      }
    }
    bits = local;
    if (!insufficient && bits.Taken(scan.Start()) > scan.DataBits()) insufficient = true;
  }
}

void JpegEighthReader::Impl::ReadRow(std::uint8_t* rgb) {
  if (row_in_mcu_row == rows_per_mcu_row) {
    DecodeMcuRow();
    row_in_mcu_row = 0;
  }
  const int y = row_in_mcu_row++;
  const auto w = static_cast<std::size_t>(width);
  // Each component's row at the full width: a block's level repeated over
  // the pixels it covers.
  const auto widen = [&](const Component& c, std::vector<std::uint8_t>& out) -> const std::uint8_t* {
    const std::uint8_t* levels = c.levels.data() + static_cast<std::size_t>(y / c.row_step) * c.blocks_per_row;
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
    return;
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
    return;
  }
  const auto clamp = [](int v) { return static_cast<std::uint8_t>(std::clamp(v, 0, 255)); };
  for (std::size_t x = 0; x < w; ++x, rgb += 3) {
    const int luma = a[x];
    const std::uint8_t cb = b[x], cr = d[x];
    rgb[0] = clamp(luma + cr_r[cr]);
    rgb[1] = clamp(luma + ((cb_g[cb] + cr_g[cr]) >> 16));
    rgb[2] = clamp(luma + cb_b[cb]);
  }
}

std::unique_ptr<JpegEighthReader> JpegEighthReader::Open(const jpeg_decompress_struct& cinfo, Pull pull) {
  auto impl = std::make_unique<Impl>(std::move(pull));
  if (!impl->Setup(cinfo)) return nullptr;
  impl->scan.Begin();
  impl->bits.Reset(impl->scan.Start());
  return std::unique_ptr<JpegEighthReader>(new JpegEighthReader(std::move(impl)));
}

JpegEighthReader::JpegEighthReader(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
JpegEighthReader::~JpegEighthReader() = default;

std::int32_t JpegEighthReader::Width() const { return impl_->width; }
std::int32_t JpegEighthReader::Height() const { return impl_->height; }

void JpegEighthReader::ReadRow(std::uint8_t* rgb) { impl_->ReadRow(rgb); }

}  // namespace canvas
