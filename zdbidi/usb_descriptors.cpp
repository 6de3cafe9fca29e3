// Device-ID and string-descriptor requests and their parsing.
#include "usb_descriptors.h"

#include <algorithm>
#include <array>

#include "byte_order.h"

namespace ZdBidi::communications::usb {

namespace {

constexpr ControlSetup kGetDeviceId{0xA1, 0x00, 0, 0};
constexpr uint8_t kGetDescriptorRequestType = 0x80;
constexpr uint8_t kGetDescriptor = 0x06;
constexpr uint16_t kStringDescriptorValue = uint16_t{kStringDescriptorType} << 8;
constexpr std::chrono::milliseconds kControlTimeout{5000};
constexpr size_t kStringProbe = 2;
constexpr size_t kStringMax = 256;

Result GetDescriptor(DeviceHandle& device, uint8_t index, uint16_t language, std::span<uint8_t> into, size_t& got) {
  got = 0;
  const ControlSetup setup{kGetDescriptorRequestType, kGetDescriptor, uint16_t(kStringDescriptorValue | index),
                           language};
  return device.Control(setup, into, got, kControlTimeout);
}

}  // namespace

std::string DeviceIdText(std::span<const uint8_t> reply) {
  if (reply.size() < 2) return {};
  const size_t length = vrn7::getBe16(reply, 0);
  const size_t end = std::min({length, kDeviceIdTextEnd, reply.size()});
  if (end <= 2) return {};
  return std::string(reply.begin() + 2, reply.begin() + static_cast<std::ptrdiff_t>(end));
}

std::map<std::string, std::string> SplitDeviceId(const std::string& text) {
  std::map<std::string, std::string> out;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(';', start);
    if (end == std::string::npos) end = text.size();
    const std::string field = text.substr(start, end - start);
    const size_t colon = field.find(':');
    if (colon != std::string::npos) {
      const size_t second = field.find(':', colon + 1);
      const size_t value_end = second == std::string::npos ? field.size() : second;
      out[field.substr(0, colon)] = field.substr(colon + 1, value_end - colon - 1);
    }
    start = end + 1;
  }
  return out;
}

std::optional<std::string> RequestDeviceID(DeviceHandle& device) {
  std::array<uint8_t, kDeviceIdBufferSize> buffer{};
  size_t got = 0;
  if (device.Control(kGetDeviceId, buffer, got, kControlTimeout) != kSuccess) return std::nullopt;
  return DeviceIdText(std::span<const uint8_t>(buffer.data(), std::min(got, buffer.size())));
}

std::optional<std::map<std::string, std::string>> RequestDevice(DeviceHandle& device) {
  const auto text = RequestDeviceID(device);
  if (!text) return std::nullopt;
  return SplitDeviceId(*text);
}

namespace {

std::optional<std::string> RequestKey(DeviceHandle& device, const char* key) {
  const auto fields = RequestDevice(device);
  if (!fields) return std::nullopt;
  const auto it = fields->find(key);
  if (it == fields->end()) return std::nullopt;
  return it->second;
}

}  // namespace

std::optional<std::string> RequestVendorName(DeviceHandle& device) { return RequestKey(device, "MFG"); }
std::optional<std::string> RequestDeviceName(DeviceHandle& device) { return RequestKey(device, "MDL"); }

std::vector<std::string> RequestDeviceCMD(DeviceHandle& device) {
  std::vector<std::string> out;
  const auto list = RequestKey(device, "CMD");
  if (!list) return out;
  size_t start = 0;
  for (;;) {
    const size_t comma = list->find(',', start);
    out.push_back(list->substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return out;
}

size_t SimpleUnicodeToUTF8(uint16_t unit, uint8_t out[3]) {
  if (unit == 0) return 0;
  if (unit < 0x80) {
    out[0] = uint8_t(unit);
    return 1;
  }
  if (unit < 0x800) {
    out[0] = uint8_t(0xC0 | (unit >> 6));
    out[1] = uint8_t(0x80 | (unit & 0x3F));
    return 2;
  }
  out[0] = uint8_t(0xE0 | (unit >> 12));
  out[1] = uint8_t(0x80 | ((unit >> 6) & 0x3F));
  out[2] = uint8_t(0x80 | (unit & 0x3F));
  return 3;
}

Result GetStringDescriptor(DeviceHandle& device, uint8_t index, std::string& destination, size_t capacity,
                           uint16_t language) {
  constexpr size_t kMinCapacity = 6;
  if (capacity < kMinCapacity) return kBadArgument;
  destination.clear();
  std::array<uint8_t, kStringMax> buffer{};
  size_t got = 0;
  Result r = GetDescriptor(device, index, language, std::span<uint8_t>(buffer.data(), kStringProbe), got);
  if (r != kSuccess && r != kOverrun) {
    r = GetDescriptor(device, index, language, buffer, got);
    if (r != kSuccess && r != kUnderrun) return r;
  }
  // Bytes that did not arrive stay zero, so a short probe reads as length 0.
  const size_t announced = buffer[0];
  if (announced == 0) return kSuccess;
  if (buffer[1] != kStringDescriptorType) return kDeviceError;
  buffer.fill(0);
  r = GetDescriptor(device, index, language, std::span<uint8_t>(buffer.data(), announced), got);
  if (r != kSuccess && r != kUnderrun) return r;
  if (buffer[1] != kStringDescriptorType) return kDeviceError;
  size_t length = std::min(announced, got);
  length &= ~size_t{1};
  if (length < 4) return kSuccess;
  for (size_t at = 2; at + 1 < length; at += 2) {
    const uint16_t unit = vrn7::getLe16(buffer, at);  // UTF-16LE
    if (unit == 0) break;
    uint8_t bytes[3];
    const size_t n = SimpleUnicodeToUTF8(unit, bytes);
    if (destination.size() + n + 1 > capacity) break;
    destination.append(reinterpret_cast<const char*>(bytes), n);
  }
  return kSuccess;
}

}  // namespace ZdBidi::communications::usb
