// JSON forms of the command replies that are not status records.
#pragma once

#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

#include "commands/identification_commands.h"
#include "commands/log_commands.h"
#include "commands/network_commands.h"
#include "commands/value_json.h"

namespace ZdBidi {

// printf into a string of exactly the formatted length.
template <typename... Args>
std::string string_printf(const std::string& format, Args... args) {
  const int n = std::snprintf(nullptr, 0, format.c_str(), args...);
  if (n <= 0) return {};
  std::string out(static_cast<size_t>(n) + 1, '\0');
  std::snprintf(out.data(), out.size(), format.c_str(), args...);
  out.resize(static_cast<size_t>(n));
  return out;
}

}  // namespace ZdBidi

namespace ZdBidi::commands {

void to_json(json& j, const FetchFirmwareVersionPayload& v);  // "bottle_firmware" only when not 0
void to_json(json& j, const FetchFirmwareVersionForVrn9Payload& v);
void to_json(json& j, const Identifiers& v);
void to_json(json& j, const FetchLocalTimePayload& v);
void to_json(json& j, const FetchCirculationSchedulePayload& v);
void to_json(json& j, const FetchHumidifySchedulePayload& v);
void to_json(json& j, const PartsLog& v);
void to_json(json& j, const PolyesterPrintingExpirationTime& v);
void to_json(json& j, const FetchStatusResponse& v);

// "%02x.%02x.%04x" of a version word.
std::string string_of_version(uint32_t word);
// "%02d:%02d", or the empty text when either is 255.
std::string string_of_time(int hour, int minute);

}  // namespace ZdBidi::commands
