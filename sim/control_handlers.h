// Control-port requests that have no job-protocol twin register here, keyed by control code:
//
//   const bool registered = RegisterControlHandler(0x0001, [](const WireCommand& req, nlohmann::json& state) {...});
//
// A handler returns the reply payload (its result word first) and runs on the locked state;
// state defaults come through a handler group's AddDefaults as for the job protocol.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include <nlohmann/json.hpp>

#include "handlers.h"

namespace vrn7sim {

using ControlHandler = std::function<std::vector<uint8_t>(const WireCommand& request, nlohmann::json& state)>;

bool registerControlHandler(uint16_t code, ControlHandler handler);
const ControlHandler* findControlHandler(uint16_t code);

}  // namespace vrn7sim
