// A USB stand-in for tests: one printer-class device whose bulk pipes carry the bytes of a TCP
// connection (one per open), answering the device-ID request with the text it is given. With
// the simulator's "usb" service at the other end, a "usb://" queue reaches the simulated printer
// through the whole USB transport.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "usb_backend.h"

namespace ZdBidi::testing {

class SocketUsbBackend final : public communications::usb::Backend {
 public:
  SocketUsbBackend(std::string address, uint16_t port, std::string deviceId);
  communications::usb::Result Enumerate(std::vector<std::unique_ptr<communications::usb::Device>>& devices) override;

 private:
  std::string address_;
  uint16_t port_;
  std::string device_id_;
};

// The stand-in and the steady clock, for usb::SetSystemEnvironment.
communications::usb::Environment SocketUsbEnvironment(std::string address, uint16_t port, std::string deviceId);

}  // namespace ZdBidi::testing
