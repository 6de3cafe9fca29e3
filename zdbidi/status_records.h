// The printer's five fixed-layout status payloads as plain records, with their readers and the
// status-word decoders.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "commands/ink_cartridge.h"
#include "commands/shared_types.h"
#include "sequence_ref.h"

namespace ZdBidi {

using StatusBytes = SequenceRef<unsigned char>;
using CodeList = std::array<uint16_t, 20>;

// Complete payload lengths; bytes after them are ignored.
inline constexpr size_t kRealtimeStatusSize = 428;
inline constexpr size_t kRealtimeStatusExSize = 696;
inline constexpr size_t kLiveStatusSize = 864;
inline constexpr size_t kRealtimeStatusVrn9Size = 708;
inline constexpr size_t kLiveStatusVrn9Size = 760;

// The enumerations keep the payload byte as it is, also a byte without a name.
enum class PrintDirection : uint8_t { Bidirectional = 0, Unidirectional = 2, Auto = 6 };
enum class ScreenTimeout : uint8_t {
  None = 0,
  After5Minutes = 1,
  After10Minutes = 2,
  After15Minutes = 3,
  After30Minutes = 4
};
enum class MenuTimeout : uint8_t { AfterAMinute = 0, After3Minutes = 1, After5Minutes = 2 };
enum class TemperatureUnit : uint8_t { Fahrenheit = 0, Celsius = 1 };
enum class AutoCleaningStartTiming : uint8_t { ConductBeforePrinting = 0, ConductAfterPrinting = 1 };

struct PrinterStatus {
  bool initializing = false, standby = false, ready = false, printing = false, menuing = false, error = false,
       platen_moved = false;
  friend bool operator==(const PrinterStatus&, const PrinterStatus&) = default;
};

struct PlatenStatus {
  bool stopping = false, operating = false, line_feeding = false, loading = false, unloading = false, settling = false;
  friend bool operator==(const PlatenStatus&, const PlatenStatus&) = default;
};

struct MaintainingStatus {
  bool under_maintenance = false, auto_cleaning = false, white_ink_circulation = false, white_tank_agitation = false,
       closure_cleaning = false, subtank_refill = false, white_ink_refill = false;
  friend bool operator==(const MaintainingStatus&, const MaintainingStatus&) = default;
};

struct AutoCleaningStatus {
  uint32_t prints_since_last_maintained = 0;
  commands::DateTime last_maintained_at;
};

struct LastMaintained {
  commands::DateTime last_maintained_at;
};

struct PartsMaintenanceStatus {
  uint32_t prints_since_last_cleaned = 0;
  commands::DateTime last_cleaned_at;
};

struct WiperCleanerReplacementStatus {
  uint32_t usages_since_last_replaced = 0;
  commands::DateTime last_replaced_at;
};

struct FlushingFoamStatus {
  uint32_t usages_since_last_replaced = 0;
};

struct ParameterStatus {
  commands::DateTime last_updated_at;
};

struct PrintJobStatus {
  std::string name;
  uint32_t job_id = 0;
};

struct EnvironmentStatus {
  int32_t temperature = 0;
  int32_t humidity = 0;
};

// Fields of the realtime block shared by every layout. The three Vrn9 records use other names
// for three of them (see RealtimeStatusVrn9Base).
#define ZDBIDI_REALTIME_FIELDS(MAINTENANCE_FW, WHITE_A, WHITE_B)                                                \
  PrinterStatus printer_status;                                                                                 \
  CodeList errors_fatal{}, errors_fatal_2{}, errors_usual{}, errors_wait_ok{}, errors_wait_ok_2{}, warnings{};  \
  PrintDirection print_direction{};                                                                             \
  uint8_t backlight = 0;                                                                                        \
  ScreenTimeout screen_timeout{};                                                                               \
  MenuTimeout menu_timeout{};                                                                                   \
  uint8_t speaker_volume = 0;                                                                                   \
  TemperatureUnit temperature_in{};                                                                             \
  bool low_temperature_mode_enabled = false;                                                                    \
  uint8_t auto_cleaning_setting = 0;                                                                            \
  AutoCleaningStartTiming auto_cleaning_start_timing{};                                                         \
  uint8_t flushing_interval = 0, flushing_volume = 0;                                                           \
  bool auto_job_delete_enabled = false, receiving_print_enabled = false, print_button_enabled = false,          \
       menu_operation_locked = false, dhcp_enabled = false;                                                     \
  std::string hostname;                                                                                         \
  commands::Ipv4Address ip_address, subnet_mask, default_gateway;                                               \
  uint32_t total_prints = 0;                                                                                    \
  commands::FirmwareVersion main_firmware_version, MAINTENANCE_FW, lcd_firmware_version, head_firmware_version, \
      message_data_version, font_data_version, test_print_data_version;                                         \
  int16_t ink_level_black = 0, ink_level_yellow = 0, ink_level_cyan = 0, ink_level_magenta = 0, WHITE_A = 0,    \
          WHITE_B = 0;                                                                                          \
  AutoCleaningStatus auto_cleaning;                                                                             \
  LastMaintained white_ink_circulation, white_ink_refill;                                                       \
  PartsMaintenanceStatus cap_wiper, nozzle_guards;                                                              \
  WiperCleanerReplacementStatus wiper_cleaner_for_color, wiper_cleaner_for_white;                               \
  FlushingFoamStatus flushing_foam_for_color, flushing_foam_for_white;                                          \
  ParameterStatus carriage_speed_adjustment, v_rating_setting, firing_adjustment, platen_rolling_adjustment,    \
      white_color_alignment

struct RealtimeStatus {
  ZDBIDI_REALTIME_FIELDS(maintenance_firmware_version, ink_level_white12, ink_level_white34);

