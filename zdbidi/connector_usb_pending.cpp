// Stand-in for the USB connector until the USB transport is built: a queue on
// a USB device is found, but every operation on it is unsupported.
#include "connector.h"
#include "error.h"

namespace ZdBidi::communications {

namespace {

class PendingUsbConnector final : public Connector {
 public:
  std::string GetIEEE1284DeviceID() override { throw Error::UnsupportedPrinter(nullptr); }
  std::unique_ptr<Stream> OpenUsb() override { throw Error::UnsupportedPrinter(nullptr); }
  std::unique_ptr<Stream> OpenNetwork(uint16_t) override {
    throw std::logic_error("attempted to open the network for USB printer");
  }
  bool IsConnected() override { return true; }
  InterfaceKind Interface() const override { return InterfaceKind::Usb; }
  size_t MaxPacketSize() override { return 0; }
};

}  // namespace

std::unique_ptr<Connector> CreateUsbConnector(const UsbDeviceAddress&) {
  return std::make_unique<PendingUsbConnector>();
}

}  // namespace ZdBidi::communications
