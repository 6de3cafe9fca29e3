// What the exported zdbidi_ and zdbidictrl_ functions share: the handle, the error record and
// the one call pattern that turns every exception into a code.
#pragma once

#include <cstdint>
#include <ctime>
#include <memory>
#include <new>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "bidi.h"
#include "commands/shared_types.h"
#include "error.h"
#include "network_control.h"
#include "printer.h"
#include "zdbidi.h"

// The handle owns one printer, set when it is made and never changed.
struct zdbidi_printer_tag {
  explicit zdbidi_printer_tag(std::unique_ptr<ZdBidi::Printer>&& printer) : printer_(std::move(printer)) {}

  ZdBidi::Bidi bidi() const { return ZdBidi::Bidi(*printer_); }
  ZdBidi::NetworkControl network_control() const { return ZdBidi::NetworkControl(*printer_); }
  const ZdBidi::Printer& printer() const { return *printer_; }

 private:
  std::unique_ptr<ZdBidi::Printer> printer_;
};

namespace ZdBidi::exports {

inline constexpr const char* kWhatPrinter = "printer";
inline constexpr const char* kWhatPrinterName = "printer_name";
inline constexpr const char* kWhatUnknownInterface = "Unknown interface";
inline constexpr const char* kWhatNotImplemented = "not implemented";
inline constexpr const char* kWhatUnexpected = "Unexpected exception was thrown";

inline void Store(zdbidi_error_tag* error, int32_t code, const char* what) {
  if (error != nullptr) {
    error->code = code;
    error->what = what;
  }
}

// Caught in this order; nothing leaves an exported function.
inline void StoreCurrentException(zdbidi_error_tag* error) {
  try {
    throw;
  } catch (const std::bad_alloc&) {
    Store(error, static_cast<int32_t>(ErrorCode::OutOfMemory), nullptr);
  } catch (const Error& e) {
    Store(error, e.Code(), e.Message());
  } catch (const std::system_error&) {
    Store(error, static_cast<int32_t>(ErrorCode::SystemError), nullptr);
  } catch (...) {
    Store(error, static_cast<int32_t>(ErrorCode::Unknown), kWhatUnexpected);
  }
}

// Null handle: 1000 "printer" without clearing first. Otherwise the record is cleared, `f` runs
// on the handle, and any exception becomes the record's code and `failure` the result.
template <typename R, typename F>
R Call(zdbidi_printer_tag* printer, zdbidi_error_tag* error, R failure, F&& f) noexcept {
  if (printer == nullptr) {
    Store(error, static_cast<int32_t>(ErrorCode::InvalidArgument), kWhatPrinter);
    return failure;
  }
  Store(error, 0, nullptr);
  try {
    return f(*printer);
  } catch (...) {
    StoreCurrentException(error);
    return failure;
  }
}

// Null text, record, array and callback arguments are refused before any I/O.
template <typename T>
const T* Require(const T* p) {
  VerifyArgument(p != nullptr);
  return p;
}

// Caller-owned copies; the caller frees them with the zdbidi_free_ functions.
char* CopyText(const std::string& text);
zdbidi_bytes_tag CopyBytes(const std::vector<uint8_t>& bytes);

// Integer arguments whose wire field is narrower are refused past its edges, never cut to it.
inline int InRange(int v, int low, int high) {
  VerifyArgument(v >= low && v <= high);
  return v;
}
inline commands::Resolution ResolutionOf(int v) { return commands::Resolution{static_cast<uint8_t>(InRange(v, 0, 1))}; }
inline commands::PrintHead HeadOf(int v) { return commands::PrintHead{static_cast<uint8_t>(InRange(v, 0, 2))}; }
inline commands::PrintHeadIndex IndexOf(int v) {
  return commands::PrintHeadIndex{static_cast<uint8_t>(InRange(v, 0, 1))};
}
inline int8_t Signed8(int v) { return static_cast<int8_t>(InRange(v, INT8_MIN, INT8_MAX)); }
// Button, platen and timing codes travel as one byte.
inline int32_t ByteCode(int32_t v) { return InRange(v, 0, UINT8_MAX); }

// Seconds since 1970 as a time point; a value the time point cannot hold is InvalidArgument.
commands::TimePoint TimePointOf(time_t seconds);

commands::LogCallback CallableOf(zdbidi_log_callback_t callback, void* user);

template <typename F>
char* BidiText(zdbidi_printer_tag* printer, zdbidi_error_tag* error, F&& f) noexcept {
  return Call(printer, error, static_cast<char*>(nullptr),
              [&](const zdbidi_printer_tag& h) { return CopyText(f(h.bidi())); });
}

template <typename F>
void BidiVoid(zdbidi_printer_tag* printer, zdbidi_error_tag* error, F&& f) noexcept {
  Call(printer, error, 0, [&](const zdbidi_printer_tag& h) { return f(h.bidi()), 0; });
}

template <typename F>
zdbidi_bytes_tag BidiBytes(zdbidi_printer_tag* printer, zdbidi_error_tag* error, F&& f) noexcept {
  return Call(printer, error, zdbidi_bytes_tag{0, nullptr},
              [&](const zdbidi_printer_tag& h) { return CopyBytes(f(h.bidi())); });
}

template <typename F>
char* ControlText(zdbidi_printer_tag* printer, zdbidi_error_tag* error, F&& f) noexcept {
  return Call(printer, error, static_cast<char*>(nullptr),
              [&](const zdbidi_printer_tag& h) { return CopyText(f(h.network_control())); });
}

template <typename F>
zdbidi_bytes_tag ControlBytes(zdbidi_printer_tag* printer, zdbidi_error_tag* error, F&& f) noexcept {
  return Call(printer, error, zdbidi_bytes_tag{0, nullptr},
              [&](const zdbidi_printer_tag& h) { return CopyBytes(f(h.network_control())); });
}

}  // namespace ZdBidi::exports
