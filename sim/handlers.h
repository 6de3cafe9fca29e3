// Request handlers of the simulated printer's job protocol, keyed by request
// code. A handler group lives in a file of its own and registers itself:
//
//   VRN7SIM_HANDLER_GROUP(identification) {
//     table.AddDefaults([](nlohmann::json& s) { s["serial_number"] = "A0001"; });
//     table.Add(0x6c, [](const vrn7sim::WireCommand& req, vrn7sim::HandlerContext& ctx) {
//       return vrn7sim::Replies(0x2b, vrn7sim::ResultPayload(0, 32));
//     });
//   }
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include <nlohmann/json.hpp>

namespace vrn7sim {

struct WireCommand {
  uint16_t code = 0;
  std::vector<uint8_t> payload;
};

struct HandlerContext {
  // The printer's JSON-able state, locked for the duration of the call.
  nlohmann::json& state;
  uint32_t job_id = 0;
  // Every command of the request job, in order.
  const std::vector<WireCommand>& request;
};

// Returns the reply commands for one request command (none: no answer).
using Handler = std::function<std::vector<WireCommand>(const WireCommand& request, HandlerContext& ctx)>;
using StateDefaults = std::function<void(nlohmann::json& state)>;

class HandlerTable {
 public:
  void add(uint16_t request_code, Handler handler);
  // Seeds keys of the state before a state file and the caller's state are merged over it.
  void addDefaults(StateDefaults defaults);
  const Handler* find(uint16_t request_code) const;
  void applyDefaults(nlohmann::json& state) const;

  // The table every simulator starts from, filled by the handler groups.
  static HandlerTable& builtin();

 private:
  std::map<uint16_t, Handler> handlers_;
  std::vector<StateDefaults> defaults_;
};

struct HandlerGroup {
  HandlerGroup(const char* name, void (*add)(HandlerTable& table));
};

#define VRN7SIM_HANDLER_GROUP(name)                                                                     \
  static void vrn7sim_group_##name(::vrn7sim::HandlerTable& table);                                     \
  static const ::vrn7sim::HandlerGroup vrn7sim_group_registration_##name{#name, &vrn7sim_group_##name}; \
  static void vrn7sim_group_##name([[maybe_unused]] ::vrn7sim::HandlerTable& table)

// Payload helpers for handlers (big-endian like the printer's wire): writes grow the payload.
void putBE16(std::vector<uint8_t>& out, size_t offset, uint16_t value);
void putBE32(std::vector<uint8_t>& out, size_t offset, uint32_t value);
uint16_t getBE16(const std::vector<uint8_t>& in, size_t offset);  // 0 past the end
uint32_t getBE32(const std::vector<uint8_t>& in, size_t offset);  // 0 past the end
// `size` bytes (at least 4), the result code in the first four.
std::vector<uint8_t> resultPayload(uint32_t result, size_t size = 16);
inline std::vector<WireCommand> replies(uint16_t code, std::vector<uint8_t> payload) {
  return {WireCommand{code, std::move(payload)}};
}

}  // namespace vrn7sim
