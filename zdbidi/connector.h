// How one printer is reached (connector) and one open byte channel to it (stream).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ZdBidi::communications {

enum class InterfaceKind : int32_t { Usb = 0, Network = 1 };

class Stream {
 public:
  virtual ~Stream() = default;
  // True when every byte was handed to the channel.
  virtual bool SendData(const uint8_t* data, size_t size) = 0;
  // Fills the start of `buffer` (its size is not changed) and returns the count;
  // `ok` false on a failed read or end of data. May raise TimeoutException.
  virtual size_t RecieveData(std::vector<uint8_t>& buffer, bool& ok) = 0;
};

class Connector {
 public:
  virtual ~Connector() = default;
  virtual std::string GetIEEE1284DeviceID() = 0;
  virtual std::unique_ptr<Stream> OpenUsb() = 0;
  virtual std::unique_ptr<Stream> OpenNetwork(uint16_t port) = 0;
  virtual bool IsConnected() = 0;
  virtual InterfaceKind Interface() const = 0;
  // Largest USB bulk packet, 0 when unknown.
  virtual size_t MaxPacketSize() = 0;
};

// What a "usb://" device URI names. No serial means any serial matches.
struct UsbDeviceAddress {
  std::string vendor;
  std::string model;
  std::optional<std::string> serial;
};

// The USB transport's connector for a device address; the lookup calls it.
std::unique_ptr<Connector> CreateUsbConnector(const UsbDeviceAddress& address);

}  // namespace ZdBidi::communications
