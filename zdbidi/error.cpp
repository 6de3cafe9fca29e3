// Error codes of the communication library.
#include "error.h"

namespace ZdBidi {

namespace {
constexpr const char* kWhat = "ZdBidi error";
}

Error::Error(ErrorCode code) : Error(static_cast<int32_t>(code), nullptr, 0) {}
Error::Error(ErrorCode code, const char* message) : Error(static_cast<int32_t>(code), message, 0) {}
Error::Error(int32_t code, const char* message, int) : std::runtime_error(kWhat), code_(code), message_(message) {}

Error Error::InvalidArgument(const char* m) { return Error(ErrorCode::InvalidArgument, m); }
Error Error::PrinterNotFound(const char* m) { return Error(ErrorCode::PrinterNotFound, m); }
Error Error::UnsupportedPrinter(const char* m) { return Error(ErrorCode::UnsupportedPrinter, m); }
Error Error::PrinterNotConnected(const char* m) { return Error(ErrorCode::PrinterNotConnected, m); }
Error Error::AccessDenied(const char* m) { return Error(ErrorCode::AccessDenied, m); }
Error Error::Timeout(const char* m) { return Error(ErrorCode::Timeout, m); }
Error Error::IncorrectResponse(const char* m) { return Error(ErrorCode::IncorrectResponse, m); }
Error Error::OutOfMemory(const char* m) { return Error(ErrorCode::OutOfMemory, m); }
Error Error::OsError(const char* m) { return Error(ErrorCode::OsError, m); }
Error Error::UsbPortBusy(const char* m) { return Error(ErrorCode::UsbPortBusy, m); }
Error Error::SystemError(const char* m) { return Error(ErrorCode::SystemError, m); }
Error Error::CommunicationError(const char* m) { return Error(ErrorCode::CommunicationError, m); }
Error Error::Unknown(const char* m) { return Error(ErrorCode::Unknown, m); }

Error Error::FromResponseCode(uint32_t result) { return Error(static_cast<int32_t>(result), nullptr, 0); }

void VerifyArgument(bool ok) {
  if (!ok) throw Error::InvalidArgument(nullptr);
}

void VerifyResponse(bool ok) {
  if (!ok) throw Error::IncorrectResponse(nullptr);
}

const char* ErrorCodeToString(ErrorCode) { return kWhat; }

namespace communications {
TimeoutException::TimeoutException() : std::runtime_error("Timeout") {}
TimeoutException::TimeoutException(const char* message) : std::runtime_error(message) {}
UsbPortBusyException::UsbPortBusyException() : std::runtime_error("USB port busy") {}
}  // namespace communications

}  // namespace ZdBidi
