// The exported printer-control functions: handles, frees, and one facade call each.
#include "exports.h"

#include <chrono>
#include <cstring>
#include <limits>

#include "commands/network_commands.h"
#include "connector.h"

using namespace ZdBidi::exports;  // NOLINT: the C surface below is nothing but calls into it
using ZdBidi::Bidi;
using ZdBidi::NetworkControl;

namespace ZdBidi::exports {

char* CopyText(const std::string& text) {
  // Cut at the first NUL byte, as C texts are.
  const size_t n = strnlen(text.data(), text.size());
  char* out = new char[text.size() + 1];
  std::memcpy(out, text.data(), n);
  out[n] = '\0';
  return out;
}

zdbidi_bytes_tag CopyBytes(const std::vector<uint8_t>& bytes) {
  uint8_t* out = new uint8_t[bytes.size()];  // non-null also for no bytes
  if (!bytes.empty()) std::memcpy(out, bytes.data(), bytes.size());
  return zdbidi_bytes_tag{bytes.size(), out};
}

commands::TimePoint TimePointOf(time_t seconds) {
  using Micro = commands::TimePoint::duration;
  constexpr int64_t kLimit = std::numeric_limits<Micro::rep>::max() / 1000000;
  VerifyArgument(seconds <= kLimit && seconds >= -kLimit);
  return commands::TimePoint(std::chrono::seconds(seconds));
}

commands::LogCallback CallableOf(zdbidi_log_callback_t callback, void* user) {
  VerifyArgument(callback != nullptr);
  return [callback, user](const uint8_t* data, size_t length) { return callback(user, data, length); };
}

}  // namespace ZdBidi::exports

namespace {

template <typename Make>
zdbidi_printer_tag* Open(const char* name, zdbidi_error_tag* error, Make&& make) noexcept {
  if (name == nullptr) {
    Store(error, static_cast<int32_t>(ZdBidi::ErrorCode::InvalidArgument), kWhatPrinterName);
    return nullptr;
  }
  Store(error, 0, nullptr);
  try {
    return std::make_unique<zdbidi_printer_tag>(make(std::string(name))).release();
  } catch (...) {
    StoreCurrentException(error);
    return nullptr;
  }
}

std::string Text(const char* text) { return std::string(Require(text)); }

// The printer's field holds 32 bytes; a longer name is refused rather than cut.
std::string HostName(const char* name) {
  std::string text = Text(name);
  ZdBidi::VerifyArgument(text.size() <= ZdBidi::commands::kHostNameSize);
  return text;
}

}  // namespace

