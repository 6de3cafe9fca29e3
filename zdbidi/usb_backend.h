// The USB access the port layer needs, as a small interface: libusb in
// production, a scripted fake in tests. Results are the 32-bit codes below.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace ZdBidi::communications::usb {

using Result = uint32_t;
inline constexpr Result kSuccess = 0;
inline constexpr Result kGeneralError = 0xE00002BC;
inline constexpr Result kNoDevice = 0xE00002C0;
inline constexpr Result kBadArgument = 0xE00002C2;
inline constexpr Result kExclusiveAccess = 0xE00002C5;  // held by another client: busy
inline constexpr Result kNotPermitted = 0xE00002E2;
inline constexpr Result kUnderrun = 0xE00002E7;
inline constexpr Result kOverrun = 0xE00002E8;
inline constexpr Result kDeviceError = 0xE00002E9;
inline constexpr Result kPipeStalled = 0xE000404F;
inline constexpr Result kTransactionTimeout = 0xE0004051;
inline constexpr Result kNoMatchingDevice = 0xFFFFFFFF;  // our own: -1

inline constexpr uint8_t kPrinterClass = 7;
inline constexpr uint8_t kEndpointIn = 0x80;

enum class TransferType : uint8_t { Control = 0, Isochronous = 1, Bulk = 2, Interrupt = 3 };

struct Endpoint {
  uint8_t address = 0;  // number, plus kEndpointIn for IN
  TransferType type = TransferType::Bulk;
  uint16_t max_packet_size = 0;
  uint8_t interval = 0;
  bool In() const { return (address & kEndpointIn) != 0; }
};

struct AltSetting {
  uint8_t interface_class = 0;
  std::vector<Endpoint> endpoints;
};

struct InterfaceInfo {
  uint8_t number = 0;
  std::vector<AltSetting> alt_settings;  // index = alternate setting
};

struct DeviceInfo {
  uint16_t vendor_id = 0;
  uint16_t product_id = 0;
  uint32_t location_id = 0;
  uint8_t device_class = 0;
  uint8_t serial_index = 0;               // 0: no serial-number string
  std::vector<InterfaceInfo> interfaces;  // of the active configuration
};

struct ControlSetup {
  uint8_t request_type = 0;
  uint8_t request = 0;
  uint16_t value = 0;
  uint16_t index = 0;
};

// An opened device. Closing (destruction) gives back every claimed interface.
class DeviceHandle {
 public:
  virtual ~DeviceHandle() = default;
  // Data stage of `data.size()` bytes in the direction of the request type.
  virtual Result Control(const ControlSetup& setup, std::span<uint8_t> data, size_t& transferred,
                         std::chrono::milliseconds timeout) = 0;
  // Takes the interface from a kernel driver first; kExclusiveAccess when another client holds it.
  virtual Result ClaimInterface(uint8_t number) = 0;
  virtual Result ReleaseInterface(uint8_t number) = 0;
  virtual Result SetAltSetting(uint8_t interface_number, uint8_t alt_setting) = 0;
  // `transferred` is valid whatever the result, time-outs included.
  virtual Result BulkWrite(uint8_t endpoint, const uint8_t* data, size_t length, size_t& transferred,
                           std::chrono::milliseconds timeout) = 0;
  virtual Result BulkRead(uint8_t endpoint, uint8_t* data, size_t length, size_t& transferred,
                          std::chrono::milliseconds timeout) = 0;
  // CLEAR_FEATURE(ENDPOINT_HALT) to the device, then the host side of the pipe.
  virtual Result ClearHalt(uint8_t endpoint) = 0;
};

class Device {
 public:
  virtual ~Device() = default;
  virtual const DeviceInfo& Info() const = 0;
  virtual Result Open(std::unique_ptr<DeviceHandle>& handle) = 0;
};

class Backend {
 public:
  virtual ~Backend() = default;
  // Every attached device; a failure means no enumeration is possible.
  virtual Result Enumerate(std::vector<std::unique_ptr<Device>>& devices) = 0;
};

// Time for the retry loops; tests move it by hand.
class Clock {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;
  virtual ~Clock() = default;
  virtual TimePoint Now() = 0;
  virtual void SleepFor(std::chrono::milliseconds duration) = 0;
};

struct Environment {
  std::shared_ptr<Backend> backend;
  std::shared_ptr<Clock> clock;
};

// libusb and the steady clock, unless a test has set another environment.
Environment SystemEnvironment();
// Tests: what SystemEnvironment() gives from now on (a stand-in backend); none restores libusb.
void SetSystemEnvironment(std::optional<Environment> environment);
std::shared_ptr<Backend> CreateLibusbBackend();

}  // namespace ZdBidi::communications::usb
