#include "app/box_text.h"

#include "app/gbk_text.h"

namespace app {

KeptInsertion FitInsertion(std::string_view inserted, std::size_t kept_bytes, std::size_t byte_limit) {
  // CR and LF never trail a GBK lead byte (trail bytes are 0x40 and above),
  // so the first one found is a line break.
  const std::string_view line = inserted.substr(0, inserted.find_first_of("\r\n"));
  std::size_t room = line.size();
  if (byte_limit > 0) room = kept_bytes < byte_limit ? byte_limit - kept_bytes : 0;
  KeptInsertion kept;
  kept.bytes = WholeCharacterBytes(line, 0, room);
  kept.characters = GbkCharacterCount(line.substr(0, kept.bytes));
  kept.refused = !inserted.empty() && kept.bytes == 0;
  return kept;
}

bool AcceptsTypedCharacter(const BoxRules& box, char32_t c) { return !box.digits_only || c < 32 || QqFilterAccepts(c); }

}  // namespace app
