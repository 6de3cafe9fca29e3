// A small SNMPv2c agent: GET of the objects in the simulator's state, with a
// community check; BER written by hand so that faults can be injected.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace vrn7sim {

class Simulator;

struct SnmpGet {
  int version = 0;
  std::string community;
  int32_t request_id = 0;
  std::vector<std::vector<uint32_t>> oids;
};

// Decodes a GetRequest message; nothing when it is not one.
std::optional<SnmpGet> decodeSnmpGet(const std::vector<uint8_t>& message);

// One answered variable: tag and BER contents, or the type/value from the state.
struct SnmpVarBind {
  std::vector<uint32_t> oid;
  uint8_t tag = 0x05;
  std::vector<uint8_t> contents;
};
// {"type": "octets"|"integer"|"counter32"|"gauge32"|"timeticks"|"counter64"|"unsigned32"|"oid"|"ipaddress"|"null", "value": ...}
SnmpVarBind encodeStateValue(const std::vector<uint32_t>& oid, const nlohmann::json& object);

std::vector<uint8_t> encodeSnmpResponse(const SnmpGet& request, int error_status, int error_index,
                                        const std::vector<SnmpVarBind>& binds);

std::string oidText(const std::vector<uint32_t>& oid);

// Serves the UDP socket until the simulator stops.
void runSnmpAgent(Simulator& sim, int fd);

}  // namespace vrn7sim
