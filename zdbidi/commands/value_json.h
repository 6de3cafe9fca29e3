// JSON forms of the value types that replies and status records share.
#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "commands/ink_cartridge.h"
#include "commands/shared_types.h"

namespace ZdBidi::commands {

using json = nlohmann::json;

void to_json(json& j, const DateTime& v);         // 2021-03-04T05:06:07Z, UTC
void to_json(json& j, const FirmwareVersion& v);  // 1.02.000a
void to_json(json& j, const Ipv4Address& v);      // 192.168.0.10
void to_json(json& j, const InkPouchStatus& v);   // empty text for an unnamed value
void to_json(json& j, const InkPouchCapacity& v);
void to_json(json& j, const InkCartridgeStatus& v);
void to_json(json& j, const CmykWhiteInkCartridgeStatus& v);

// Time point truncated to whole seconds, "%FT%TZ" in UTC.
std::string to_iso_string(TimePoint t);

}  // namespace ZdBidi::commands
