// Network connector: TCP streams on the printer's ports, device ID over SNMP.
#include "network_connector.h"

#include <stdexcept>

#include "error.h"
#include "snmp.h"

namespace ZdBidi::communications::mac {

NetworkStream::NetworkStream(const std::string& host, uint16_t port, const NetworkSettings& settings)
    : port_(host, port, settings) {}

bool NetworkStream::SendData(const uint8_t* data, size_t size) { return port_.Write(data, size); }

size_t NetworkStream::RecieveData(std::vector<uint8_t>& buffer, bool& ok) {
  return port_.Read(buffer.data(), buffer.size(), ok);
}

NetworkConnector::NetworkConnector(std::string host, NetworkSettings settings)
    : host_(std::move(host)), settings_(std::move(settings)) {}

std::string NetworkConnector::GetIEEE1284DeviceID() {
  const auto timeout = static_cast<uint32_t>(settings_.snmp_timeout.count());
  auto result = snmp::Snmp().Get(host_, settings_.read_community, kDeviceIdOid, timeout, settings_.snmp_port,
                                 settings_.snmp_retries);
  if (const auto* code = std::get_if<ErrorCode>(&result)) throw Error(*code);
  const auto* text = std::get<GetResponse>(result).value.GetOctetString();
  return text ? *text : std::string();
}

std::unique_ptr<Stream> NetworkConnector::OpenUsb() {
  throw std::logic_error("attempted to open USB for network printer");
}

std::unique_ptr<Stream> NetworkConnector::OpenNetwork(uint16_t port) {
  return std::make_unique<NetworkStream>(host_, settings_.MapPort(port), settings_);
}

}  // namespace ZdBidi::communications::mac
