// The USB port of one printer: opened at construction (with the busy retry),
// closed at destruction; reads and writes with the transport's retries.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "usb_backend.h"
#include "usb_controller.h"

namespace ZdBidi::communications {

namespace usb {

inline constexpr std::chrono::milliseconds kBusyRetryPause{300};
inline constexpr std::chrono::milliseconds kBusyRetryLimit{3000};

// The busy retry on open and the write entry point over one controller.
class USBCommunicator {
 public:
  USBCommunicator(Environment environment, std::optional<std::string> vendor, std::optional<std::string> model,
                  std::optional<std::string> serial);
  explicit USBCommunicator(Environment environment);  // no controller: opening does nothing

  Result OpenUSBDevice();
  void CloseUSBDevice();
  std::optional<std::string> GetIEEE1284DeviceIDString() const;
  // 1 for no data, else the write retry's result.
  Result WriteOpenedDevice(const uint8_t* data, size_t size);
  Result ReadPipeToBuffer(uint8_t* data, size_t size, size_t& count);
  uint32_t MaxPacketSize() const;
  std::optional<std::vector<uint8_t>> ReadOpenedDevice();
  // Drops whatever the printer has queued.
  void ReleaseTrashDataOpenedDevice();
  // Open, one operation, close; an open failure gives 1 or nothing.
  Result WriteDevice(const std::vector<uint8_t>& data);
  std::optional<std::vector<uint8_t>> ReadDevice();
  std::optional<std::vector<uint8_t>> WriteAndReadDevice(const std::vector<uint8_t>& data);

 private:
  Environment env_;
  std::unique_ptr<QLUSBDeviceController> controller_;
};

}  // namespace usb

namespace mac {

// A port lives for one exchange; past this its reads give up.
inline constexpr std::chrono::milliseconds kUsbExchangeLimit{300000};
inline constexpr std::chrono::milliseconds kReadAttemptSpacing{500};
inline constexpr int kReadAttempts = 6;

class UsbPort {
 public:
  // A null text is no filter. Raises UsbPortBusyException when the printer stays held;
  // finding no printer is not an error (the port then has no device).
  UsbPort(const char* vendor, const char* model, const char* serial,
          usb::Environment environment = usb::SystemEnvironment());
  explicit UsbPort(usb::Environment environment = usb::SystemEnvironment());
  ~UsbPort();
  UsbPort(const UsbPort&) = delete;
  UsbPort& operator=(const UsbPort&) = delete;

  // Raises UnsupportedPrinter when there is no device ID.
  std::string GetIEEE1284DeviceID() const;
  bool Write(const uint8_t* data, size_t size);
  // Raises TimeoutException after six quiet attempts or past the exchange limit.
  uint32_t Read(uint8_t* data, size_t size, bool& ok);
  size_t MaxPacketSize() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace mac
}  // namespace ZdBidi::communications
