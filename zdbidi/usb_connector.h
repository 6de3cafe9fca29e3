// A printer reached over USB: its streams and its device-ID query.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "connector.h"
#include "usb_backend.h"
#include "usb_port.h"

namespace ZdBidi::communications::mac {

class UsbStream final : public Stream {
 public:
  UsbStream(const UsbDeviceAddress& address, usb::Environment environment);
  bool SendData(const uint8_t* data, size_t size) override;
  size_t RecieveData(std::vector<uint8_t>& buffer, bool& ok) override;
  size_t MaxPacketSize() const { return port_.MaxPacketSize(); }

 private:
  UsbPort port_;
};

class UsbConnector final : public Connector {
 public:
  explicit UsbConnector(UsbDeviceAddress address, usb::Environment environment = usb::SystemEnvironment());

  std::string GetIEEE1284DeviceID() override;
  std::unique_ptr<Stream> OpenUsb() override;
  std::unique_ptr<Stream> OpenNetwork(uint16_t port) override;
  bool IsConnected() override { return true; }
  InterfaceKind Interface() const override { return InterfaceKind::Usb; }
  size_t MaxPacketSize() override { return max_packet_size_; }

  const UsbDeviceAddress& Address() const { return address_; }

 private:
  UsbDeviceAddress address_;
  usb::Environment environment_;
  uint64_t max_packet_size_ = 0;
};

}  // namespace ZdBidi::communications::mac
