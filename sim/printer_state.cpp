// State of the simulated printer that several handler groups share, and its status payloads.
// The layouts here are written out on their own, apart from the library's readers, so that an
// offset slip on either side shows up in the scenario tests.
#include "printer_state.h"

#include <chrono>

#include "byte_order.h"

namespace vrn7sim {

namespace {

constexpr int64_t kEpoch2000 = 946684800;
constexpr uint16_t kMaintenanceRequest = 0x16;

enum class Kind { U8, Flag, I16, U32, I32, U64, Date, Version, Address, Codes, Text };

struct Field {
  const char* path;  // JSON pointer into state "status"
  size_t offset;
  Kind kind;
  size_t size;  // text fields
};

// Head, realtime and extended blocks: the same in every payload.
const Field kCommonFields[] = {
    {"/printer_status", 4, Kind::U32, 0},
    {"/errors_fatal", 8, Kind::Codes, 0},
    {"/errors_fatal_2", 48, Kind::Codes, 0},
    {"/errors_usual", 88, Kind::Codes, 0},
    {"/errors_wait_ok", 128, Kind::Codes, 0},
    {"/errors_wait_ok_2", 168, Kind::Codes, 0},
    {"/warnings", 208, Kind::Codes, 0},
    {"/print_direction", 248, Kind::U8, 0},
    {"/backlight", 249, Kind::U8, 0},
    {"/screen_timeout", 250, Kind::U8, 0},
    {"/menu_timeout", 251, Kind::U8, 0},
    {"/speaker_volume", 252, Kind::U8, 0},
    {"/temperature_in", 253, Kind::U8, 0},
    {"/low_temperature_mode_enabled", 254, Kind::Flag, 0},
    {"/auto_cleaning_setting", 255, Kind::U8, 0},
    {"/auto_cleaning_start_timing", 256, Kind::U8, 0},
    {"/flushing_interval", 257, Kind::U8, 0},
    {"/flushing_volume", 258, Kind::U8, 0},
    {"/auto_job_delete_enabled", 259, Kind::Flag, 0},
    {"/receiving_print_enabled", 260, Kind::Flag, 0},
    {"/print_button_enabled", 261, Kind::Flag, 0},
    {"/menu_operation_locked", 262, Kind::Flag, 0},
    {"/dhcp_enabled", 263, Kind::Flag, 0},
    {"/hostname", 264, Kind::Text, 32},
    {"/ip_address", 296, Kind::Address, 0},
    {"/subnet_mask", 300, Kind::Address, 0},
    {"/default_gateway", 304, Kind::Address, 0},
    {"/total_prints", 308, Kind::U32, 0},
    {"/main_firmware_version", 312, Kind::Version, 0},
    {"/maintenance_firmware_version", 316, Kind::Version, 0},
    {"/lcd_firmware_version", 320, Kind::Version, 0},
    {"/head_firmware_version", 324, Kind::Version, 0},
    {"/message_data_version", 328, Kind::Version, 0},
    {"/font_data_version", 332, Kind::Version, 0},
    {"/test_print_data_version", 336, Kind::Version, 0},
    {"/ink_level_black", 340, Kind::I16, 0},
    {"/ink_level_yellow", 342, Kind::I16, 0},
    {"/ink_level_cyan", 344, Kind::I16, 0},
    {"/ink_level_magenta", 346, Kind::I16, 0},
    {"/ink_level_white12", 348, Kind::I16, 0},
    {"/ink_level_white34", 350, Kind::I16, 0},
    {"/auto_cleaning/prints_since_last_maintained", 352, Kind::U32, 0},
    {"/auto_cleaning/last_maintained_at", 356, Kind::Date, 0},
    {"/white_ink_circulation/last_maintained_at", 360, Kind::Date, 0},
    {"/white_ink_refill/last_maintained_at", 364, Kind::Date, 0},
    {"/cap_wiper/last_cleaned_at", 368, Kind::Date, 0},
    {"/cap_wiper/prints_since_last_cleaned", 372, Kind::U32, 0},
    {"/nozzle_guards/last_cleaned_at", 376, Kind::Date, 0},
    {"/nozzle_guards/prints_since_last_cleaned", 380, Kind::U32, 0},
    {"/wiper_cleaner_for_color/last_replaced_at", 384, Kind::Date, 0},
    {"/wiper_cleaner_for_color/usages_since_last_replaced", 388, Kind::U32, 0},
    {"/wiper_cleaner_for_white/last_replaced_at", 392, Kind::Date, 0},
    {"/wiper_cleaner_for_white/usages_since_last_replaced", 396, Kind::U32, 0},
    {"/flushing_foam_for_color/usages_since_last_replaced", 400, Kind::U32, 0},
    {"/flushing_foam_for_white/usages_since_last_replaced", 404, Kind::U32, 0},
    {"/carriage_speed_adjustment/last_updated_at", 408, Kind::Date, 0},
    {"/v_rating_setting/last_updated_at", 412, Kind::Date, 0},
    {"/firing_adjustment/last_updated_at", 416, Kind::Date, 0},
    {"/platen_rolling_adjustment/last_updated_at", 420, Kind::Date, 0},
    {"/white_color_alignment/last_updated_at", 424, Kind::Date, 0},
};

const Field kExtendedFields[] = {
    {"/platen_status", 428, Kind::U32, 0},       {"/current_job/name", 432, Kind::Text, 128},
    {"/current_job/job_id", 560, Kind::U32, 0},  {"/reserved_job/name", 564, Kind::Text, 128},
    {"/reserved_job/job_id", 692, Kind::U32, 0},
};

const Field kLiveFields[] = {
    {"/maintaining_status", 696, Kind::U64, 0}, {"/digits_18_code", 824, Kind::Text, 20},
    {"/serial_number", 844, Kind::Text, 12},    {"/temperature", 856, Kind::I32, 0},
    {"/humidity", 860, Kind::I32, 0},
};

const Field kVrn9CounterFields[] = {
    {"/white_ink_circulation_time_until_next_run", 696, Kind::I32, 0},
    {"/long_time_maintenance_time_remaining", 700, Kind::I32, 0},
    {"/printing_time_remaining", 704, Kind::I32, 0},
};

const Field kVrn9LiveFields[] = {
    {"/maintaining_status", 696, Kind::U64, 0},  {"/digits_18_code", 704, Kind::Text, 20},
    {"/serial_number", 724, Kind::Text, 12},     {"/outside/temperature", 736, Kind::I32, 0},
    {"/outside/humidity", 740, Kind::I32, 0},    {"/right_side/temperature", 744, Kind::I32, 0},
    {"/right_side/humidity", 748, Kind::I32, 0}, {"/left_side/temperature", 752, Kind::I32, 0},
    {"/left_side/humidity", 756, Kind::I32, 0},
};

void putBE64(std::vector<uint8_t>& out, size_t offset, uint64_t v) {
  if (out.size() < offset + 8) out.resize(offset + 8, 0);
  vrn7::putBe64(out, offset, v);
}

// Four bytes from an array of four numbers.
void putBytes4(std::vector<uint8_t>& out, size_t offset, const nlohmann::json& v) {
  for (size_t i = 0; i < 4 && v.is_array() && i < v.size(); ++i) out[offset + i] = v[i].get<uint8_t>();
}

void put(std::vector<uint8_t>& out, const Field& f, const nlohmann::json& status) {
  const nlohmann::json::json_pointer ptr(f.path);
  if (!status.contains(ptr)) return;
  const nlohmann::json& v = status.at(ptr);
  switch (f.kind) {
    case Kind::U8: out[f.offset] = v.get<uint8_t>(); break;
    case Kind::Flag: out[f.offset] = v.get<bool>() ? 1 : 0; break;
    case Kind::I16: putBE16(out, f.offset, static_cast<uint16_t>(v.get<int16_t>())); break;
    case Kind::U32:
    case Kind::Date: putBE32(out, f.offset, v.get<uint32_t>()); break;
    case Kind::I32: putBE32(out, f.offset, static_cast<uint32_t>(v.get<int32_t>())); break;
    case Kind::U64: putBE64(out, f.offset, v.get<uint64_t>()); break;
    case Kind::Version:
    case Kind::Address: putBytes4(out, f.offset, v); break;
    case Kind::Codes:
      for (size_t i = 0; i < 20 && i < v.size(); ++i) putBE16(out, f.offset + 2 * i, v[i].get<uint16_t>());
      break;
    case Kind::Text: putText(out, f.offset, f.size, v.get<std::string>()); break;
  }
}

template <size_t N>
void putAll(std::vector<uint8_t>& out, const Field (&fields)[N], const nlohmann::json& status) {
  for (const Field& f : fields) put(out, f, status);
}

const char* kindName(StatusKind kind) {
  switch (kind) {
    case StatusKind::Realtime: return "realtime";
    case StatusKind::RealtimeEx: return "realtime_ex";
    case StatusKind::Live: return "live";
    case StatusKind::RealtimeVrn9: return "realtime_vrn9";
    case StatusKind::LiveVrn9: return "live_vrn9";
  }
  return "";
}

}  // namespace

uint32_t printerNow(const nlohmann::json& state) {
  const int64_t now =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  const int64_t offset = state.contains("clock") ? state["clock"].value("offset", int64_t{0}) : 0;
  return static_cast<uint32_t>(now - kEpoch2000 + offset);
}

bool inMaintenance(const WireCommand& request, const HandlerContext& ctx) {
  for (const WireCommand& c : ctx.request) {
    if (&c == &request) return false;
    if (c.code == kMaintenanceRequest) return true;
  }
  return false;
}

void putText(std::vector<uint8_t>& out, size_t offset, size_t size, const std::string& text) {
  if (out.size() < offset + size) out.resize(offset + size, 0);
  for (size_t i = 0; i < size; ++i) out[offset + i] = i < text.size() ? static_cast<uint8_t>(text[i]) : 0;
}

std::string getText(const std::vector<uint8_t>& in, size_t offset, size_t size) {
  std::string s;
  for (size_t i = offset; i < offset + size && i < in.size() && in[i] != 0; ++i) s += static_cast<char>(in[i]);
  return s;
}

std::vector<uint8_t> buildInkCartridgeRecords(const nlohmann::json& state) {
  static const char* const kWireOrder[] = {"black", "yellow", "cyan", "magenta", "white12", "white34"};
  std::vector<uint8_t> out(6 * 20, 0);
  if (!state.contains("ink_cartridges")) return out;
  const nlohmann::json& inks = state["ink_cartridges"];
  for (size_t i = 0; i < 6; ++i) {
    if (!inks.contains(kWireOrder[i])) continue;
    const nlohmann::json& c = inks[kWireOrder[i]];
    const size_t off = 20 * i;
    putBE32(out, off, c.value("exists", false) ? 1 : 0);
    putBE32(out, off + 4, c.value("status", uint32_t{0}));
    putBE32(out, off + 8, c.value("capacity", uint32_t{0}));
    putBE64(out, off + 12, c.value("remain", uint64_t{0}));
  }
  return out;
}

std::vector<uint8_t> buildStatusPayload(const nlohmann::json& state, StatusKind kind) {
  static const size_t kSizes[] = {428, 696, 864, 708, 760};
  std::vector<uint8_t> out(kSizes[static_cast<int>(kind)], 0);
  const nlohmann::json status = state.value("status", nlohmann::json::object());
  out[0] = state.value("status_result", uint8_t{0});
  putAll(out, kCommonFields, status);
  if (kind != StatusKind::Realtime) putAll(out, kExtendedFields, status);
  if (kind == StatusKind::Live) {
    putAll(out, kLiveFields, status);
    const auto inks = buildInkCartridgeRecords(state);
    std::copy(inks.begin(), inks.end(), out.begin() + 704);
  }
  if (kind == StatusKind::RealtimeVrn9) putAll(out, kVrn9CounterFields, status);
  if (kind == StatusKind::LiveVrn9) putAll(out, kVrn9LiveFields, status);
  if (state.contains("status_sizes") && state["status_sizes"].contains(kindName(kind)))
    out.resize(state["status_sizes"][kindName(kind)].get<size_t>(), 0);
  return out;
}

}  // namespace vrn7sim
