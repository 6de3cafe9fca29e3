#include "usb_socket_backend.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <thread>

#include "byte_order.h"
#include "unique_fd.h"

namespace ZdBidi::testing {
namespace {

namespace usb = communications::usb;

constexpr uint8_t kBulkOut = 0x01;
constexpr uint8_t kBulkIn = 0x82;
constexpr uint16_t kPacket = 512;

class SocketHandle final : public usb::DeviceHandle {
 public:
  SocketHandle(vrn7::UniqueFd fd, std::string deviceId) : fd_(std::move(fd)), device_id_(std::move(deviceId)) {}

  usb::Result Control(const usb::ControlSetup& s, std::span<uint8_t> data, size_t& got,
                      std::chrono::milliseconds) override {
    got = 0;
    if (s.request_type == 0xA1 && s.request == 0x00) {  // GET_DEVICE_ID: length, then the text
      std::vector<uint8_t> reply(2);
      reply.insert(reply.end(), device_id_.begin(), device_id_.end());
      vrn7::putBe16(reply, 0, static_cast<uint16_t>(reply.size()));
      got = std::min(reply.size(), data.size());
      std::copy_n(reply.begin(), got, data.begin());
      return usb::kSuccess;
    }
    if (s.request_type == 0x81 && s.request == 0x0A && !data.empty()) {  // GET_INTERFACE
      data[0] = 0;
      got = 1;
      return usb::kSuccess;
    }
    return usb::kPipeStalled;
  }
  usb::Result ClaimInterface(uint8_t) override { return usb::kSuccess; }
  usb::Result ReleaseInterface(uint8_t) override { return usb::kSuccess; }
  usb::Result SetAltSetting(uint8_t, uint8_t) override { return usb::kSuccess; }
  usb::Result ClearHalt(uint8_t) override { return usb::kSuccess; }

  usb::Result BulkWrite(uint8_t, const uint8_t* data, size_t length, size_t& transferred,
                        std::chrono::milliseconds) override {
    transferred = 0;
    while (transferred < length) {
      const ssize_t n = send(fd_.get(), data + transferred, length - transferred, MSG_NOSIGNAL);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return usb::kDeviceError;
      transferred += static_cast<size_t>(n);
    }
    return usb::kSuccess;
  }

  usb::Result BulkRead(uint8_t, uint8_t* data, size_t length, size_t& transferred,
                       std::chrono::milliseconds timeout) override {
    transferred = 0;
    pollfd p{fd_.get(), POLLIN, 0};
    const int ready = poll(&p, 1, static_cast<int>(timeout.count()));
    if (ready == 0) return usb::kTransactionTimeout;
    if (ready < 0) return errno == EINTR ? usb::kTransactionTimeout : usb::kDeviceError;
    const ssize_t n = recv(fd_.get(), data, length, 0);
    if (n <= 0) return usb::kDeviceError;  // the far end went away: the device is gone
    transferred = static_cast<size_t>(n);
    return usb::kSuccess;
  }

 private:
  vrn7::UniqueFd fd_;
  std::string device_id_;
};

class SocketDevice final : public usb::Device {
 public:
  SocketDevice(const std::string& address, uint16_t port, std::string deviceId)
      : address_(address), port_(port), device_id_(std::move(deviceId)) {
    info_.vendor_id = 0x0F0F;
    info_.product_id = 0x0007;
    info_.location_id = 0x01000000;
    usb::AltSetting alt;
    alt.interface_class = usb::kPrinterClass;
    alt.endpoints = {{kBulkOut, usb::TransferType::Bulk, kPacket, 0}, {kBulkIn, usb::TransferType::Bulk, kPacket, 0}};
    info_.interfaces = {usb::InterfaceInfo{0, {alt}}};
  }
  const usb::DeviceInfo& Info() const override { return info_; }
  usb::Result Open(std::unique_ptr<usb::DeviceHandle>& handle) override {
    vrn7::UniqueFd fd(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!fd) return usb::kNoDevice;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port_);
    if (inet_pton(AF_INET, address_.c_str(), &a.sin_addr) != 1 ||
        connect(fd.get(), reinterpret_cast<sockaddr*>(&a), sizeof a) != 0)
      return usb::kNoDevice;
    handle = std::make_unique<SocketHandle>(std::move(fd), device_id_);
    return usb::kSuccess;
  }

 private:
  std::string address_;
  uint16_t port_;
  std::string device_id_;
  usb::DeviceInfo info_;
};

class SteadyClock final : public usb::Clock {
 public:
  TimePoint Now() override { return std::chrono::steady_clock::now(); }
  void SleepFor(std::chrono::milliseconds d) override { std::this_thread::sleep_for(d); }
};

}  // namespace

SocketUsbBackend::SocketUsbBackend(std::string address, uint16_t port, std::string deviceId)
    : address_(std::move(address)), port_(port), device_id_(std::move(deviceId)) {}

usb::Result SocketUsbBackend::Enumerate(std::vector<std::unique_ptr<usb::Device>>& devices) {
  devices.clear();
  devices.push_back(std::make_unique<SocketDevice>(address_, port_, device_id_));
  return usb::kSuccess;
}

usb::Environment SocketUsbEnvironment(std::string address, uint16_t port, std::string deviceId) {
  return usb::Environment{std::make_shared<SocketUsbBackend>(std::move(address), port, std::move(deviceId)),
                          std::make_shared<SteadyClock>()};
}

}  // namespace ZdBidi::testing
