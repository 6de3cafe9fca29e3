// A printer reached over the network: TCP streams and the SNMP device-ID query.
#pragma once

#include <memory>
#include <string>

#include "connector.h"
#include "network_port.h"
#include "network_settings.h"

namespace ZdBidi::communications::mac {

inline constexpr const char* kDeviceIdOid = "1.3.6.1.4.1.2699.1.2.1.2.1.1.3.1";

class NetworkStream final : public Stream {
 public:
  NetworkStream(const std::string& host, uint16_t port, const NetworkSettings& settings);
  bool SendData(const uint8_t* data, size_t size) override;
  size_t RecieveData(std::vector<uint8_t>& buffer, bool& ok) override;

 private:
  NetworkPort port_;
};

class NetworkConnector final : public Connector {
 public:
  explicit NetworkConnector(std::string host, NetworkSettings settings = {});

  std::string GetIEEE1284DeviceID() override;
  std::unique_ptr<Stream> OpenUsb() override;
  // `port` is one of the printer's fixed ports; the settings may move it.
  std::unique_ptr<Stream> OpenNetwork(uint16_t port) override;
  bool IsConnected() override { return true; }
  InterfaceKind Interface() const override { return InterfaceKind::Network; }
  size_t MaxPacketSize() override { return 0; }

  const std::string& Host() const { return host_; }
  const NetworkSettings& Settings() const { return settings_; }

 private:
  std::string host_;
  NetworkSettings settings_;
};

}  // namespace ZdBidi::communications::mac
