// Ports, waits and community of one network connector. Tests shorten the waits
// by building their connectors with their own settings.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace ZdBidi::communications {

inline constexpr uint16_t kJobPort = 48000;
inline constexpr uint16_t kControlPort = 48001;
inline constexpr uint16_t kSnmpPort = 161;
inline constexpr const char* kDefaultReadCommunity = "vorbet";

struct NetworkSettings {
  uint16_t job_port = kJobPort;
  uint16_t control_port = kControlPort;
  uint16_t snmp_port = kSnmpPort;
  std::string read_community = kDefaultReadCommunity;
  // Allowance for the connection to be made and the first write accepted.
  std::chrono::milliseconds connect_wait{100};
  // A send that stays blocked this long is a time-out.
  std::chrono::milliseconds write_wait{10000};
  // Silence allowed before one read gives up.
  std::chrono::milliseconds read_wait{10000};
  // Whole life of one connection: a printer trickling bytes cannot hold a call forever.
  std::chrono::milliseconds exchange_limit{300000};
  std::chrono::milliseconds snmp_timeout{500};
  int snmp_retries = -1;  // -1: the SNMP library's default

  // The port really used for one of the printer's fixed ports.
  uint16_t MapPort(uint16_t port) const {
    if (port == kJobPort) return job_port;
    if (port == kControlPort) return control_port;
    return port;
  }
};

}  // namespace ZdBidi::communications
