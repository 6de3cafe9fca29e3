// What the printer tells about itself over the default pipe: the IEEE 1284
// device ID of the printer class and the serial-number string descriptor.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "usb_backend.h"

namespace ZdBidi::communications::usb {

inline constexpr size_t kDeviceIdBufferSize = 256;
// The text never reaches past this offset of the reply.
inline constexpr size_t kDeviceIdTextEnd = 255;
inline constexpr size_t kStringDescriptorCapacity = 256;
inline constexpr uint8_t kStringDescriptorType = 3;

// The text of a GET_DEVICE_ID reply (only the bytes received): its big-endian
// length counts the two length bytes; the length is clamped to what arrived.
std::string DeviceIdText(std::span<const uint8_t> reply);
// "KEY:value;" fields. A field without ':' is ignored, a value stops at a
// second ':', a later key wins; nothing is trimmed or case-folded.
std::map<std::string, std::string> SplitDeviceId(const std::string& text);

// Each issues its own GET_DEVICE_ID; empty when the request fails or the key is missing.
std::optional<std::string> RequestDeviceID(DeviceHandle& device);
std::optional<std::map<std::string, std::string>> RequestDevice(DeviceHandle& device);
std::optional<std::string> RequestVendorName(DeviceHandle& device);
std::optional<std::string> RequestDeviceName(DeviceHandle& device);
std::vector<std::string> RequestDeviceCMD(DeviceHandle& device);

// UTF-8 of one UTF-16 unit (no surrogate pairing) into `out`; returns 0 to 3.
size_t SimpleUnicodeToUTF8(uint16_t unit, uint8_t out[3]);

// The string descriptor `index` as UTF-8 in `destination`, which with its
// terminating zero would fit `capacity` bytes.
Result GetStringDescriptor(DeviceHandle& device, uint8_t index, std::string& destination, size_t capacity,
                           uint16_t language);

}  // namespace ZdBidi::communications::usb
