// JSON objects of the status records. Every key is always present; an enumeration byte without
// a name renders as null.
#include "status_json.h"

#include "commands/value_json.h"

namespace ZdBidi {

namespace {

template <typename E>
json EnumValue(const E& e) {
  json v;  // stays null for an unnamed value
  to_json(v, e);
  return v;
}

// Key names of the three realtime fields that the Vrn9 records name differently.
struct RealtimeKeys {
  const char* maintenance_fw;
  const char* white_a;
  const char* white_b;
};

template <typename R>
json RealtimeObject(const R& r, const RealtimeKeys& keys, const commands::FirmwareVersion& maintenance_fw,
                    int16_t white_a, int16_t white_b) {
  json j = json::object();
  j["printer_status"] = r.printer_status;
  j["errors_fatal"] = r.errors_fatal;
  j["errors_fatal_2"] = r.errors_fatal_2;
  j["errors_usual"] = r.errors_usual;
  j["errors_wait_ok"] = r.errors_wait_ok;
  j["errors_wait_ok_2"] = r.errors_wait_ok_2;
  j["warnings"] = r.warnings;
  j["print_direction"] = EnumValue(r.print_direction);
  j["backlight"] = r.backlight;
  j["screen_timeout"] = EnumValue(r.screen_timeout);
  j["menu_timeout"] = EnumValue(r.menu_timeout);
  j["speaker_volume"] = r.speaker_volume;
  j["temperature_in"] = EnumValue(r.temperature_in);
  j["low_temperature_mode_enabled"] = r.low_temperature_mode_enabled;
  j["auto_cleaning_setting"] = r.auto_cleaning_setting;
  j["auto_cleaning_start_timing"] = EnumValue(r.auto_cleaning_start_timing);
  j["flushing_interval"] = r.flushing_interval;
  j["flushing_volume"] = r.flushing_volume;
  j["auto_job_delete_enabled"] = r.auto_job_delete_enabled;
  j["receiving_print_enabled"] = r.receiving_print_enabled;
  j["print_button_enabled"] = r.print_button_enabled;
  j["menu_operation_locked"] = r.menu_operation_locked;
  j["dhcp_enabled"] = r.dhcp_enabled;
  j["hostname"] = r.hostname;
  j["ip_address"] = r.ip_address;
  j["subnet_mask"] = r.subnet_mask;
  j["default_gateway"] = r.default_gateway;
  j["total_prints"] = r.total_prints;
  j["main_firmware_version"] = r.main_firmware_version;
  j[keys.maintenance_fw] = maintenance_fw;
  j["lcd_firmware_version"] = r.lcd_firmware_version;
  j["head_firmware_version"] = r.head_firmware_version;
  j["message_data_version"] = r.message_data_version;
  j["font_data_version"] = r.font_data_version;
  j["test_print_data_version"] = r.test_print_data_version;
  j["ink_level_black"] = r.ink_level_black;
  j["ink_level_yellow"] = r.ink_level_yellow;
  j["ink_level_cyan"] = r.ink_level_cyan;
  j["ink_level_magenta"] = r.ink_level_magenta;
  j[keys.white_a] = white_a;
  j[keys.white_b] = white_b;
  j["auto_cleaning"] = r.auto_cleaning;
  j["white_ink_circulation"] = r.white_ink_circulation;
  j["white_ink_refill"] = r.white_ink_refill;
  j["cap_wiper"] = r.cap_wiper;
  j["nozzle_guards"] = r.nozzle_guards;
  j["wiper_cleaner_for_color"] = r.wiper_cleaner_for_color;
  j["wiper_cleaner_for_white"] = r.wiper_cleaner_for_white;
  j["flushing_foam_for_color"] = r.flushing_foam_for_color;
  j["flushing_foam_for_white"] = r.flushing_foam_for_white;
  j["carriage_speed_adjustment"] = r.carriage_speed_adjustment;
  j["v_rating_setting"] = r.v_rating_setting;
  j["firing_adjustment"] = r.firing_adjustment;
  j["platen_rolling_adjustment"] = r.platen_rolling_adjustment;
  j["white_color_alignment"] = r.white_color_alignment;
  return j;
}

template <typename R>
void AddExtendedKeys(json& j, const R& r) {
  j["platen_status"] = r.platen_status;
  j["current_job"] = r.current_job;
  j["reserved_job"] = r.reserved_job;
}

}  // namespace

void to_json(json& j, const PrintDirection& v) {
  switch (v) {
    case PrintDirection::Bidirectional: j = "bidirectional"; break;
    case PrintDirection::Unidirectional: j = "unidirectional"; break;
    case PrintDirection::Auto: j = "auto"; break;
  }
}

void to_json(json& j, const ScreenTimeout& v) {
  switch (v) {
    case ScreenTimeout::None: j = "none"; break;
    case ScreenTimeout::After5Minutes: j = "after_5_minutes"; break;
    case ScreenTimeout::After10Minutes: j = "after_10_minutes"; break;
    case ScreenTimeout::After15Minutes: j = "after_15_minutes"; break;
    case ScreenTimeout::After30Minutes: j = "after_30_minutes"; break;
  }
}

void to_json(json& j, const MenuTimeout& v) {
  switch (v) {
    case MenuTimeout::AfterAMinute: j = "after_a_minute"; break;
    case MenuTimeout::After3Minutes: j = "after_3_minutes"; break;
    case MenuTimeout::After5Minutes: j = "after_5_minutes"; break;
  }
}

void to_json(json& j, const TemperatureUnit& v) {
  switch (v) {
    case TemperatureUnit::Fahrenheit: j = "fahrenheit"; break;
    case TemperatureUnit::Celsius: j = "celsius"; break;
  }
}

void to_json(json& j, const AutoCleaningStartTiming& v) {
  switch (v) {
    case AutoCleaningStartTiming::ConductBeforePrinting: j = "conduct_before_printing"; break;
    case AutoCleaningStartTiming::ConductAfterPrinting: j = "conduct_after_printing"; break;
  }
}

void to_json(json& j, const ModelCode& v) {
  switch (v) {
    case ModelCode::Vrn7: j = "vrn7"; return;
    case ModelCode::VrnMax: j = "vrn_max"; return;
  }
  j = "unknown";
}

void to_json(json& j, const PrinterStatus& v) {
  j = json{{"initializing", v.initializing}, {"standby", v.standby}, {"ready", v.ready},
           {"printing", v.printing},         {"menuing", v.menuing}, {"error", v.error},
           {"platen_moved", v.platen_moved}};
}

void to_json(json& j, const PlatenStatus& v) {
  j = json{{"stopping", v.stopping}, {"operating", v.operating}, {"line_feeding", v.line_feeding},
           {"loading", v.loading},   {"unloading", v.unloading}, {"settling", v.settling}};
}

void to_json(json& j, const MaintainingStatus& v) {
  j = json{{"under_maintenance", v.under_maintenance},
           {"auto_cleaning", v.auto_cleaning},
           {"white_ink_circulation", v.white_ink_circulation},
           {"white_tank_agitation", v.white_tank_agitation},
           {"closure_cleaning", v.closure_cleaning},
           {"subtank_refill", v.subtank_refill},
           {"white_ink_refill", v.white_ink_refill}};
}

void to_json(json& j, const AutoCleaningStatus& v) {
  j = json{{"prints_since_last_maintained", v.prints_since_last_maintained},
           {"last_maintained_at", v.last_maintained_at}};
}

void to_json(json& j, const LastMaintained& v) { j = json{{"last_maintained_at", v.last_maintained_at}}; }

void to_json(json& j, const PartsMaintenanceStatus& v) {
  j = json{{"prints_since_last_cleaned", v.prints_since_last_cleaned}, {"last_cleaned_at", v.last_cleaned_at}};
}

void to_json(json& j, const WiperCleanerReplacementStatus& v) {
  j = json{{"usages_since_last_replaced", v.usages_since_last_replaced}, {"last_replaced_at", v.last_replaced_at}};
}

void to_json(json& j, const FlushingFoamStatus& v) {
  j = json{{"usages_since_last_replaced", v.usages_since_last_replaced}};
}

void to_json(json& j, const ParameterStatus& v) { j = json{{"last_updated_at", v.last_updated_at}}; }

void to_json(json& j, const PrintJobStatus& v) { j = json{{"name", v.name}, {"job_id", v.job_id}}; }

void to_json(json& j, const EnvironmentStatus& v) {
  j = json{{"temperature", v.temperature}, {"humidity", v.humidity}};
}

void to_json(json& j, const RealtimeStatus& v) {
  j = RealtimeObject(v, {"maintenance_firmware_version", "ink_level_white12", "ink_level_white34"},
                     v.maintenance_firmware_version, v.ink_level_white12, v.ink_level_white34);
}

void to_json(json& j, const RealtimeStatusEx& v) {
  to_json(j, static_cast<const RealtimeStatus&>(v));
  json added = json::object();
  AddExtendedKeys(added, v);
  j.merge_patch(added);
}

void to_json(json& j, const LiveStatus& v) {
  to_json(j, static_cast<const RealtimeStatusEx&>(v));
  json added = json::object();
  added["maintaining_status"] = v.maintaining_status;
  added["ink_cartridge_status"] = v.ink_cartridge_status;
  added["digits_18_code"] = v.digits_18_code;
  added["serial_number"] = v.serial_number;
  added["temperature"] = v.temperature;
  added["humidity"] = v.humidity;
  j.merge_patch(added);
}

void to_json(json& j, const RealtimeStatusVrn9Base& v) {
  j = RealtimeObject(v, {"actuator_firmware_version", "ink_level_white", "cleaning_solution_level"},
                     v.actuator_firmware_version, v.ink_level_white, v.cleaning_solution_level);
  AddExtendedKeys(j, v);
}

void to_json(json& j, const RealtimeStatusVrn9& v) {
  to_json(j, static_cast<const RealtimeStatusVrn9Base&>(v));
  json added = json::object();
  added["white_ink_circulation_time_until_next_run"] = v.white_ink_circulation_time_until_next_run;
  added["long_time_maintenance_time_remaining"] = v.long_time_maintenance_time_remaining;
  added["printing_time_remaining"] = v.printing_time_remaining;
  j.merge_patch(added);
}

void to_json(json& j, const LiveStatusVrn9& v) {
  to_json(j, static_cast<const RealtimeStatusVrn9Base&>(v));
  json added = json::object();
  added["maintaining_status"] = v.maintaining_status;
  added["digits_18_code"] = v.digits_18_code;
  added["serial_number"] = v.serial_number;
  added["outside"] = v.outside;
  added["right_side"] = v.right_side;
  added["left_side"] = v.left_side;
  j.merge_patch(added);
}

void to_json(json& j, const DeviceInfo& v) {
  j = json{{"driver", EnumValue(v.driver)}, {"device", EnumValue(v.device)}};
}

std::string RenderJson(const json& j) { return j.dump(-1, ' ', false, json::error_handler_t::replace); }

}  // namespace ZdBidi
