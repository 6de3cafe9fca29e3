// Helpers of the command-set handler groups: the simulated printer's clock, the maintenance-mode
// rule, and the status payloads built from the printer's state.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "handlers.h"

namespace vrn7sim {

// Result codes this printer answers with when it refuses a request.
inline constexpr uint32_t kResultNotInMaintenance = 0x0000000D;
inline constexpr uint32_t kResultBadRequest = 0x0000000E;
inline constexpr uint32_t kResultNoSuchBlock = 0x0000000F;
inline constexpr uint32_t kResultBadChecksum = 0x00000010;

// Seconds since 2000-01-01T00:00:00Z on the printer's clock: the host clock plus state "clock.offset".
uint32_t printerNow(const nlohmann::json& state);

// True when a maintenance-mode request (0x16) comes before `request` in the same job.
bool inMaintenance(const WireCommand& request, const HandlerContext& ctx);

// The five status payloads, each built from the state at its complete length and then cut or
// zero-extended to state "status_sizes.<kind>" when that is set. Byte 0 is "status_result".
enum class StatusKind { Realtime, RealtimeEx, Live, RealtimeVrn9, LiveVrn9 };
std::vector<uint8_t> buildStatusPayload(const nlohmann::json& state, StatusKind kind);

// Six 20-byte cartridge records in the wire order black, yellow, cyan, magenta, white12, white34.
std::vector<uint8_t> buildInkCartridgeRecords(const nlohmann::json& state);

// Writes up to `size` bytes of text at `offset`, the rest of the field zero.
void putText(std::vector<uint8_t>& out, size_t offset, size_t size, const std::string& text);
std::string getText(const std::vector<uint8_t>& in, size_t offset, size_t size);

}  // namespace vrn7sim