  static RealtimeStatus From(StatusBytes payload, bool& ok);
};

struct RealtimeStatusEx : RealtimeStatus {
  PlatenStatus platen_status;
  PrintJobStatus current_job;
  PrintJobStatus reserved_job;

  static RealtimeStatusEx From(StatusBytes payload, bool& ok);
};

struct LiveStatus : RealtimeStatusEx {
  MaintainingStatus maintaining_status;
  commands::CmykWhiteInkCartridgeStatus ink_cartridge_status;
  std::string digits_18_code;
  std::string serial_number;
  int32_t temperature = 0;
  int32_t humidity = 0;

  static LiveStatus From(StatusBytes payload, bool& ok);
};

struct RealtimeStatusVrn9Base {
  ZDBIDI_REALTIME_FIELDS(actuator_firmware_version, ink_level_white, cleaning_solution_level);
  PlatenStatus platen_status;
  PrintJobStatus current_job;
  PrintJobStatus reserved_job;
};

#undef ZDBIDI_REALTIME_FIELDS

struct RealtimeStatusVrn9 : RealtimeStatusVrn9Base {
  // Counts passed through without a unit.
  int32_t white_ink_circulation_time_until_next_run = 0;
  int32_t long_time_maintenance_time_remaining = 0;
  int32_t printing_time_remaining = 0;

  static RealtimeStatusVrn9 From(StatusBytes payload, bool& ok);
};

struct LiveStatusVrn9 : RealtimeStatusVrn9Base {
  MaintainingStatus maintaining_status;
  std::string digits_18_code;
  std::string serial_number;
  EnvironmentStatus outside, right_side, left_side;

  static LiveStatusVrn9 From(StatusBytes payload, bool& ok);
};

// True when the payload holds a realtime block whose enumeration and flag bytes all take values
// the layout gives them. For payloads that carry no result of their own (the control port), where
// nothing else tells a status from other bytes of the right length.
bool StatusBytesInRange(StatusBytes payload);

PrinterStatus ParsePrinterStatus(uint32_t word);
PlatenStatus ParsePlatenStatus(uint32_t word);
MaintainingStatus ParseMaintainingStatus(uint64_t word);

// The first min(size, N) bytes (N = 4) or big-endian 16-bit values (N = 20); the rest 0.
template <typename T, size_t N>
std::array<T, N> to_array(StatusBytes bytes);
template <>
std::array<uint8_t, 4> to_array<uint8_t, 4>(StatusBytes bytes);
template <>
std::array<uint16_t, 20> to_array<uint16_t, 20>(StatusBytes bytes);

// The bytes before the first zero byte, or all of them.
std::string to_str(StatusBytes bytes);

namespace commands {

// Result of the job protocol's status replies: the result byte and the whole payload.
struct RawStatusResponse {
  uint32_t result_code = 0;
  std::vector<uint8_t> payload;
};

// A payload of 3 bytes or fewer is IncorrectResponse; the result is the first byte alone.
RawStatusResponse ParseRealtimeStatusResponse(StatusBytes payload);

}  // namespace commands

}  // namespace ZdBidi
