// A value, or why there is none: the one way an internal function reports a failure with a
// reason. The code is the failing layer's own (a result code of the imaging library or the print
// interface, a run's exit code, an errno value); the message is one line for people. A function
// that gives no value and whose code says everything returns the plain int code instead.
#ifndef VRN7_BASE_RESULT_H
#define VRN7_BASE_RESULT_H

#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace vrn7 {

struct Error {
  int code = 0;
  std::string message;  // one line, no newline; empty when the failure has been told already

  // "<context>: <the system's text of err>", with err as the code.
  static Error fromErrno(int err, const std::string& context) { return {err, context + ": " + std::strerror(err)}; }
};

// value() and the operators on an error, and error() on a value, throw std::bad_variant_access.
template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : v_(std::in_place_index<0>, std::move(value)) {}
  Result(Error error) : v_(std::in_place_index<1>, std::move(error)) {}

  bool ok() const { return v_.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& value() & { return std::get<0>(v_); }
  const T& value() const& { return std::get<0>(v_); }
  T&& value() && { return std::get<0>(std::move(v_)); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

  const Error& error() const { return std::get<1>(v_); }
  // 0 for a value.
  int code() const { return ok() ? 0 : error().code; }
  const std::string& message() const { return error().message; }

 private:
  std::variant<T, Error> v_;
};

// Success or an error, for a step that gives no value.
template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Error error) : error_(std::move(error)) {}

  bool ok() const { return !error_; }
  explicit operator bool() const { return ok(); }

  const Error& error() const {
    if (!error_) throw std::bad_variant_access();
    return *error_;
  }
  int code() const { return ok() ? 0 : error_->code; }
  const std::string& message() const { return error().message; }

 private:
  std::optional<Error> error_;
};

using Status = Result<void>;

}  // namespace vrn7

#endif
