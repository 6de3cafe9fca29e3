// JSON form of the status records and of the device information.
#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "status_records.h"

namespace ZdBidi {

using json = nlohmann::json;

enum class ModelCode : uint32_t { Vrn7 = 1, VrnMax = 2 };

struct DeviceInfo {
  ModelCode driver{};
  ModelCode device{};
};

// Enumeration serializers write the text of a named value and leave j untouched otherwise.
void to_json(json& j, const PrintDirection& v);
void to_json(json& j, const ScreenTimeout& v);
void to_json(json& j, const MenuTimeout& v);
void to_json(json& j, const TemperatureUnit& v);
void to_json(json& j, const AutoCleaningStartTiming& v);
void to_json(json& j, const ModelCode& v);  // "unknown" for every unnamed value

void to_json(json& j, const PrinterStatus& v);
void to_json(json& j, const PlatenStatus& v);
void to_json(json& j, const MaintainingStatus& v);
void to_json(json& j, const AutoCleaningStatus& v);
void to_json(json& j, const LastMaintained& v);
void to_json(json& j, const PartsMaintenanceStatus& v);
void to_json(json& j, const WiperCleanerReplacementStatus& v);
void to_json(json& j, const FlushingFoamStatus& v);
void to_json(json& j, const ParameterStatus& v);
void to_json(json& j, const PrintJobStatus& v);
void to_json(json& j, const EnvironmentStatus& v);

void to_json(json& j, const RealtimeStatus& v);
void to_json(json& j, const RealtimeStatusEx& v);
void to_json(json& j, const LiveStatus& v);
void to_json(json& j, const RealtimeStatusVrn9Base& v);
void to_json(json& j, const RealtimeStatusVrn9& v);
void to_json(json& j, const LiveStatusVrn9& v);
void to_json(json& j, const DeviceInfo& v);

// Compact text with keys in byte order. Text the printer sent that is not valid UTF-8 comes out
// with replacement characters rather than failing the whole call.
std::string RenderJson(const json& j);

}  // namespace ZdBidi
