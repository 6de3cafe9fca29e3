// Arbitrary bytes from the printer as a device-ID reply and as a string descriptor:
// lengths announced by the device never reach past what arrived.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "usb_descriptors.h"

namespace {

namespace usb = ZdBidi::communications::usb;

// Answers every control request with the fuzz input, cut to the request's length.
class BytesHandle final : public usb::DeviceHandle {
 public:
  explicit BytesHandle(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  usb::Result Control(const usb::ControlSetup&, std::span<uint8_t> data, size_t& got,
                      std::chrono::milliseconds) override {
    got = std::min(bytes_.size(), data.size());
    std::copy_n(bytes_.begin(), got, data.begin());
    return usb::kSuccess;
  }
  usb::Result ClaimInterface(uint8_t) override { return usb::kSuccess; }
  usb::Result ReleaseInterface(uint8_t) override { return usb::kSuccess; }
  usb::Result SetAltSetting(uint8_t, uint8_t) override { return usb::kSuccess; }
  usb::Result BulkWrite(uint8_t, const uint8_t*, size_t, size_t& done, std::chrono::milliseconds) override {
    done = 0;
    return usb::kSuccess;
  }
  usb::Result BulkRead(uint8_t, uint8_t*, size_t, size_t& done, std::chrono::milliseconds) override {
    done = 0;
    return usb::kSuccess;
  }
  usb::Result ClearHalt(uint8_t) override { return usb::kSuccess; }

 private:
  std::span<const uint8_t> bytes_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  const std::string text = usb::DeviceIdText(bytes);
  if (text.size() > usb::kDeviceIdTextEnd - 2 || text.size() + 2 > std::max<size_t>(size, 2)) __builtin_trap();
  usb::SplitDeviceId(text);
  BytesHandle handle(bytes);
  usb::RequestDeviceCMD(handle);
  std::string serial;
  usb::GetStringDescriptor(handle, 3, serial, usb::kStringDescriptorCapacity, 0);
  if (serial.size() >= usb::kStringDescriptorCapacity) __builtin_trap();
  return 0;
}
