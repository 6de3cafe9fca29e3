// Commands that read what the printer is and how it is: firmware versions, identifiers, the
// five status payloads, the combined status and the ink cartridges.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "commands/command.h"
#include "commands/ink_cartridge.h"
#include "status_records.h"

namespace ZdBidi::commands {

// Version words: major in the top byte, minor in the next, build in the low 16 bits.
struct FetchFirmwareVersionPayload {
  uint32_t result_code = 0;
  uint32_t main_pcb_firmware = 0;
  uint32_t maintenance_pcb_firmware_color = 0;
  uint32_t maintenance_pcb_firmware_white = 0;
  uint32_t message_data = 0;
  uint32_t font_data = 0;
  uint32_t test_print_data = 0;
  uint32_t head_firmware_color = 0;
  uint32_t head_firmware_white = 0;
  uint32_t lcd_firmware = 0;
  uint32_t bottle_firmware = 0;
};

struct FetchFirmwareVersionForVrn9Payload {
  uint32_t result_code = 0;
  uint32_t main_pcb_firmware = 0;
  uint32_t actuator_pcb_firmware_1 = 0;
  uint32_t actuator_pcb_firmware_2 = 0;
  uint32_t actuator_pcb_firmware_3 = 0;
  uint32_t message_data = 0;
  uint32_t font_data = 0;
  uint32_t test_print_data = 0;
  uint32_t head_firmware_color_a = 0;
  uint32_t head_firmware_color_b = 0;
  uint32_t head_firmware_white_a = 0;
  uint32_t head_firmware_white_b = 0;
  uint32_t lcd_firmware = 0;
};

struct Identifiers {
  uint32_t result_code = 0;
  std::string digits_18_code;
  std::string serial_number;
  std::string mac_address;  // xx:xx:xx:xx:xx:xx, lower-case hex
};

struct FetchStatusResponse {
  uint32_t result_code = 0;
  std::string serial_number;
  RealtimeStatus realtime_status;
};

class FetchFirmwareVersion {
 public:
  static constexpr CommandDefinition kDefinition{true, 0x1b, 0x04};
  CommandDefinition GetCommandDefinition() const { return kDefinition; }
  std::vector<uint8_t> CreateRequestPayload() const;
  FetchFirmwareVersionPayload ParseResponse(Payload p) const;
};

class FetchFirmwareVersionForVrn9 {
 public:
  static constexpr CommandDefinition kDefinition{true, 0x1b, 0x04};
  CommandDefinition GetCommandDefinition() const { return kDefinition; }
  std::vector<uint8_t> CreateRequestPayload() const;
  FetchFirmwareVersionForVrn9Payload ParseResponse(Payload p) const;
};

class FetchIdentifiers {
 public:
  static constexpr CommandDefinition kDefinition{true, 0x6c, 0x3c};
  CommandDefinition GetCommandDefinition() const { return kDefinition; }
  std::vector<uint8_t> CreateRequestPayload() const { return {}; }
  // Returned whatever its result code; the caller decides.
  Identifiers ParseResponse(Payload p) const;
};

// The five status commands deliver the payload; the records' readers decode it.
template <uint16_t Request, uint16_t Reply>
class FetchStatusPayload {
 public:
  static constexpr CommandDefinition kDefinition{false, Request, Reply};
  CommandDefinition GetCommandDefinition() const { return kDefinition; }
  std::vector<uint8_t> CreateRequestPayload() const { return {}; }
  RawStatusResponse ParseResponse(Payload p) const { return ParseRealtimeStatusResponse(p); }
};

using FetchRealtimeStatus = FetchStatusPayload<0x87, 0x57>;
using FetchRealtimeStatusEx = FetchStatusPayload<0x8f, 0x5e>;
using FetchRealtimeStatusVrn9 = FetchStatusPayload<0xa4, 0x6e>;
using FetchLiveStatus = FetchStatusPayload<0x98, 0x62>;
using FetchLiveStatusVrn9 = FetchStatusPayload<0xa5, 0x6f>;

// Identifiers and realtime status in one job.
struct FetchStatus {
  static Vrn7RequestJob CreateJob(uint32_t job_id);
  // Raises a non-zero result of either reply as the printer's code.
  static FetchStatusResponse ParseResponse(Replies replies);
};

struct FetchInkCartridgeStatus {
  static constexpr CommandDefinition kDefinition{false, 0x8e, 0x5d};
  static Vrn7RequestJob CreateJob(uint32_t job_id);
  static std::pair<uint32_t, CmykWhiteInkCartridgeStatus> ParseResponse(Replies replies);
};

// The six cartridge records of an ink cartridge reply (they start after the result code).
CmykWhiteInkCartridgeStatus ParseInkCartridgeStatusResponse(Payload payload);

}  // namespace ZdBidi::commands
