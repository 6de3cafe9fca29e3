// Identification and status requests: firmware versions, identifiers, the five status payloads
// and the ink cartridges, all built from the state.
#include <vector>

#include "printer_state.h"

namespace vrn7sim {
namespace {

struct StatusRow {
  uint16_t request;
  uint16_t reply;
  StatusKind kind;
};

const StatusRow kStatusRows[] = {
    {0x87, 0x57, StatusKind::Realtime},     {0x8f, 0x5e, StatusKind::RealtimeEx}, {0x98, 0x62, StatusKind::Live},
    {0xa4, 0x6e, StatusKind::RealtimeVrn9}, {0xa5, 0x6f, StatusKind::LiveVrn9},
};

nlohmann::json zeros(size_t n) { return nlohmann::json(std::vector<int>(n, 0)); }

nlohmann::json defaultStatus() {
  const nlohmann::json version = {1, 2, 0, 3};
  nlohmann::json s = {
      {"printer_status", 0x04},
      {"errors_fatal", zeros(20)},
      {"errors_fatal_2", zeros(20)},
      {"errors_usual", zeros(20)},
      {"errors_wait_ok", zeros(20)},
      {"errors_wait_ok_2", zeros(20)},
      {"warnings", zeros(20)},
      {"print_direction", 0},
      {"backlight", 5},
      {"screen_timeout", 2},
      {"menu_timeout", 1},
      {"speaker_volume", 3},
      {"temperature_in", 1},
      {"low_temperature_mode_enabled", false},
      {"auto_cleaning_setting", 1},
      {"auto_cleaning_start_timing", 0},
      {"flushing_interval", 10},
      {"flushing_volume", 2},
      {"auto_job_delete_enabled", false},
      {"receiving_print_enabled", true},
      {"print_button_enabled", true},
      {"menu_operation_locked", false},
      {"dhcp_enabled", false},
      {"hostname", "VRN7-SIM"},
      {"ip_address", {192, 168, 0, 10}},
      {"subnet_mask", {255, 255, 255, 0}},
      {"default_gateway", {192, 168, 0, 1}},
      {"total_prints", 1234},
      {"main_firmware_version", version},
      {"maintenance_firmware_version", version},
      {"lcd_firmware_version", version},
      {"head_firmware_version", version},
      {"message_data_version", version},
      {"font_data_version", version},
      {"test_print_data_version", version},
      {"ink_level_black", 80},
      {"ink_level_yellow", 70},
      {"ink_level_cyan", 60},
      {"ink_level_magenta", 50},
      {"ink_level_white12", 40},
      {"ink_level_white34", -1},
      {"auto_cleaning", {{"prints_since_last_maintained", 7}, {"last_maintained_at", 631152000}}},
      {"white_ink_circulation", {{"last_maintained_at", 631152000}}},
      {"white_ink_refill", {{"last_maintained_at", 631152000}}},
      {"cap_wiper", {{"last_cleaned_at", 631152000}, {"prints_since_last_cleaned", 8}}},
      {"nozzle_guards", {{"last_cleaned_at", 631152000}, {"prints_since_last_cleaned", 9}}},
      {"wiper_cleaner_for_color", {{"last_replaced_at", 631152000}, {"usages_since_last_replaced", 10}}},
      {"wiper_cleaner_for_white", {{"last_replaced_at", 631152000}, {"usages_since_last_replaced", 11}}},
      {"flushing_foam_for_color", {{"usages_since_last_replaced", 12}}},
      {"flushing_foam_for_white", {{"usages_since_last_replaced", 13}}},
      {"carriage_speed_adjustment", {{"last_updated_at", 0}}},
      {"v_rating_setting", {{"last_updated_at", 0}}},
      {"firing_adjustment", {{"last_updated_at", 0}}},
      {"platen_rolling_adjustment", {{"last_updated_at", 0}}},
      {"white_color_alignment", {{"last_updated_at", 0}}},
      {"platen_status", 0},
      {"current_job", {{"name", ""}, {"job_id", 0}}},
      {"reserved_job", {{"name", ""}, {"job_id", 0}}},
      {"maintaining_status", 0},
      {"digits_18_code", "123456789012345678"},
      {"serial_number", "VRN7S0000001"},
      {"temperature", 25},
      {"humidity", 40},
      {"white_ink_circulation_time_until_next_run", 0},
      {"long_time_maintenance_time_remaining", 0},
      {"printing_time_remaining", 0},
      {"outside", {{"temperature", 25}, {"humidity", 40}}},
      {"right_side", {{"temperature", 26}, {"humidity", 41}}},
      {"left_side", {{"temperature", 27}, {"humidity", 42}}},
  };
  return s;
}

nlohmann::json cartridge(uint32_t capacity, uint64_t remain) {
  return {{"exists", true}, {"status", 0}, {"capacity", capacity}, {"remain", remain}};
}

}  // namespace

VRN7SIM_HANDLER_GROUP(identification_and_status) {
  table.addDefaults([](nlohmann::json& s) {
    s["status"] = defaultStatus();
    s["status_result"] = 0;
    s["status_sizes"] = nlohmann::json::object();
    s["identity"] = {{"digits_18_code", "123456789012345678"},
                     {"serial_number", "VRN7S0000001"},
                     {"mac_address", {0x02, 0x00, 0x00, 0x12, 0x34, 0x56}}};
    s["firmware_versions"] = nlohmann::json::array({{{"id", 0x0100}, {"version", 0x01020003}},
                                                    {{"id", 0x0200}, {"version", 0x01000001}},
                                                    {{"id", 0x0201}, {"version", 0x01000002}},
                                                    {{"id", 0x0300}, {"version", 0x02000010}},
                                                    {{"id", 0x0400}, {"version", 0x02000011}},
                                                    {{"id", 0x0500}, {"version", 0x02000012}},
                                                    {{"id", 0x0600}, {"version", 0x03000020}},
                                                    {{"id", 0x0601}, {"version", 0x03000021}},
                                                    {{"id", 0x0700}, {"version", 0x04000030}}});
    s["ink_cartridges"] = {{"black", cartridge(2, 1000)},  {"yellow", cartridge(2, 900)},
                           {"cyan", cartridge(2, 800)},    {"magenta", cartridge(2, 700)},
                           {"white12", cartridge(3, 600)}, {"white34", cartridge(3, 500)}};
  });

  // Versions: one 16-byte entry per component, the component id first, the version word at 4.
  table.add(0x1b, [](const WireCommand& req, HandlerContext& ctx) {
    if (!inMaintenance(req, ctx)) return replies(0x04, resultPayload(kResultNotInMaintenance, 4));
    const nlohmann::json& list = ctx.state["firmware_versions"];
    auto out = resultPayload(0, 4 + 16 * list.size());
    for (size_t i = 0; i < list.size(); ++i) {
      putBE16(out, 4 + 16 * i, list[i]["id"].get<uint16_t>());
      putBE32(out, 4 + 16 * i + 4, list[i]["version"].get<uint32_t>());
    }
    return replies(0x04, out);
  });

  table.add(0x6c, [](const WireCommand& req, HandlerContext& ctx) {
    if (!inMaintenance(req, ctx)) return replies(0x3c, resultPayload(kResultNotInMaintenance, 46));
    const nlohmann::json& id = ctx.state["identity"];
    auto out = resultPayload(0, 46);
    putText(out, 4, 18, id.value("digits_18_code", ""));
    putText(out, 22, 18, id.value("serial_number", ""));
    for (size_t i = 0; i < 6; ++i) out[40 + i] = id["mac_address"][i].get<uint8_t>();
    return replies(0x3c, out);
  });

  for (const StatusRow& row : kStatusRows) {
    table.add(row.request, [&row](const WireCommand&, HandlerContext& ctx) {
      return replies(row.reply, buildStatusPayload(ctx.state, row.kind));
    });
  }

  table.add(0x8e, [](const WireCommand&, HandlerContext& ctx) {
    auto out = resultPayload(0, 4);
    const auto records = buildInkCartridgeRecords(ctx.state);
    out.insert(out.end(), records.begin(), records.end());
    return replies(0x5d, out);
  });
}

}  // namespace vrn7sim
