// Readers of the five status payloads. Offsets are those of the printer's payload layout; every
// multi-byte number is big-endian.
#include "status_records.h"

#include <algorithm>

#include "commands/wire.h"
#include "error.h"

namespace ZdBidi {

namespace {

using wire::Be16;
using wire::Be32;
using wire::Be64;
using Bytes = wire::Bytes;

// Realtime block.
constexpr size_t kPrinterStatusAt = 4;
constexpr size_t kErrorsFatalAt = 8;
constexpr size_t kErrorsFatal2At = 48;
constexpr size_t kErrorsUsualAt = 88;
constexpr size_t kErrorsWaitOkAt = 128;
constexpr size_t kErrorsWaitOk2At = 168;
constexpr size_t kWarningsAt = 208;
constexpr size_t kCodeListSize = 40;
constexpr size_t kPrintDirectionAt = 248;
constexpr size_t kBacklightAt = 249;
constexpr size_t kScreenTimeoutAt = 250;
constexpr size_t kMenuTimeoutAt = 251;
constexpr size_t kSpeakerVolumeAt = 252;
constexpr size_t kTemperatureInAt = 253;
constexpr size_t kLowTemperatureModeAt = 254;
constexpr size_t kAutoCleaningSettingAt = 255;
constexpr size_t kAutoCleaningStartTimingAt = 256;
constexpr size_t kFlushingIntervalAt = 257;
constexpr size_t kFlushingVolumeAt = 258;
constexpr size_t kAutoJobDeleteAt = 259;
constexpr size_t kReceivingPrintAt = 260;
constexpr size_t kPrintButtonAt = 261;
constexpr size_t kMenuLockedAt = 262;
constexpr size_t kDhcpAt = 263;
constexpr size_t kHostnameAt = 264;
constexpr size_t kHostnameSize = 32;
constexpr size_t kIpAddressAt = 296;
constexpr size_t kSubnetMaskAt = 300;
constexpr size_t kGatewayAt = 304;
constexpr size_t kTotalPrintsAt = 308;
constexpr size_t kMainFirmwareAt = 312;
constexpr size_t kMaintenanceFirmwareAt = 316;
constexpr size_t kLcdFirmwareAt = 320;
constexpr size_t kHeadFirmwareAt = 324;
constexpr size_t kMessageDataAt = 328;
constexpr size_t kFontDataAt = 332;
constexpr size_t kTestPrintDataAt = 336;
constexpr size_t kInkBlackAt = 340;
constexpr size_t kInkYellowAt = 342;
constexpr size_t kInkCyanAt = 344;
constexpr size_t kInkMagentaAt = 346;
constexpr size_t kInkWhite12At = 348;
constexpr size_t kInkWhite34At = 350;
constexpr size_t kAutoCleaningCountAt = 352;
constexpr size_t kAutoCleaningDateAt = 356;
constexpr size_t kWhiteCirculationDateAt = 360;
constexpr size_t kWhiteRefillDateAt = 364;
constexpr size_t kCapWiperDateAt = 368;
constexpr size_t kCapWiperCountAt = 372;
constexpr size_t kNozzleGuardsDateAt = 376;
constexpr size_t kNozzleGuardsCountAt = 380;
constexpr size_t kWiperColorDateAt = 384;
constexpr size_t kWiperColorCountAt = 388;
constexpr size_t kWiperWhiteDateAt = 392;
constexpr size_t kWiperWhiteCountAt = 396;
constexpr size_t kFoamColorCountAt = 400;
constexpr size_t kFoamWhiteCountAt = 404;
constexpr size_t kCarriageSpeedDateAt = 408;
constexpr size_t kVRatingDateAt = 412;
constexpr size_t kFiringDateAt = 416;
constexpr size_t kPlatenRollingDateAt = 420;
constexpr size_t kWhiteColorAlignmentDateAt = 424;

// Extended block.
constexpr size_t kPlatenStatusAt = 428;
constexpr size_t kCurrentJobNameAt = 432;
constexpr size_t kCurrentJobIdAt = 560;
constexpr size_t kReservedJobNameAt = 564;
constexpr size_t kReservedJobIdAt = 692;
constexpr size_t kJobNameSize = 128;

// Live block.
constexpr size_t kMaintainingStatusAt = 696;
constexpr size_t kInkCartridgesAt = 704;
constexpr size_t kDigits18CodeAt = 824;
constexpr size_t kSerialNumberAt = 844;
constexpr size_t kEnvironmentAt = 856;
constexpr size_t kDigits18CodeSize = 20;
constexpr size_t kSerialNumberSize = 12;

// Vrn9 counter block.
constexpr size_t kCirculationRunAt = 696;
constexpr size_t kLongMaintenanceAt = 700;
constexpr size_t kPrintingRemainingAt = 704;

// Vrn9 live block.
constexpr size_t kVrn9Digits18CodeAt = 704;
constexpr size_t kVrn9SerialNumberAt = 724;
constexpr size_t kVrn9OutsideAt = 736;
constexpr size_t kVrn9RightSideAt = 744;
constexpr size_t kVrn9LeftSideAt = 752;

constexpr size_t kEnvironmentPairSize = 8;

static_assert(kWhiteColorAlignmentDateAt + 4 == kRealtimeStatusSize);
static_assert(kReservedJobIdAt + 4 == kRealtimeStatusExSize);
static_assert(kEnvironmentAt + kEnvironmentPairSize == kLiveStatusSize);
static_assert(kInkCartridgesAt + commands::kInkCartridgeCount * commands::kInkCartridgeRecordSize == kDigits18CodeAt);
static_assert(kPrintingRemainingAt + 4 == kRealtimeStatusVrn9Size);
static_assert(kVrn9LeftSideAt + kEnvironmentPairSize == kLiveStatusVrn9Size);

commands::DateTime DateAt(Bytes p, size_t off) { return commands::DateTime{Be32(p, off)}; }

commands::FirmwareVersion VersionAt(Bytes p, size_t off) {
  return commands::FirmwareVersion::From(wire::AsRef(wire::Slice(p, off, 4)));
}

commands::Ipv4Address AddressAt(Bytes p, size_t off) {
  return commands::Ipv4Address(to_array<uint8_t, 4>(wire::AsRef(wire::Slice(p, off, 4))));
}

CodeList CodesAt(Bytes p, size_t off) {
  return to_array<uint16_t, 20>(wire::AsRef(wire::Slice(p, off, kCodeListSize)));
}

std::string TextAt(Bytes p, size_t off, size_t n) { return to_str(wire::AsRef(wire::Slice(p, off, n))); }

int16_t LevelAt(Bytes p, size_t off) { return static_cast<int16_t>(Be16(p, off)); }

// The three fields that the Vrn9 layouts name differently.
template <typename R>
struct RenamedFields;

template <>
struct RenamedFields<RealtimeStatus> {
  static constexpr auto maintenance_fw = &RealtimeStatus::maintenance_firmware_version;
  static constexpr auto white_a = &RealtimeStatus::ink_level_white12;
  static constexpr auto white_b = &RealtimeStatus::ink_level_white34;
};

template <>
struct RenamedFields<RealtimeStatusVrn9Base> {
  static constexpr auto maintenance_fw = &RealtimeStatusVrn9Base::actuator_firmware_version;
  static constexpr auto white_a = &RealtimeStatusVrn9Base::ink_level_white;
  static constexpr auto white_b = &RealtimeStatusVrn9Base::cleaning_solution_level;
};

// Head and realtime block; R is RealtimeStatus or RealtimeStatusVrn9Base.
template <typename R>
bool ReadRealtimeBlock(Bytes p, R& r) {
  if (p.size() < kRealtimeStatusSize) return false;
  r.printer_status = ParsePrinterStatus(Be32(p, kPrinterStatusAt));
  r.errors_fatal = CodesAt(p, kErrorsFatalAt);
  r.errors_fatal_2 = CodesAt(p, kErrorsFatal2At);
  r.errors_usual = CodesAt(p, kErrorsUsualAt);
  r.errors_wait_ok = CodesAt(p, kErrorsWaitOkAt);
  r.errors_wait_ok_2 = CodesAt(p, kErrorsWaitOk2At);
  r.warnings = CodesAt(p, kWarningsAt);
  r.print_direction = static_cast<PrintDirection>(p[kPrintDirectionAt]);
  r.backlight = p[kBacklightAt];
  r.screen_timeout = static_cast<ScreenTimeout>(p[kScreenTimeoutAt]);
  r.menu_timeout = static_cast<MenuTimeout>(p[kMenuTimeoutAt]);
  r.speaker_volume = p[kSpeakerVolumeAt];
  r.temperature_in = static_cast<TemperatureUnit>(p[kTemperatureInAt]);
  r.low_temperature_mode_enabled = p[kLowTemperatureModeAt] != 0;
  r.auto_cleaning_setting = p[kAutoCleaningSettingAt];
  r.auto_cleaning_start_timing = static_cast<AutoCleaningStartTiming>(p[kAutoCleaningStartTimingAt]);
  r.flushing_interval = p[kFlushingIntervalAt];
  r.flushing_volume = p[kFlushingVolumeAt];
  r.auto_job_delete_enabled = p[kAutoJobDeleteAt] != 0;
  r.receiving_print_enabled = p[kReceivingPrintAt] != 0;
  r.print_button_enabled = p[kPrintButtonAt] != 0;
  r.menu_operation_locked = p[kMenuLockedAt] != 0;
  r.dhcp_enabled = p[kDhcpAt] != 0;
  r.hostname = TextAt(p, kHostnameAt, kHostnameSize);
  r.ip_address = AddressAt(p, kIpAddressAt);
  r.subnet_mask = AddressAt(p, kSubnetMaskAt);
  r.default_gateway = AddressAt(p, kGatewayAt);
  r.total_prints = Be32(p, kTotalPrintsAt);
  r.main_firmware_version = VersionAt(p, kMainFirmwareAt);
  r.*RenamedFields<R>::maintenance_fw = VersionAt(p, kMaintenanceFirmwareAt);
  r.lcd_firmware_version = VersionAt(p, kLcdFirmwareAt);
  r.head_firmware_version = VersionAt(p, kHeadFirmwareAt);
  r.message_data_version = VersionAt(p, kMessageDataAt);
  r.font_data_version = VersionAt(p, kFontDataAt);
  r.test_print_data_version = VersionAt(p, kTestPrintDataAt);
  r.ink_level_black = LevelAt(p, kInkBlackAt);
  r.ink_level_yellow = LevelAt(p, kInkYellowAt);
  r.ink_level_cyan = LevelAt(p, kInkCyanAt);
  r.ink_level_magenta = LevelAt(p, kInkMagentaAt);
  r.*RenamedFields<R>::white_a = LevelAt(p, kInkWhite12At);
  r.*RenamedFields<R>::white_b = LevelAt(p, kInkWhite34At);
  r.auto_cleaning = {Be32(p, kAutoCleaningCountAt), DateAt(p, kAutoCleaningDateAt)};
  r.white_ink_circulation = {DateAt(p, kWhiteCirculationDateAt)};
  r.white_ink_refill = {DateAt(p, kWhiteRefillDateAt)};
  r.cap_wiper = {Be32(p, kCapWiperCountAt), DateAt(p, kCapWiperDateAt)};
  r.nozzle_guards = {Be32(p, kNozzleGuardsCountAt), DateAt(p, kNozzleGuardsDateAt)};
  r.wiper_cleaner_for_color = {Be32(p, kWiperColorCountAt), DateAt(p, kWiperColorDateAt)};
  r.wiper_cleaner_for_white = {Be32(p, kWiperWhiteCountAt), DateAt(p, kWiperWhiteDateAt)};
  r.flushing_foam_for_color = {Be32(p, kFoamColorCountAt)};
  r.flushing_foam_for_white = {Be32(p, kFoamWhiteCountAt)};
  r.carriage_speed_adjustment = {DateAt(p, kCarriageSpeedDateAt)};
  r.v_rating_setting = {DateAt(p, kVRatingDateAt)};
  r.firing_adjustment = {DateAt(p, kFiringDateAt)};
  r.platen_rolling_adjustment = {DateAt(p, kPlatenRollingDateAt)};
  r.white_color_alignment = {DateAt(p, kWhiteColorAlignmentDateAt)};
  return true;
}

// Extended block, read field by field up to where the payload ends; succeeds from 692 bytes.
template <typename R>
bool ReadExtendedBlock(Bytes p, R& r) {
  if (p.size() < kPlatenStatusAt) return false;
  r.platen_status = ParsePlatenStatus(Be32(p, kPlatenStatusAt));
  if (p.size() < kCurrentJobNameAt) return false;
  r.current_job.name = TextAt(p, kCurrentJobNameAt, kJobNameSize);
  if (p.size() < kCurrentJobIdAt) return false;
  r.current_job.job_id = Be32(p, kCurrentJobIdAt);
  if (p.size() < kReservedJobNameAt) return false;
  r.reserved_job.name = TextAt(p, kReservedJobNameAt, kJobNameSize);
  if (p.size() < kReservedJobIdAt) return false;
  r.reserved_job.job_id = Be32(p, kReservedJobIdAt);
  return true;
}

// A temperature and humidity pair needs at least its temperature; a payload ending inside the
// temperature is short like any other.
bool ReadEnvironment(Bytes p, size_t off, int32_t& temperature, int32_t& humidity) {
  if (!wire::Has(p, off, 4)) return false;
  temperature = static_cast<int32_t>(Be32(p, off));
  humidity = static_cast<int32_t>(Be32(p, off + 4));
  return true;
}

bool ReadVrn9Base(Bytes p, RealtimeStatusVrn9Base& r) {
  if (p.size() < kRealtimeStatusExSize) return false;
  return ReadRealtimeBlock(p, r) && ReadExtendedBlock(p, r);
}

// The bytes of the realtime block whose layout names every value they may hold, with the largest.
struct ByteLimit {
  size_t at;
  uint8_t max;
};
constexpr uint8_t kFlagMax = 1;
constexpr ByteLimit kRealtimeByteLimits[] = {
    {kPrintDirectionAt, 6},  // 0, 2 and 6 are named; 1, 3, 4 and 5 are kept without a name
    {kScreenTimeoutAt, 4},
    {kMenuTimeoutAt, 2},
    {kTemperatureInAt, 1},
    {kAutoCleaningStartTimingAt, 1},
    {kLowTemperatureModeAt, kFlagMax},
    {kAutoJobDeleteAt, kFlagMax},
    {kReceivingPrintAt, kFlagMax},
    {kPrintButtonAt, kFlagMax},
    {kMenuLockedAt, kFlagMax},
    {kDhcpAt, kFlagMax},
};

}  // namespace

bool StatusBytesInRange(StatusBytes payload) {
  const Bytes p = wire::AsSpan(payload);
  if (p.size() < kRealtimeStatusSize) return false;
  for (const ByteLimit& b : kRealtimeByteLimits)
    if (p[b.at] > b.max) return false;
  return true;
}

PrinterStatus ParsePrinterStatus(uint32_t w) {
  return PrinterStatus{(w & 0x01) != 0, (w & 0x02) != 0, (w & 0x04) != 0, (w & 0x08) != 0,
                       (w & 0x10) != 0, (w & 0x20) != 0, (w & 0x40) != 0};
}

PlatenStatus ParsePlatenStatus(uint32_t w) {
  return PlatenStatus{w == 0, (w & 0x01) != 0, (w & 0x02) != 0, (w & 0x04) != 0, (w & 0x08) != 0, (w & 0x10) != 0};
}

MaintainingStatus ParseMaintainingStatus(uint64_t w) {
  return MaintainingStatus{w != 0,          (w & 0x01) != 0, (w & 0x02) != 0, (w & 0x04) != 0,
                           (w & 0x08) != 0, (w & 0x10) != 0, (w & 0x20) != 0};
}

template <>
std::array<uint8_t, 4> to_array<uint8_t, 4>(StatusBytes bytes) {
  std::array<uint8_t, 4> a{};
  std::copy_n(bytes.begin(), std::min<size_t>(bytes.size, a.size()), a.begin());
  return a;
}

template <>
std::array<uint16_t, 20> to_array<uint16_t, 20>(StatusBytes bytes) {
  std::array<uint16_t, 20> a{};
  const size_t n = std::min<size_t>(a.size(), bytes.size / 2);
  for (size_t i = 0; i < n; ++i) a[i] = Be16(wire::AsSpan(bytes), 2 * i);
  return a;
}

std::string to_str(StatusBytes bytes) {
  const auto end = std::find(bytes.begin(), bytes.end(), uint8_t{0});
  return std::string(bytes.begin(), end);
}

RealtimeStatus RealtimeStatus::From(StatusBytes payload, bool& ok) {
  RealtimeStatus r;
  ok = ReadRealtimeBlock(wire::AsSpan(payload), r);
  return r;
}

RealtimeStatusEx RealtimeStatusEx::From(StatusBytes payload, bool& ok) {
  RealtimeStatusEx r;
  const Bytes p = wire::AsSpan(payload);
  ok = ReadRealtimeBlock<RealtimeStatus>(p, r) && ReadExtendedBlock(p, r);
  return r;
}

LiveStatus LiveStatus::From(StatusBytes payload, bool& ok) {
  const Bytes p = wire::AsSpan(payload);
  LiveStatus r;
  ok = false;
  if (!ReadRealtimeBlock<RealtimeStatus>(p, r) || !ReadExtendedBlock(p, r)) return r;
  if (p.size() < kMaintainingStatusAt) return r;
  r.maintaining_status = ParseMaintainingStatus(Be64(p, kMaintainingStatusAt));
  if (p.size() < kInkCartridgesAt) return r;
  r.ink_cartridge_status = commands::ParseInkCartridgeRecords(
      wire::Slice(p, kInkCartridgesAt, commands::kInkCartridgeCount * commands::kInkCartridgeRecordSize));
  if (p.size() < kDigits18CodeAt) return r;
  r.digits_18_code = TextAt(p, kDigits18CodeAt, kDigits18CodeSize);
  if (p.size() < kSerialNumberAt) return r;
  r.serial_number = TextAt(p, kSerialNumberAt, kSerialNumberSize);
  if (p.size() < kEnvironmentAt) return r;
  ok = ReadEnvironment(p, kEnvironmentAt, r.temperature, r.humidity);
  return r;
}

RealtimeStatusVrn9 RealtimeStatusVrn9::From(StatusBytes payload, bool& ok) {
  const Bytes p = wire::AsSpan(payload);
  RealtimeStatusVrn9 r;
  ok = false;
  if (!ReadVrn9Base(p, r)) return r;
  r.white_ink_circulation_time_until_next_run = static_cast<int32_t>(Be32(p, kCirculationRunAt));
  if (p.size() < kLongMaintenanceAt) return r;
  r.long_time_maintenance_time_remaining = static_cast<int32_t>(Be32(p, kLongMaintenanceAt));
  if (p.size() < kPrintingRemainingAt) return r;
  r.printing_time_remaining = static_cast<int32_t>(Be32(p, kPrintingRemainingAt));
  ok = true;
  return r;
}

LiveStatusVrn9 LiveStatusVrn9::From(StatusBytes payload, bool& ok) {
  const Bytes p = wire::AsSpan(payload);
  LiveStatusVrn9 r;
  ok = false;
  if (!ReadVrn9Base(p, r)) return r;
  r.maintaining_status = ParseMaintainingStatus(Be64(p, kMaintainingStatusAt));
  if (p.size() < kVrn9Digits18CodeAt) return r;
  r.digits_18_code = TextAt(p, kVrn9Digits18CodeAt, kDigits18CodeSize);
  if (p.size() < kVrn9SerialNumberAt) return r;
  r.serial_number = TextAt(p, kVrn9SerialNumberAt, kSerialNumberSize);
  const std::pair<size_t, EnvironmentStatus*> pairs[] = {{kVrn9OutsideAt, &r.outside},
                                                         {kVrn9RightSideAt, &r.right_side},
                                                         {kVrn9LeftSideAt, &r.left_side}};
  for (const auto& [off, env] : pairs) {
    if (p.size() < off || !ReadEnvironment(p, off, env->temperature, env->humidity)) return r;
  }
  ok = true;
  return r;
}

namespace commands {

RawStatusResponse ParseRealtimeStatusResponse(StatusBytes payload) {
  constexpr size_t kMinimum = 4;
  if (payload.size < kMinimum) throw Error::IncorrectResponse();
  return RawStatusResponse{payload[0], std::vector<uint8_t>(payload.begin(), payload.end())};
}

}  // namespace commands

}  // namespace ZdBidi
