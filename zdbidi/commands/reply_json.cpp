// JSON objects of the firmware, identifier, clock, schedule, parts-log, polyester and combined
// status replies.
#include "commands/reply_json.h"

#include <ctime>

#include "status_json.h"

namespace ZdBidi::commands {

namespace {

// asctime's text of a UTC time, written out so that it needs no static buffer and no locale.
std::string AscUtc(int64_t unix_seconds) {
  static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const time_t t = static_cast<time_t>(unix_seconds);
  std::tm tm{};
  if (gmtime_r(&t, &tm) == nullptr) return {};
  return string_printf("%.3s %.3s%3d %.2d:%.2d:%.2d %d\n", kDays[tm.tm_wday], kMonths[tm.tm_mon], tm.tm_mday,
                       tm.tm_hour, tm.tm_min, tm.tm_sec, 1900 + tm.tm_year);
}

}  // namespace

std::string string_of_version(uint32_t v) {
  return string_printf("%02x.%02x.%04x", v >> 24, (v >> 16) & 0xFF, v & 0xFFFF);
}

std::string string_of_time(int hour, int minute) {
  if (hour == kUnsetTime || minute == kUnsetTime) return {};
  return string_printf("%02d:%02d", hour, minute);
}

void to_json(json& j, const FetchFirmwareVersionPayload& v) {
  j = json{{"main_pcb_firmware", string_of_version(v.main_pcb_firmware)},
           {"maintenance_pcb_firmware_color", string_of_version(v.maintenance_pcb_firmware_color)},
           {"maintenance_pcb_firmware_white", string_of_version(v.maintenance_pcb_firmware_white)},
           {"message_data", string_of_version(v.message_data)},
           {"font_data", string_of_version(v.font_data)},
           {"test_print_data", string_of_version(v.test_print_data)},
           {"head_firmware_color", string_of_version(v.head_firmware_color)},
           {"head_firmware_white", string_of_version(v.head_firmware_white)},
           {"lcd_firmware", string_of_version(v.lcd_firmware)}};
  // Printers without a bottle unit report no such component.
  if (v.bottle_firmware != 0) j["bottle_firmware"] = string_of_version(v.bottle_firmware);
}

void to_json(json& j, const FetchFirmwareVersionForVrn9Payload& v) {
  j = json{{"main_pcb_firmware", string_of_version(v.main_pcb_firmware)},
           {"actuator_pcb_firmware_1", string_of_version(v.actuator_pcb_firmware_1)},
           {"actuator_pcb_firmware_2", string_of_version(v.actuator_pcb_firmware_2)},
           {"actuator_pcb_firmware_3", string_of_version(v.actuator_pcb_firmware_3)},
           {"message_data", string_of_version(v.message_data)},
           {"font_data", string_of_version(v.font_data)},
           {"test_print_data", string_of_version(v.test_print_data)},
           {"head_firmware_color_a", string_of_version(v.head_firmware_color_a)},
           {"head_firmware_color_b", string_of_version(v.head_firmware_color_b)},
           {"head_firmware_white_a", string_of_version(v.head_firmware_white_a)},
           {"head_firmware_white_b", string_of_version(v.head_firmware_white_b)},
           {"lcd_firmware", string_of_version(v.lcd_firmware)}};
}

void to_json(json& j, const Identifiers& v) {
  j = json{{"digits_18_code", v.digits_18_code}, {"serial_number", v.serial_number}, {"mac_address", v.mac_address}};
}

void to_json(json& j, const FetchLocalTimePayload& v) {
  j = json{{"utc_time", AscUtc(v.utc_time)}, {"utc_offset", v.utc_offset}};
}

void to_json(json& j, const FetchCirculationSchedulePayload& v) {
  j = json::object();
  const size_t count = std::min<size_t>(v.count, v.entries.size());
  for (size_t i = 0; i < count; ++i) {
    const CirculationEntry& e = v.entries[i];
    const char* mode = e.mode == 1 ? "normal" : e.mode == 2 ? "long" : "";
    j[string_printf("%02d:%02d", int{e.hour}, int{e.minute})] = mode;
  }
}

void to_json(json& j, const FetchHumidifySchedulePayload& v) {
  j = json::object();
  const size_t count = std::min<size_t>(v.count, v.entries.size());
  for (size_t i = 0; i < count; ++i) {
    const HumidifyEntry& e = v.entries[i];
    j[string_printf("%d", static_cast<int>(e.weekday))] =
        string_printf("%s,%s", string_of_time(e.start_hour, e.start_minute).c_str(),
                      string_of_time(e.end_hour, e.end_minute).c_str());
  }
}

void to_json(json& j, const PartsLog& v) {
  j = json{{"log_size", v.log_size}, {"digits_18_code", v.digits_18_code}, {"serial_number", v.serial_number}};
}

void to_json(json& j, const PolyesterPrintingExpirationTime& v) {
  j = json{{"expiration_time", to_iso_string(v.expiration_time)},
           {"printer_time", to_iso_string(v.printer_time)},
           {"polyester_disabled", v.polyester_disabled}};
}

void to_json(json& j, const FetchStatusResponse& v) {
  j = json{{"serial_number", v.serial_number}, {"realtime_status", json(v.realtime_status)}};
}

}  // namespace ZdBidi::commands
