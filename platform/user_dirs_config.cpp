/*
 * Parses the text of a user-dirs.dirs file line by line, picking out KEY="..." assignments with
 * the shell's double-quote escapes undone, and turns the last usable one into a path. A value
 * beginning with $HOME is rebased onto the given home folder, an absolute value is taken as it
 * stands, and anything else is skipped.
 */
#include <cstddef>

#include "platform/user_folders.h"

namespace platform {
namespace {

constexpr std::string_view kHome = "$HOME";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The quoted value of `line` if it is `KEY="..."`; the shell's backslash
// escapes inside double quotes are undone.
std::optional<std::string> QuotedValue(std::string_view line, std::string_view key) {
  std::size_t i = 0;
  while (i < line.size() && IsBlank(line[i])) ++i;
  if (line.substr(i, key.size()) != key) return std::nullopt;
  i += key.size();
  // The = and the opening quote must follow the key at once, so a longer key such as
  // XDG_PICTURES_DIR_OLD never matches XDG_PICTURES_DIR.
  if (i + 1 >= line.size() || line[i] != '=' || line[i + 1] != '"') return std::nullopt;
  i += 2;
  std::string value;
  for (; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '"') {
      // Only blanks or a comment may follow the closing quote.
      for (std::size_t j = i + 1; j < line.size() && line[j] != '#'; ++j)
        if (!IsBlank(line[j])) return std::nullopt;
      return value;
    }
    // A backslash before any other character stays in the value, as the shell keeps it inside
    // double quotes, so "a\b" stays a\b.
    if (c == '\\' && i + 1 < line.size()) {
      const char next = line[i + 1];
      if (next == '"' || next == '\\' || next == '$' || next == '`') {
        value += next;
        ++i;
        continue;
      }
    }
    value += c;
  }
  return std::nullopt;  // no closing quote
}

}  // namespace

std::optional<std::string> UserDirFromConfig(std::string_view config_text, std::string_view key,
                                             std::string_view home) {
  std::optional<std::string> found;
  while (!config_text.empty()) {
    const std::size_t end = config_text.find('\n');
    std::string_view line = config_text.substr(0, end);
    // The last line may lack a newline and is still read.
    config_text = end == std::string_view::npos ? std::string_view() : config_text.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::optional<std::string> value = QuotedValue(line, key);
    if (!value) continue;
    // $HOME counts only as a whole word, so "$HOMEX/a" matches neither form and is skipped.
    if (value->compare(0, kHome.size(), kHome) == 0 &&
        (value->size() == kHome.size() || (*value)[kHome.size()] == '/')) {
      std::string path(home);
      std::string rest = value->substr(kHome.size());
      // "$HOME/" is the home folder itself.
      while (!rest.empty() && rest.back() == '/') rest.pop_back();
      while (!path.empty() && path.back() == '/' && !rest.empty()) path.pop_back();
      found = path + rest;
    } else if (!value->empty() && value->front() == '/') {
      found = *value;
    }
  }
  return found;
}

}  // namespace platform
