// The control port's configuration requests 0x0001 to 0x0008 (0x0007 is the realtime status and
// is answered from the job protocol) and 0x00FF. What they change on a real printer is its own;
// here each is recorded in state "configuration.received" and answered with a zero result word,
// or with "configuration.results.<code>" when that is set.
#include <map>
#include <string>

#include "control_handlers.h"
#include "printer_state.h"

namespace vrn7sim {

namespace {

constexpr size_t kRequestPayload = 4;

std::map<uint16_t, ControlHandler>& table() {
  static std::map<uint16_t, ControlHandler> table;
  return table;
}

// Reply payload sizes; the result word comes first.
struct Row {
  uint16_t code;
  size_t payload;
};
constexpr Row kRows[] = {{0x0001, 4}, {0x0002, 4}, {0x0003, 4}, {0x0004, 4},
                         {0x0005, 4}, {0x0006, 4}, {0x0008, 4}, {0x00FF, 8}};

std::vector<uint8_t> configure(const Row& row, const WireCommand& req, nlohmann::json& state) {
  nlohmann::json& conf = state["configuration"];
  conf["received"].push_back(req.code);
  if (req.payload.size() != kRequestPayload) return resultPayload(kResultBadRequest, row.payload);
  const std::string key = std::to_string(req.code);
  const nlohmann::json& results = conf["results"];
  return resultPayload(results.contains(key) ? results[key].get<uint32_t>() : 0u, row.payload);
}

const bool kRegistered = [] {
  for (const Row& row : kRows)
    registerControlHandler(
        row.code, [&row](const WireCommand& req, nlohmann::json& state) { return configure(row, req, state); });
  return true;
}();

}  // namespace

bool registerControlHandler(uint16_t code, ControlHandler handler) {
  table()[code] = std::move(handler);
  return true;
}

const ControlHandler* findControlHandler(uint16_t code) {
  const auto it = table().find(code);
  return it == table().end() ? nullptr : &it->second;
}

VRN7SIM_HANDLER_GROUP(configuration) {
  table.addDefaults([](nlohmann::json& s) {
    s["configuration"] = {{"received", nlohmann::json::array()}, {"results", nlohmann::json::object()}};
  });
}

}  // namespace vrn7sim
