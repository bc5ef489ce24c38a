// What an operation that can fail gives back: success, or failure with the reason the user
// is shown ("cannot read ZRK.MSG: Permission denied"). Tested as a bool; the reason travels
// with the result, so no later call can overwrite it.
#pragma once

#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

class [[nodiscard]] TResult {
 public:
  TResult() = default;  // success
  static TResult Ok() { return {}; }
  static TResult Fail(std::string Reason) { return TResult(std::move(Reason)); }
  // "<What>: <strerror(Err)>"
  static TResult Errno(std::string_view What, int Err) {
    return Fail(std::string(What) + ": " + std::strerror(Err));
  }

  explicit operator bool() const { return !Failed; }
  // Empty on success.
  const std::string& Reason() const { return Why; }

 private:
  explicit TResult(std::string Reason) : Failed(true), Why(std::move(Reason)) {}
  bool Failed = false;
  std::string Why;
};

// The reason given when a TResultOf is built from a TResult that succeeded: a success has
// no value to hold, so it stands as a failure, and the failure must say something.
inline constexpr char NoValueReason[] = "internal error: a step succeeded but gave no result";

// A value, or the reason there is none. Built from the value, or from a failed TResult; one
// built from a successful TResult (or from a failure without a reason) holds no value and
// fails with NoValueReason: a TResultOf never fails without saying why.
template <class T>
class [[nodiscard]] TResultOf {
 public:
  TResultOf(T Value) : Held(std::move(Value)) {}  // NOLINT: implicit, as a return value
  TResultOf(TResult Failure)  // NOLINT: a failure only
      : Why(Failure || Failure.Reason().empty() ? std::string(NoValueReason) : Failure.Reason()) {}

  explicit operator bool() const { return Held.has_value(); }
  const T& operator*() const { return *Held; }
  T& operator*() { return *Held; }
  const T* operator->() const { return &*Held; }
  const std::string& Reason() const { return Why; }
  T ValueOr(T Fallback) const { return Held ? *Held : std::move(Fallback); }
  // Success or the same failure, without the value.
  TResult Status() const { return Held ? TResult::Ok() : TResult::Fail(Why); }

 private:
  std::optional<T> Held;
  std::string Why;
};
