#pragma once
// A value, or the reason there is none. Every step of the core that can fail
// returns one, so that the reason travels up to the front end that words it
// for its user, instead of a null pointer or an empty string that only says
// "something went wrong".
#include <optional>
#include <string>
#include <utility>

namespace canvas {

// Why a step failed: one sentence in UTF-8 that names the thing and what is
// wrong with it ("GIF: image data missing").
struct Error {
  std::string reason;
};

template <typename T>
class [[nodiscard]] ErrorOr {
 public:
  ErrorOr(T value) : value_(std::move(value)) {}              // NOLINT: a value is a result
  ErrorOr(Error error) : reason_(std::move(error.reason)) {}  // NOLINT: so is a failure

  bool has_value() const { return value_.has_value(); }
  explicit operator bool() const { return has_value(); }
  const T& operator*() const& { return *value_; }
  T& operator*() & { return *value_; }
  T&& operator*() && { return std::move(*value_); }
  const T* operator->() const { return &*value_; }
  T* operator->() { return &*value_; }

  // Why there is no value; empty when there is one.
  const char* Reason() const { return reason_.c_str(); }
  Error TakeError() && { return Error{std::move(reason_)}; }

 private:
  std::optional<T> value_;
  std::string reason_;
};

// A step that gives nothing back but can fail.
template <>
class [[nodiscard]] ErrorOr<void> {
 public:
  ErrorOr() = default;
  ErrorOr(Error error) : failed_(true), reason_(std::move(error.reason)) {}  // NOLINT: a failure is a result

  bool has_value() const { return !failed_; }
  explicit operator bool() const { return has_value(); }
  const char* Reason() const { return reason_.c_str(); }
  Error TakeError() && { return Error{std::move(reason_)}; }

 private:
  bool failed_ = false;
  std::string reason_;
};

}  // namespace canvas