extern "C" {

zdbidi_printer_tag* zdbidi_open_printer(const char* printer_name, zdbidi_error_tag* error) {
  return Open(printer_name, error, [](const std::string& n) -> std::unique_ptr<ZdBidi::Printer> {
    return ZdBidi::SystemPrinter::FromName(n);
  });
}

zdbidi_printer_tag* zdbidi_open_network_printer(const char* printer_name, zdbidi_error_tag* error) {
  return Open(printer_name, error, [](const std::string& n) -> std::unique_ptr<ZdBidi::Printer> {
    return ZdBidi::SystemPrinter::FromNetworkAddress(n);
  });
}

void zdbidi_close_printer(zdbidi_printer_tag* printer) { delete printer; }

void zdbidi_free_string(char* text) { delete[] text; }
void zdbidi_free_bytes(uint8_t* bytes) { delete[] bytes; }
void zdbidi_free_eeprom_block_info(zdbidi_eeprom_block_info_tag* blocks) { delete[] blocks; }
// zdbidi_free_eeprom_block_data lives beside the load that makes the blocks it frees.

// Connection and device.

char* zdbidi_get_ieee1284_device_id(zdbidi_printer_tag* printer, zdbidi_error_tag* error) {
  return Call(printer, error, static_cast<char*>(nullptr), [](const zdbidi_printer_tag& h) {
    std::string id = h.printer().CreateConnector()->GetIEEE1284DeviceID();
    return CopyText(id);
  });
}

int zdbidi_get_connection_interface(zdbidi_printer_tag* printer, zdbidi_error_tag* error) {
  constexpr int kUsb = 1;
  constexpr int kNetwork = 2;
  return Call(printer, error, 0, [](const zdbidi_printer_tag& h) {
    const auto kind = h.printer().CreateConnector()->Interface();
    if (kind == ZdBidi::communications::InterfaceKind::Usb) return kUsb;
    if (kind == ZdBidi::communications::InterfaceKind::Network) return kNetwork;
    throw ZdBidi::Error(ZdBidi::ErrorCode::UnsupportedPrinter, kWhatUnknownInterface);
  });
}

bool zdbidi_is_maintenance_mode_acceptable(zdbidi_printer_tag* printer, zdbidi_error_tag* error) {
  return Call(printer, error, false, [](const zdbidi_printer_tag& h) {
    h.bidi().ExecuteMaintenanceMode();
    return true;
  });
}

char* zdbidi_get_device_info(zdbidi_printer_tag* printer, zdbidi_error_tag* error) {
  return BidiText(printer, error, [](const Bidi& b) { return b.GetDeviceInfo(); });
}

// Identification and firmware.

char* zdbidi_fetch_firmware_version(zdbidi_printer_tag* printer, zdbidi_error_tag* error) {
  return BidiText(printer, error, [](const Bidi& b) { return b.FetchFirmwareVersion(); });
}

char* zdbidi_fetch_firmware_version_for_vrn9(zdbidi_printer_tag* printer, zdbidi_error_tag* error) {
  return BidiText(printer, error, [](const Bidi& b) { return b.FetchFirmwareVersionForVrn9(); });
}

void zdbidi_update_firmware(zdbidi_printer_tag* printer, const zdbidi_firmware_tag* parts, size_t count,
                            zdbidi_error_tag* error) {
  BidiVoid(printer, error, [&](const Bidi& b) { b.UpdateFirmware(Require(parts), count); });
}

char* zdbidi_fetch_status(zdbidi_printer_tag* printer, zdbidi_error_tag* error) {
  return BidiText(printer, error, [](const Bidi& b) { return b.FetchStatus(); });
}

char* zdbidi_fetch_serial_number(zdbidi_printer_tag* printer, zdbidi_error_tag* error) {
  return BidiText(printer, error, [](const Bidi& b) { return b.FetchSerialNumber(); });
}

char* zdbidi_fetch_identifiers(zdbidi_printer_tag* printer, zdbidi_error_tag* error) {
  return BidiText(printer, error, [](const Bidi& b) { return b.FetchIdentifiers(); });
}

// Network settings.

zdbidi_ip_address_configuration_t zdbidi_fetch_ip_address_configuration(zdbidi_printer_tag* printer,
                                                                        zdbidi_error_tag* error) {
  return Call(printer, error, zdbidi_ip_address_configuration_t{0},
              [](const zdbidi_printer_tag& h) { return h.bidi().FetchIpAddressConfiguration(); });
}

void zdbidi_update_ip_address_configuration(zdbidi_printer_tag* printer,
                                            zdbidi_ip_address_configuration_t configuration, zdbidi_error_tag* error) {
  BidiVoid(printer, error, [&](const Bidi& b) { b.UpdateIpAddressConfiguration(configuration); });
}

zdbidi_ipv4_address_set_tag zdbidi_fetch_ipv4_address(zdbidi_printer_tag*, zdbidi_error_tag* error) {
  Store(error, static_cast<int32_t>(ZdBidi::ErrorCode::Unknown), kWhatNotImplemented);
  return zdbidi_ipv4_address_set_tag{0, 0, 0};
}

void zdbidi_update_ipv4_address(zdbidi_printer_tag* printer, zdbidi_ipv4_address_set_tag addresses,
                                zdbidi_error_tag* error) {
  BidiVoid(printer, error, [&](const Bidi& b) { b.UpdateIpv4Address(addresses); });
}

char* zdbidi_fetch_hostname(zdbidi_printer_tag* printer, zdbidi_error_tag* error) {
  return BidiText(printer, error, [](const Bidi& b) { return b.FetchHostName(); });
}

void zdbidi_update_hostname(zdbidi_printer_tag* printer, const char* name, zdbidi_error_tag* error) {
  BidiVoid(printer, error, [&](const Bidi& b) { b.UpdateHostName(HostName(name)); });
}

// Print heads.

void zdbidi_update_print_head_serial_number(zdbidi_printer_tag* printer, zdbidi_print_head_t head, const char* serial,
                                            zdbidi_error_tag* error) {
  BidiVoid(printer, error, [&](const Bidi& b) { b.UpdatePrintHeadSeialNumber(head, Text(serial)); });
}

void zdbidi_update_print_head_serial_number_with_index(zdbidi_printer_tag* printer, int head, int index,
                                                       const char* serial, zdbidi_error_tag* error) {
  BidiVoid(printer, error,
           [&](const Bidi& b) { b.UpdatePrintHeadSeialNumberWithIndex(HeadOf(head), IndexOf(index), Text(serial)); });
}

void zdbidi_update_v_rating(zdbidi_printer_tag* printer, zdbidi_print_head_t head, uint32_t value,
                            zdbidi_error_tag* error) {
  BidiVoid(printer, error, [&](const Bidi& b) { b.UpdateVRating(head, value); });
}

void zdbidi_update_v_rating_with_index(zdbidi_printer_tag* printer, int head, int index, uint32_t value,
                                       zdbidi_error_tag* error) {
  BidiVoid(printer, error, [&](const Bidi& b) { b.UpdateVRatingWithIndex(HeadOf(head), IndexOf(index), value); });
}

void zdbidi_update_v_rating_adjustment(zdbidi_printer_tag* printer, int head, int first, int second,
                                       zdbidi_error_tag* error) {
  BidiVoid(printer, error,
           [&](const Bidi& b) { b.UpdateVRatingAdjustment(HeadOf(head), Signed8(first), Signed8(second)); });
}

void zdbidi_reset_v_rating_adjustment(zdbidi_printer_tag* printer, int head, zdbidi_error_tag* error) {
  BidiVoid(printer, error, [&](const Bidi& b) { b.ResetVRatingAdjustment(HeadOf(head)); });
}

void zdbidi_update_color_firing_adjustment(zdbidi_printer_tag* printer, int resolution, int first, int second,
                                           int third, int fourth, zdbidi_error_tag* error) {
  BidiVoid(printer, error, [&](const Bidi& b) {
    b.UpdateColorFiringAdjustment(ResolutionOf(resolution), Signed8(first), Signed8(second), Signed8(third),
                                  Signed8(fourth));
  });
}

void zdbidi_reset_color_firing_adjustment(zdbidi_printer_tag* printer, int resolution, zdbidi_error_tag* error) {
  BidiVoid(printer, error, [&](const Bidi& b) { b.ResetColorFiringAdjustment(ResolutionOf(resolution)); });
}

void zdbidi_update_white_firing_adjustment(zdbidi_printer_tag* printer, int resolution, int first, int second,
                                           int third, int fourth, zdbidi_error_tag* error) {
  BidiVoid(printer, error, [&](const Bidi& b) {
    b.UpdateWhiteFiringAdjustment(ResolutionOf(resolution), Signed8(first), Signed8(second), Signed8(third),
                                  Signed8(fourth));
  });
}

void zdbidi_reset_white_firing_adjustment(zdbidi_printer_tag* printer, int resolution, zdbidi_error_tag* error) {
  BidiVoid(printer, error, [&](const Bidi& b) { b.ResetWhiteFiringAdjustment(ResolutionOf(resolution)); });
}

// The functions with index take the index before the resolution; the facade the other way round.
void zdbidi_update_color_firing_adjustment_with_index(zdbidi_printer_tag* printer, int index, int resolution, int first,
                                                      int second, int third, int fourth, zdbidi_error_tag* error) {
  BidiVoid(printer, error, [&](const Bidi& b) {
    b.UpdateColorFiringAdjustmentWithIndex(ResolutionOf(resolution), IndexOf(index), Signed8(first), Signed8(second),
                                           Signed8(third), Signed8(fourth));
  });
}

void zdbidi_reset_color_firing_adjustment_with_index(zdbidi_printer_tag* printer, int index, int resolution,
                                                     zdbidi_error_tag* error) {
  BidiVoid(printer, error,
           [&](const Bidi& b) { b.ResetColorFiringAdjustmentWithIndex(ResolutionOf(resolution), IndexOf(index)); });
}

void zdbidi_update_white_firing_adjustment_with_index(zdbidi_printer_tag* printer, int index, int resolution, int first,
                                                      int second, int third, int fourth, zdbidi_error_tag* error) {
  BidiVoid(printer, error, [&](const Bidi& b) {
    b.UpdateWhiteFiringAdjustmentWithIndex(ResolutionOf(resolution), IndexOf(index), Signed8(first), Signed8(second),
                                           Signed8(third), Signed8(fourth));
  });
}

void zdbidi_reset_white_firing_adjustment_with_index(zdbidi_printer_tag* printer, int index, int resolution,
                                                     zdbidi_error_tag* error) {
  BidiVoid(printer, error,
           [&](const Bidi& b) { b.ResetWhiteFiringAdjustmentWithIndex(ResolutionOf(resolution), IndexOf(index)); });
}

void zdbidi_update_special_firing_adjustment_with_index(zdbidi_printer_tag* printer, int index, int resolution,
                                                        int first, int second, int third, int fourth,
                                                        zdbidi_error_tag* error) {
  BidiVoid(printer, error, [&](const Bidi& b) {
    b.UpdateSpecialFiringAdjustmentWithIndex(ResolutionOf(resolution), IndexOf(index), Signed8(first), Signed8(second),
                                             Signed8(third), Signed8(fourth));
  });
}

void zdbidi_reset_special_firing_adjustment_with_index(zdbidi_printer_tag* printer, int index, int resolution,
                                                       zdbidi_error_tag* error) {
  BidiVoid(printer, error,
           [&](const Bidi& b) { b.ResetSpecialFiringAdjustmentWithIndex(ResolutionOf(resolution), IndexOf(index)); });
}

void zdbidi_update_white_color_alignment(zdbidi_printer_tag* printer, int resolution, int x, int y,
                                         zdbidi_error_tag* error) {
  BidiVoid(printer, error,
           [&](const Bidi& b) { b.UpdateWhiteColorAlignment(ResolutionOf(resolution), Signed8(x), Signed8(y)); });
}

void zdbidi_reset_white_color_alignment(zdbidi_printer_tag* printer, int resolution, zdbidi_error_tag* error) {
  BidiVoid(printer, error, [&](const Bidi& b) { b.ResetWhiteColorAlignment(ResolutionOf(resolution)); });
}

void zdbidi_update_color_heads_alignment(zdbidi_printer_tag* printer, int resolution, int value,
                                         zdbidi_error_tag* error) {
  BidiVoid(printer, error,
           [&](const Bidi& b) { b.UpdateColorHeadsAlignment(ResolutionOf(resolution), Signed8(value)); });
}

void zdbidi_update_white_heads_alignment(zdbidi_printer_tag* printer, int resolution, int value,
                                         zdbidi_error_tag* error) {
  BidiVoid(printer, error,
           [&](const Bidi& b) { b.UpdateWhiteHeadsAlignment(ResolutionOf(resolution), Signed8(value)); });
}

void zdbidi_update_special_heads_alignment(zdbidi_printer_tag* printer, int resolution, int value,
                                           zdbidi_error_tag* error) {
  BidiVoid(printer, error,
           [&](const Bidi& b) { b.UpdateSpecialHeadsAlignment(ResolutionOf(resolution), Signed8(value)); });
}

void zdbidi_reset_color_heads_alignment(zdbidi_printer_tag* printer, int resolution, zdbidi_error_tag* error) {
  BidiVoid(printer, error, [&](const Bidi& b) { b.ResetColorHeadsAlignment(ResolutionOf(resolution)); });
}

void zdbidi_reset_white_heads_alignment(zdbidi_printer_tag* printer, int resolution, zdbidi_error_tag* error) {
  BidiVoid(printer, error, [&](const Bidi& b) { b.ResetWhiteHeadsAlignment(ResolutionOf(resolution)); });
}

void zdbidi_reset_special_heads_alignment(zdbidi_printer_tag* printer, int resolution, zdbidi_error_tag* error) {
  BidiVoid(printer, error, [&](const Bidi& b) { b.ResetSpecialHeadsAlignment(ResolutionOf(resolution)); });
}

// Carriage, platen and printing.

void zdbidi_execute_carriage_speed_adjustment(zdbidi_printer_tag* printer, bool flag, zdbidi_error_tag* error) {
  BidiVoid(printer, error, [&](const Bidi& b) { b.ExecuteCarriageSpeedAdjustment(flag); });
}

void zdbidi_update_carriage_round_trip_misalignment_correction(zdbidi_printer_tag* printer, int first, int second,
                                                               zdbidi_error_tag* error) {
  BidiVoid(printer, error,
           [&](const Bidi& b) { b.UpdateCarriageRoundTripMisalignmentCorrection(Signed8(first), Signed8(second)); });
}

void zdbidi_reset_carriage_round_trip_misalignment_correction(zdbidi_printer_tag* printer, zdbidi_error_tag* error) {
  BidiVoid(printer, error, [](const Bidi& b) { b.ResetCarriageRoundTripMisalignmentCorrection(); });
}

void zdbidi_update_belt_pitch_print_head_length_correction(zdbidi_printer_tag* printer, int first, int second,
                                                           int third, int fourth, zdbidi_error_tag* error) {
  BidiVoid(printer, error, [&](const Bidi& b) {
    b.UpdateBeltPitchPrintHeadLengthCorrection(Signed8(first), Signed8(second), Signed8(third), Signed8(fourth));
  });
}

void zdbidi_emulate_pressing_push_button(zdbidi_printer_tag* printer, zdbidi_push_button_t button,
                                         zdbidi_error_tag* error) {
  BidiVoid(printer, error, [&](const Bidi& b) { b.EmulatePressingPushButton(ByteCode(button)); });
}

uint32_t zdbidi_start_print(zdbidi_printer_tag* printer, const uint8_t* data, size_t length, zdbidi_error_tag* error) {
  return Call(printer, error, uint32_t{0},
              [&](const zdbidi_printer_tag& h) { return h.bidi().StartPrint(Require(data), length); });
}

void zdbidi_adjust_platen_height(zdbidi_printer_tag* printer, zdbidi_platen_height_t height,
                                 zdbidi_platen_height_timing_t timing, zdbidi_error_tag* error) {
  BidiVoid(printer, error, [&](const Bidi& b) { b.AdjustPlatenHeight(ByteCode(height), ByteCode(timing)); });
}

void zdbidi_drive_platen_unit(zdbidi_printer_tag* printer, zdbidi_platen_unit_operation_t operation,
                              zdbidi_error_tag* error) {
  BidiVoid(printer, error, [&](const Bidi& b) { b.DrivePlatenUnit(ByteCode(operation)); });
}

// Time and schedules.

void zdbidi_update_local_time(zdbidi_printer_tag* printer, time_t now, zdbidi_error_tag* error) {
  BidiVoid(printer, error, [&](const Bidi& b) { b.UpdateLocalTime(now); });
}

char* zdbidi_fetch_local_time(zdbidi_printer_tag* printer, zdbidi_error_tag* error) {
  return BidiText(printer, error, [](const Bidi& b) { return b.FetchLocalTime(); });
}

void zdbidi_update_circulation_schedule(zdbidi_printer_tag* printer, zdbidi_circulation_schedule_tag schedule,
                                        zdbidi_error_tag* error) {
  BidiVoid(printer, error, [&](const Bidi& b) { b.UpdateCirculationSchedule(schedule); });
}

char* zdbidi_fetch_circulation_schedule(zdbidi_printer_tag* printer, zdbidi_error_tag* error) {
  return BidiText(printer, error, [](const Bidi& b) { return b.FetchCirculationSchedule(); });
}

void zdbidi_update_humidify_schedule(zdbidi_printer_tag* printer, zdbidi_humidify_schedule_tag schedule,
                                     zdbidi_error_tag* error) {
  BidiVoid(printer, error, [&](const Bidi& b) { b.UpdateHumidifySchedule(schedule); });
}

char* zdbidi_fetch_humidify_schedule(zdbidi_printer_tag* printer, zdbidi_error_tag* error) {
  return BidiText(printer, error, [](const Bidi& b) { return b.FetchHumidifySchedule(); });
}

void zdbidi_update_humidify_extension(zdbidi_printer_tag* printer, zdbidi_humidify_extension_t extension,
                                      zdbidi_error_tag* error) {
  BidiVoid(printer, error, [&](const Bidi& b) { b.UpdateHumidifyExtension(extension); });
}

zdbidi_humidify_extension_t zdbidi_fetch_humidify_extension(zdbidi_printer_tag* printer, zdbidi_error_tag* error) {
  return Call(printer, error, zdbidi_humidify_extension_t{0},
              [](const zdbidi_printer_tag& h) { return h.bidi().FetchHumidifyExtension(); });
}

void zdbidi_update_polyester_printing_expiration_time(zdbidi_printer_tag* printer, time_t expiration,
                                                      time_t printer_time, zdbidi_error_tag* error) {
  BidiVoid(printer, error, [&](const Bidi& b) {
    b.UpdatePolyesterPrintingExpirationTime(TimePointOf(expiration), TimePointOf(printer_time));
  });
}

char* zdbidi_fetch_polyester_printing_expiration_time(zdbidi_printer_tag* printer, zdbidi_error_tag* error) {
  return BidiText(printer, error, [](const Bidi& b) { return b.FetchPolyesterPrintingExpirationTime(); });
}

}  // extern "C"
