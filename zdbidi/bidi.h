// One method per printer operation of the job protocol. Each call makes its own connector and
// job, exchanges it, and hands back compact JSON, a plain text, a value, bytes or a record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "commands/eeprom_commands.h"
#include "commands/head_commands.h"
#include "commands/log_commands.h"
#include "commands/shared_types.h"
#include "printer.h"
#include "zdbidi.h"

namespace ZdBidi {

class Bidi {
 public:
  using Resolution = commands::Resolution;
  using PrintHead = commands::PrintHead;
  using PrintHeadIndex = commands::PrintHeadIndex;
  using TimePoint = commands::TimePoint;
  using LogCallback = commands::LogCallback;

  explicit Bidi(const Printer& printer) : printer_(printer) {}

  // The printer as a whole.
  void ExecuteMaintenanceMode() const;
  // No connector and no printer I/O.
  std::string GetDeviceInfo() const;
  std::string FetchFirmwareVersion() const;
  std::string FetchFirmwareVersionForVrn9() const;
  void UpdateFirmware(const zdbidi_firmware_tag* parts, size_t count) const;
  std::string FetchStatus() const;
  std::string FetchSerialNumber() const;
  std::string FetchIdentifiers() const;
  std::string FetchInkCartridgeStatus() const;
  void EmulatePressingPushButton(zdbidi_push_button_t button) const;
  uint32_t StartPrint(const uint8_t* data, size_t length) const;
  void AdjustPlatenHeight(zdbidi_platen_height_t height, zdbidi_platen_height_timing_t timing) const;
  void DrivePlatenUnit(zdbidi_platen_unit_operation_t operation) const;
  void ExecuteCarriageSpeedAdjustment(bool flag) const;

  // Clock, schedules, network settings and polyester printing.
  void UpdateLocalTime(time_t now) const;
  std::string FetchLocalTime() const;
  void UpdateCirculationSchedule(zdbidi_circulation_schedule_tag& schedule) const;
  std::string FetchCirculationSchedule() const;
  void UpdateHumidifySchedule(zdbidi_humidify_schedule_tag& schedule) const;
  std::string FetchHumidifySchedule() const;
  void UpdateHumidifyExtension(zdbidi_humidify_extension_t& extension) const;
  zdbidi_humidify_extension_t FetchHumidifyExtension() const;
  void UpdateIpAddressConfiguration(zdbidi_ip_address_configuration_t configuration) const;
  zdbidi_ip_address_configuration_t FetchIpAddressConfiguration() const;
  void UpdateIpv4Address(zdbidi_ipv4_address_set_tag addresses) const;
  void UpdateHostName(std::string_view name) const;
  // The 32 bytes of the printer's field as they are, trailing zero bytes included.
  std::string FetchHostName() const;
  void UpdatePolyesterPrintingExpirationTime(const TimePoint& expiration, const TimePoint& printer_time) const;
  std::string FetchPolyesterPrintingExpirationTime() const;

