// Finds the printer among the attached USB devices by model name and serial
// number, owns its interface 0 and bulk pipes, and moves bytes over them.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "usb_backend.h"

namespace ZdBidi::communications::usb {

// Root hubs of the host controllers: the computer's own devices.
inline constexpr uint16_t kHostVendorId = 0x1D6B;

inline constexpr std::chrono::milliseconds kBulkWriteTimeout{10000};
inline constexpr std::chrono::milliseconds kBulkReadTimeout{250};
inline constexpr std::chrono::milliseconds kWriteRetryLimit{3000};
// A write that reports success but takes nothing is tried again after this pause, at most
// this many times, so that a device that never takes a byte cannot hold the caller.
inline constexpr std::chrono::milliseconds kEmptyWritePause{300};
inline constexpr int kEmptyWriteRetries = static_cast<int>(kWriteRetryLimit / kEmptyWritePause) + 1;
inline constexpr std::chrono::milliseconds kCollectPause{100};
inline constexpr size_t kCollectChunk = 512;

class QLUSBDeviceController {
 public:
  // A filter that is not given matches every device; an empty text is a filter.
  QLUSBDeviceController(Environment environment, std::optional<std::string> vendor, std::optional<std::string> model,
                        std::optional<std::string> serial);
  ~QLUSBDeviceController();
  QLUSBDeviceController(const QLUSBDeviceController&) = delete;
  QLUSBDeviceController& operator=(const QLUSBDeviceController&) = delete;

  // 0 with the interface open; kExclusiveAccess when the printer is held; kNoMatchingDevice.
  Result OpenUSBDevice();
  void CloseUSBDevice();

  // One bulk write of the whole buffer; without an open interface nothing is sent.
  Result WritePipeWithBuffer(const uint8_t* data, size_t size, size_t& transferred);
  // Repeats the write of what is still unsent until done, a hard error, a cancel or 3 s.
  Result WritePipeWithRetry(const uint8_t* data, size_t size);
  // One bulk read; without an open interface 0 bytes and success.
  Result ReadPipeToBuffer(uint8_t* data, size_t size, size_t& count);
  // Collects reads until a quiet read after data or a time-out; empty for nothing.
  std::optional<std::vector<uint8_t>> ReadPipeToBuffer(std::chrono::seconds no_data, std::chrono::seconds completion);

  void CancelPipe() { cancel_ = true; }
  void ClearCancelPipe() { cancel_ = false; }
  bool DidCanceled() const { return cancel_; }

  const std::optional<std::string>& IEEE1284DeviceID() const { return device_id_; }
  // The bulk-in pipe's packet size (reads are sized by it), 0 without one.
  uint32_t MaxPacketSize() const { return bulk_in_ ? bulk_in_->max_packet_size : 0; }
  bool DeviceIsValid() const { return valid_; }
  const std::optional<std::string>& VendorName() const { return vendor_name_; }
  const std::optional<std::string>& DeviceName() const { return device_name_; }
  const std::optional<std::string>& SerialNumber() const { return serial_number_; }
  std::optional<uint16_t> VendorID() const { return vendor_id_; }
  std::optional<uint16_t> ProductID() const { return product_id_; }

 private:
  Result DealWithDevice(std::unique_ptr<Device> device);
  Result DealWithInterface(const InterfaceInfo& interface_info);
  void DealWithPipes(const AltSetting& setting);
  Result ClearEndpointStall(const std::optional<Endpoint>& pipe);
  void ClearEndpoints();
  void ClosePipes();
  void Forget();
  Result Abandon(Result result);

  Environment env_;
  std::optional<Endpoint> bulk_out_;
  std::optional<Endpoint> bulk_in_;
  std::optional<Endpoint> int_in_;
  uint8_t num_pipes_ = 0;
  uint32_t max_bulk_packet_size_ = 0;
  uint32_t max_int_packet_size_ = 0;
  bool valid_ = false;
  std::optional<uint32_t> location_id_;
  std::optional<uint16_t> vendor_id_;
  std::optional<uint16_t> product_id_;
  std::optional<std::string> model_filter_;
  std::optional<std::string> serial_filter_;
  std::optional<std::string> device_name_;
  std::optional<std::string> serial_number_;
  std::optional<std::string> vendor_name_;
  std::optional<std::string> device_id_;
  std::unique_ptr<Device> device_;  // the matched device, held while open
  std::unique_ptr<DeviceHandle> handle_;
  std::optional<uint8_t> inf_;  // the claimed interface: open exactly when set
  uint8_t alt_setting_ = 0;     // the setting whose pipes were chosen
  bool cancel_ = false;
};

}  // namespace ZdBidi::communications::usb
