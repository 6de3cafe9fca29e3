// Value types shared by the command replies and the status records: the printer clock,
// DateTime, FirmwareVersion and Ipv4Address.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>

#include "sequence_ref.h"

namespace ZdBidi::commands {

// System-clock time points as the library uses them: microsecond resolution.
using TimePoint = std::chrono::time_point<std::chrono::system_clock, std::chrono::microseconds>;

// Printer clock: unsigned 32-bit seconds since 2000-01-01T00:00:00Z.
constexpr int64_t kPrinterEpochUnixSeconds = 946684800;

TimePoint printer_base_time();
// Truncates toward zero and keeps the low 32 bits; callers that need a range check do it.
uint32_t convert_to_printer_clock_from_system_clock(TimePoint t);
// The same for a time a request sends: InvalidArgument before 2000 or past the clock's end,
// which would otherwise reach the printer as another date.
uint32_t PrinterClockOfRequestTime(TimePoint t);
TimePoint convert_to_system_clock_from_printer_clock(uint32_t s);

struct DateTime {
  uint32_t value = 0;  // printer clock

  static DateTime From(TimePoint t);
  // A UTC calendar time, month 1..12.
  static DateTime From(int year, int month, int day, int hour, int minute, int second);
  friend bool operator==(const DateTime&, const DateTime&) = default;
};

struct FirmwareVersion {
  uint8_t major = 0;
  uint8_t minor = 0;
  uint16_t build = 0;

  // Wire form: major, minor, build big-endian. Fewer than 2 bytes is out_of_range.
  static FirmwareVersion From(SequenceRef<uint8_t> bytes);
  friend bool operator==(const FirmwareVersion&, const FirmwareVersion&) = default;
};

struct Ipv4Address {
  std::array<uint8_t, 4> octets{};  // octets[0] is the leftmost dotted number

  Ipv4Address() = default;
  Ipv4Address(uint8_t a, uint8_t b, uint8_t c, uint8_t d) : octets{a, b, c, d} {}
  explicit Ipv4Address(const std::array<uint8_t, 4>& a) : octets(a) {}
  friend bool operator==(const Ipv4Address&, const Ipv4Address&) = default;
};

}  // namespace ZdBidi::commands
