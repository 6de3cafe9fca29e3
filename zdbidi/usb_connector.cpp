// USB connector and stream over one UsbPort each.
#include "usb_connector.h"

#include <stdexcept>

namespace ZdBidi::communications {

namespace mac {

namespace {

const char* SerialOf(const UsbDeviceAddress& address) { return address.serial ? address.serial->c_str() : nullptr; }

}  // namespace

UsbStream::UsbStream(const UsbDeviceAddress& address, usb::Environment environment)
    : port_(address.vendor.c_str(), address.model.c_str(), SerialOf(address), std::move(environment)) {}

bool UsbStream::SendData(const uint8_t* data, size_t size) { return port_.Write(data, size); }

size_t UsbStream::RecieveData(std::vector<uint8_t>& buffer, bool& ok) {
  return port_.Read(buffer.data(), buffer.size(), ok);
}

UsbConnector::UsbConnector(UsbDeviceAddress address, usb::Environment environment)
    : address_(std::move(address)), environment_(std::move(environment)) {}

std::string UsbConnector::GetIEEE1284DeviceID() {
  UsbPort port(address_.vendor.c_str(), address_.model.c_str(), SerialOf(address_), environment_);
  return port.GetIEEE1284DeviceID();
}

std::unique_ptr<Stream> UsbConnector::OpenUsb() {
  auto stream = std::make_unique<UsbStream>(address_, environment_);
  max_packet_size_ = stream->MaxPacketSize();
  return stream;
}

std::unique_ptr<Stream> UsbConnector::OpenNetwork(uint16_t) {
  throw std::logic_error("attempted to open the network for USB printer");
}

}  // namespace mac

std::unique_ptr<Connector> CreateUsbConnector(const UsbDeviceAddress& address) {
  return std::make_unique<mac::UsbConnector>(address);
}

}  // namespace ZdBidi::communications
