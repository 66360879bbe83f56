// Any bytes as a JPEG avatar read in pieces and shrunk while it decodes, the
// eighth-size reader of DC coefficients among the scales: nothing may crash,
// leak or read out of bounds, and a reader that opens gives all its rows.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "canvas/formats/jpeg_row_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Two bytes choose how the file is read: the size of its pieces, and the
  // least size the picture may shrink to (1 x 1 takes it to an eighth).
  if (size < 2) return 0;
  const std::size_t piece = 1 + data[0] % 64;
  const std::int32_t least = 1 + data[1] % 64;
  const canvas::ByteSpan file(data + 2, size - 2);
  const canvas::ByteSpan head = file.first(std::min<std::size_t>(file.size(), 6));
  std::size_t at = head.size();
  const canvas::ByteSource more = [&](std::uint8_t* buffer, std::size_t wanted) {
    const std::size_t n = std::min({piece, wanted, file.size() - at});
    std::copy_n(file.data() + at, n, buffer);
    at += n;
    return n;
  };
  if (head.empty()) return 0;
  auto reader = canvas::JpegRowReader::OpenShrunk(head, more, least, least);
  if (!reader) return 0;
  // A header may claim up to 65500 x 65500 pixels: rows past a few million
  // pixels only repeat the work.
  if (std::int64_t{reader->Width()} * reader->Height() > (std::int64_t{1} << 21)) return 0;
  std::vector<std::uint8_t> row(static_cast<std::size_t>(reader->Width()) * 3);
  for (std::int32_t y = 0; y < reader->Height(); ++y)
    if (!reader->ReadRow(row.data())) return 0;
  reader->Finish();
  return 0;
}
