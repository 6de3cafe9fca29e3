// Acting on a printer named by its queue or its network address: operations through the
// communication library (CZdbidiPrinter), configuration requests on the control port
// (CNetworkPrinter, also the status query's connection).
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <span>
#include <array>

#include "unique_fd.h"
#include "zdbidi.h"

namespace vrn7::printapi {

// ZDControlPrinter's key for an operation: "vrn7" read as a big-endian 32-bit value.
constexpr int kOperateKey = 0x76726E37;

constexpr int kOperateUnknown = -2900;
constexpr int kOperateNotOpened = -2901;
constexpr int kOperateFailed = -2902;
constexpr int kOperateFailedCode1 = -2904;

constexpr int kConfigureBadIndex = -2400;
constexpr int kConfigureNoConnection = -2401;
constexpr int kConfigureNotSent = -2402;
constexpr int kConfigureBadReply = -2403;

// Operations of ZDOperatePrinter.
constexpr int kOpStartPrint = 10;
constexpr int kOpPlatenHeight = 101;
constexpr int kOpPlatenUnit = 102;
constexpr int kOpPushButton = 103;

inline constexpr uint16_t kControlPort = 48001;
constexpr size_t kControlHeaderBytes = 8;  // "@@", code, payload length

// Owns a communication-library handle; closes it when destroyed.
class CZdbidiPrinter {
 public:
  CZdbidiPrinter() = default;
  ~CZdbidiPrinter();
  CZdbidiPrinter(const CZdbidiPrinter&) = delete;
  CZdbidiPrinter& operator=(const CZdbidiPrinter&) = delete;

  // By address when `name` is a numeric address that answers an echo, else by queue name.
  // Returns the error code of the open (0 on success).
  int Open(const char* name);
  void Close();
  zdbidi_printer_tag* handle() const { return printer_; }
  zdbidi_error_tag* Error() { return &error_; }

 private:
  zdbidi_printer_tag* printer_ = nullptr;
  zdbidi_error_tag error_{0, nullptr};
};

// Waits of a control-port exchange.
struct ControlTimings {
  std::chrono::milliseconds connect{3000};
  // A reply may take six waits of this long before it counts as missing.
  std::chrono::milliseconds readWait{500};
  int readAttempts = 6;
};

// One TCP connection to a printer's control port; closed when destroyed.
class CNetworkPrinter {
 public:
  static constexpr int kNotAnswering = -3;
  static constexpr int kNoSocket = -4;
  static constexpr int kNoConnection = -5;
  static constexpr int kNothingRead = -1;
  static constexpr int kHeaderDiffers = -12;
  static constexpr int kResultNotZero = -13;

  explicit CNetworkPrinter(ControlTimings timings = {}) : timings_(timings) {}
  ~CNetworkPrinter();
  CNetworkPrinter(const CNetworkPrinter&) = delete;
  CNetworkPrinter& operator=(const CNetworkPrinter&) = delete;

  // `address` is a numeric IPv4 or IPv6 address that must answer an echo first.
  int Open(const char* address, uint16_t port);
  // 0 when every byte went out, -1 otherwise.
  int send(std::span<const uint8_t> bytes);
  // Reads one reply frame: until its header and the payload it announces are in or the buffer is
  // full. 0 with the count in `size`; kNothingRead when no whole frame came within the waits.
  int Read(uint8_t* buffer, size_t& size);
  // Read, then the first bytes must equal `header` and the result word's last byte must be 0.
  int ReadVerify(const uint8_t* header, size_t headerBytes, uint8_t* buffer, size_t& size);
  void Close();

 private:
  UniqueFd fd_;
  ControlTimings timings_;
};

// The 12-byte request of a control code with a 4-byte zero payload, and the header of its reply.
std::array<uint8_t, 12> controlRequest(uint16_t code);
std::array<uint8_t, kControlHeaderBytes> controlReplyHeader(uint16_t requestCode, uint32_t payloadBytes);

int ZDOperatePrinter(const char* name, int operation, int argument);
int ZDConfigurePrinter(const char* name, int index, const ControlTimings& timings = {});

}  // namespace vrn7::printapi
