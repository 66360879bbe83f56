#include "app/accessible_names.h"

#include <vector>

#include "app/app_texts.h"
#include "app/gbk_text.h"
#include "app/window_keys.h"
#include "app/window_layout.h"
#include "card/split_text.h"

namespace app {
namespace {

using texts::kPartBreak;
using texts::kWideColon;

// The character at byte `i`.
std::string_view CharacterAt(std::string_view gbk, std::size_t i) { return gbk.substr(i, GbkCharacterWidth(gbk, i)); }

}  // namespace

std::string NameFromLabel(std::string_view gbk_label) {
  std::string out;
  std::size_t last_start = 0;  // where the last character kept begins
  for (std::size_t i = 0; i < gbk_label.size();) {
    const std::string_view c = CharacterAt(gbk_label, i);
    i += c.size();
    if (c == " ") continue;
    last_start = out.size();
    out += c;
  }
  const std::string_view last = std::string_view(out).substr(last_start);
  if (last == kWideColon || last == ":") out.resize(last_start);
  return out;
}

std::string NameFromCaption(std::string_view gbk_caption) {
  std::string out;
  for (std::size_t i = 0; i < gbk_caption.size();) {
    const std::string_view c = CharacterAt(gbk_caption, i);
    if (c == "(" && i + 1 < gbk_caption.size() && gbk_caption[i + 1] == '&' && i + 2 < gbk_caption.size()) {
      const std::size_t key_end = i + 2 + GbkCharacterWidth(gbk_caption, i + 2);
      if (key_end < gbk_caption.size() && gbk_caption[key_end] == ')') {
        i = key_end + 1;  // "(&S)" says nothing a listener needs
        continue;
      }
    }
    if (c == "&") {
      if (i + 1 < gbk_caption.size() && gbk_caption[i + 1] == '&') {
        out += '&';
        i += 2;
      } else {
        i += 1;  // the mark before the mnemonic letter
      }
      continue;
    }
    out += c;
    i += c.size();
  }
  return out;
}

std::string AccessibleName(Control control) {
  if (control == Control::Generate) return NameFromCaption(*kGenerateButton.text);
  if (control == Control::Save) return NameFromCaption(*kSaveButton.text);
  // kLabels stand in the order of the boxes they name.
  const std::optional<Box> box = BoxOf(control);
  return box ? NameFromLabel(*kLabels[static_cast<std::size_t>(*box)].text) : std::string();
}

std::string CanvasDescription(std::string_view nickname, std::string_view qq_number, std::string_view signature,
                              std::string_view impression) {
  // The name line exactly as the card draws it.
  std::string out(nickname);
  out += '(';
  out += qq_number;
  out += ')';
  if (!signature.empty()) {
    out += kPartBreak;
    out += kSignatureLabel;
    out += signature;
  }
  std::string tags;
  for (const std::string& piece : card::SplitText(impression, card::kTagDelimiter)) {
    if (piece.empty()) continue;  // a delimiter drawn alone is no tag to read out
    if (!tags.empty()) tags += card::kTagDelimiter;
    tags += piece;
  }
  if (!tags.empty()) {
    out += kPartBreak;
    out += kImpressionLabel;
    out += tags;
  }
  return out;
}

}  // namespace app