  // Print heads, carriage and belt. The names keep the printer documentation's spelling.
  void UpdatePrintHeadSeialNumber(zdbidi_print_head_t head, std::string_view serial) const;
  void UpdatePrintHeadSeialNumberWithIndex(PrintHead head, PrintHeadIndex index, std::string_view serial) const;
  void UpdateVRating(zdbidi_print_head_t head, uint32_t value) const;
  void UpdateVRatingWithIndex(PrintHead head, PrintHeadIndex index, uint32_t value) const;
  void UpdateVRatingAdjustment(PrintHead head, int8_t first, int8_t second) const;
  void ResetVRatingAdjustment(PrintHead head) const;
  void UpdateColorFiringAdjustment(Resolution resolution, int8_t first, int8_t second, int8_t third,
                                   int8_t fourth) const;
  void UpdateWhiteFiringAdjustment(Resolution resolution, int8_t first, int8_t second, int8_t third,
                                   int8_t fourth) const;
  void ResetColorFiringAdjustment(Resolution resolution) const;
  void ResetWhiteFiringAdjustment(Resolution resolution) const;
  void UpdateColorFiringAdjustmentWithIndex(Resolution resolution, PrintHeadIndex index, int8_t first, int8_t second,
                                            int8_t third, int8_t fourth) const;
  void UpdateWhiteFiringAdjustmentWithIndex(Resolution resolution, PrintHeadIndex index, int8_t first, int8_t second,
                                            int8_t third, int8_t fourth) const;
  void UpdateSpecialFiringAdjustmentWithIndex(Resolution resolution, PrintHeadIndex index, int8_t first, int8_t second,
                                              int8_t third, int8_t fourth) const;
  void ResetColorFiringAdjustmentWithIndex(Resolution resolution, PrintHeadIndex index) const;
  void ResetWhiteFiringAdjustmentWithIndex(Resolution resolution, PrintHeadIndex index) const;
  void ResetSpecialFiringAdjustmentWithIndex(Resolution resolution, PrintHeadIndex index) const;
  void UpdateWhiteColorAlignment(Resolution resolution, int8_t x, int8_t y) const;
  void ResetWhiteColorAlignment(Resolution resolution) const;
  void UpdateColorHeadsAlignment(Resolution resolution, int8_t value) const;
  void UpdateWhiteHeadsAlignment(Resolution resolution, int8_t value) const;
  void UpdateSpecialHeadsAlignment(Resolution resolution, int8_t value) const;
  void ResetColorHeadsAlignment(Resolution resolution) const;
  void ResetWhiteHeadsAlignment(Resolution resolution) const;
  void ResetSpecialHeadsAlignment(Resolution resolution) const;
  void UpdateCarriageRoundTripMisalignmentCorrection(int8_t first, int8_t second) const;
  void ResetCarriageRoundTripMisalignmentCorrection() const;
  void UpdateBeltPitchPrintHeadLengthCorrection(int8_t first, int8_t second, int8_t third, int8_t fourth) const;

  // Status, logs and EEPROM. The status requests go without maintenance mode.
  std::string FetchRealtimeStatus() const;
  std::string FetchRealtimeStatusEx() const;
  std::string FetchRealtimeStatusVrn9() const;
  std::string FetchLiveStatus() const;
  std::string FetchLiveStatusVrn9() const;
  std::vector<uint8_t> FetchRealtimeStatusRaw() const;
  std::vector<uint8_t> FetchRealtimeStatusExRaw() const;
  std::vector<uint8_t> FetchRealtimeStatusVrn9Raw() const;
  // The log goes to `callback` chunk by chunk while it is read; nothing of it is kept.
  void FetchLog(const LogCallback& callback) const;
  std::string FetchPartsLog(const TimePoint& since, uint32_t value, const LogCallback& callback) const;
  std::string FetchPartsLogVrn9(const TimePoint& since, uint32_t value, const LogCallback& callback) const;
  std::string FetchPartsLogGeneric(uint32_t reply_code, const TimePoint& since, uint32_t value,
                                   const LogCallback& callback) const;
  std::vector<EepromBlockInfo> ListEepromBlocks() const;
  // The block with its own copy of the data bytes.
  commands::LoadedEepromBlock LoadEepromBlockData(uint32_t block) const;
  void StoreEepromBlockData(const EepromBlockData& block) const;

 private:
  template <typename T>
  auto Run(T command) const;
  template <typename T>
  void RunUpdate(T command) const;
  template <typename Cmd>
  std::vector<uint8_t> FetchStatusPayload() const;
  template <typename Cmd, typename Record>
  std::string FetchStatusRecord() const;

  const Printer& printer_;
};

// Compact JSON: no spaces, keys in byte order, text unescaped beyond what JSON needs. Printer text
// that is not valid UTF-8 gets replacement characters: a job name echoed by the printer must not
// block every status fetch.
std::string CompactJson(const nlohmann::json& value);

// The compact JSON of a record through its to_json.
template <typename T>
std::string CompactJsonOf(const T& value) {
  nlohmann::json j;
  to_json(j, value);
  return CompactJson(j);
}

}  // namespace ZdBidi
