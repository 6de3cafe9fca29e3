// The one error type of the communication library, plus the two transport
// exceptions that only the job client turns into codes.
#pragma once

#include <cstdint>
#include <stdexcept>

#include "zdbidi.h"

namespace ZdBidi {

// The values are the public header's, so callers and the library name one code alike.
enum class ErrorCode : int32_t {
  InvalidArgument = ZDBIDI_ERROR_INVALID_ARGUMENT,
  PrinterNotFound = ZDBIDI_ERROR_PRINTER_NOT_FOUND,
  UnsupportedPrinter = ZDBIDI_ERROR_UNSUPPORTED_PRINTER,
  PrinterNotConnected = ZDBIDI_ERROR_PRINTER_NOT_CONNECTED,
  AccessDenied = ZDBIDI_ERROR_ACCESS_DENIED,
  Timeout = ZDBIDI_ERROR_TIMEOUT,
  IncorrectResponse = ZDBIDI_ERROR_INCORRECT_RESPONSE,
  OutOfMemory = ZDBIDI_ERROR_OUT_OF_MEMORY,
  OsError = ZDBIDI_ERROR_OS_ERROR,
  UsbPortBusy = ZDBIDI_ERROR_USB_PORT_BUSY,
  SystemError = ZDBIDI_ERROR_SYSTEM_ERROR,
  CommunicationError = ZDBIDI_ERROR_COMMUNICATION_ERROR,
  Unknown = ZDBIDI_ERROR_UNKNOWN,
};

// Holds a code of the table above or a printer result code passed through.
class Error : public std::runtime_error {
 public:
  explicit Error(ErrorCode code);
  Error(ErrorCode code, const char* message);

  int32_t Code() const { return code_; }
  // Not owned; null for every error raised inside the library.
  const char* Message() const { return message_; }

  static Error InvalidArgument(const char* message = nullptr);
  static Error PrinterNotFound(const char* message = nullptr);
  static Error UnsupportedPrinter(const char* message = nullptr);
  static Error PrinterNotConnected(const char* message = nullptr);
  static Error AccessDenied(const char* message = nullptr);
  static Error Timeout(const char* message = nullptr);
  static Error IncorrectResponse(const char* message = nullptr);
  static Error OutOfMemory(const char* message = nullptr);
  static Error OsError(const char* message = nullptr);
  static Error UsbPortBusy(const char* message = nullptr);
  static Error SystemError(const char* message = nullptr);
  static Error CommunicationError(const char* message = nullptr);
  static Error Unknown(const char* message = nullptr);

  // The printer's 32-bit result, reinterpreted bit for bit as a signed code.
  static Error FromResponseCode(uint32_t result);

 private:
  Error(int32_t code, const char* message, int);
  int32_t code_;
  const char* message_;
};

void VerifyArgument(bool ok);
void VerifyResponse(bool ok);

const char* ErrorCodeToString(ErrorCode code);

namespace communications {

class TimeoutException : public std::runtime_error {
 public:
  TimeoutException();
  explicit TimeoutException(const char* message);
};

class UsbPortBusyException : public std::runtime_error {
 public:
  UsbPortBusyException();
};

inline constexpr const char* kNoDataToRead = "Timeout: no data to read.";
inline constexpr const char* kNotReadyToWrite = "Timeout: not ready to write.";

}  // namespace communications
}  // namespace ZdBidi
