#pragma once
// What a decoder gives: the picture, or the fixed reason there is none
// ("GIF: image data missing"), for the tests and the command line to show.
#include <optional>
#include <utility>

#include "canvas/picture.h"

namespace canvas {

// A decoder's refusal; `reason` is a string literal naming the format and what is wrong.
struct DecodeFailure {
  const char* reason;
};

class DecodeResult {
 public:
  DecodeResult(DecodedPicture picture) : picture_(std::move(picture)) {}  // NOLINT: a picture is a result
  DecodeResult(DecodeFailure failure) : reason_(failure.reason) {}        // NOLINT: so is a failure

  bool has_value() const { return picture_.has_value(); }
  explicit operator bool() const { return has_value(); }
  const DecodedPicture& operator*() const& { return *picture_; }
  DecodedPicture& operator*() & { return *picture_; }
  DecodedPicture&& operator*() && { return std::move(*picture_); }
  const DecodedPicture* operator->() const { return &*picture_; }
  DecodedPicture* operator->() { return &*picture_; }

  // Why there is no picture; empty when there is one.
  const char* Reason() const { return reason_; }

 private:
  std::optional<DecodedPicture> picture_;
  const char* reason_ = "";
};

}  // namespace canvas
