#pragma once
// The sample avatars, read once at start. A request names a sample by its
// name in this list and is answered from memory: no request ever becomes a
// path, so no file outside the folder (or any file at all) is read for it.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace server {

struct Sample {
  std::string name;  // the file's name, UTF-8
  std::string content_type;
  std::vector<std::uint8_t> bytes;
};

class SampleShelf {
 public:
  // Every regular file of the folder whose name is UTF-8 without control
  // characters and whose bytes are a picture of a known kind, by name;
  // larger files than `max_bytes` are left out. On failure the reason.
  static std::optional<std::string> Load(const std::filesystem::path& folder, std::size_t max_bytes, SampleShelf& out);

  void Add(Sample sample);
  const Sample* Find(std::string_view name) const;
  const std::vector<Sample>& All() const { return samples_; }

 private:
  std::vector<Sample> samples_;  // sorted by name
};

// "image/jpeg" ... for the picture's kind; "" for none known.
std::string PictureContentType(const std::vector<std::uint8_t>& bytes);

}  // namespace server
