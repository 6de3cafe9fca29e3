// Printer clock conversions and the small shared value types.
#include "commands/shared_types.h"

#include <ctime>

#include "commands/wire.h"
#include "error.h"

namespace ZdBidi::commands {

namespace {
constexpr int64_t kMicrosPerSecond = 1000000;
}

TimePoint printer_base_time() {
  return TimePoint(std::chrono::microseconds(kPrinterEpochUnixSeconds * kMicrosPerSecond));
}

uint32_t convert_to_printer_clock_from_system_clock(TimePoint t) {
  const int64_t micros = t.time_since_epoch().count() - kPrinterEpochUnixSeconds * kMicrosPerSecond;
  return static_cast<uint32_t>(static_cast<uint64_t>(micros / kMicrosPerSecond));
}

uint32_t PrinterClockOfRequestTime(TimePoint t) {
  const TimePoint base = printer_base_time();
  // Compared, not subtracted first: a time far before the base must not overflow.
  VerifyArgument(t >= base && t - base < std::chrono::seconds(int64_t{1} << 32));
  return convert_to_printer_clock_from_system_clock(t);
}

TimePoint convert_to_system_clock_from_printer_clock(uint32_t s) {
  return TimePoint(
      std::chrono::microseconds(int64_t{s} * kMicrosPerSecond + kPrinterEpochUnixSeconds * kMicrosPerSecond));
}

DateTime DateTime::From(TimePoint t) { return DateTime{convert_to_printer_clock_from_system_clock(t)}; }

DateTime DateTime::From(int year, int month, int day, int hour, int minute, int second) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  const time_t unix_seconds = timegm(&tm);
  return From(TimePoint(std::chrono::seconds(unix_seconds)));
}

FirmwareVersion FirmwareVersion::From(SequenceRef<uint8_t> bytes) {
  // substr throws out_of_range for a view of fewer than 2 bytes; a missing build reads as 0.
  const SequenceRef<uint8_t> build = bytes.substr(2, 2);
  return FirmwareVersion{bytes[0], bytes[1], wire::Be16(wire::AsSpan(build), 0)};
}

}  // namespace ZdBidi::commands
