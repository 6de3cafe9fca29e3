// Payloads and reply readers of the network, clock and schedule commands.
#include "commands/network_commands.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "commands/wire.h"
#include "error.h"

namespace ZdBidi::commands {

namespace {

using wire::Be32;
using wire::Be8;

constexpr uint32_t kConfigurations = 2;  // 0 fixed, 1 automatic
constexpr uint8_t kMinExtension = 1;
constexpr uint8_t kMaxExtension = 3;
constexpr int32_t kNormalCirculation = 1;
constexpr int32_t kLongCirculation = 2;
constexpr uint8_t kHours = 24;
constexpr uint8_t kMinutes = 60;
constexpr uint32_t kWeekdays = 7;
constexpr size_t kLocalTimeReplyMinimum = 8;
constexpr size_t kHostNameReplyMinimum = 36;
constexpr size_t kHumidifyReplyMinimum = 64;
constexpr size_t kPolyesterReplyMinimum = 16;

bool IsCirculationMode(int32_t mode) { return mode == kNormalCirculation || mode == kLongCirculation; }
bool HourOrUnset(uint8_t h) { return h < kHours || h == kUnsetTime; }
bool MinuteOrUnset(uint8_t m) { return m < kMinutes || m == kUnsetTime; }

wire::Bytes Span(Payload p) { return wire::AsSpan(p); }

}  // namespace

std::vector<uint8_t> UpdateHostName::CreateRequestPayload() const {
  std::vector<uint8_t> p(kHostNameSize, 0);
  std::copy_n(name_.begin(), std::min(name_.size(), kHostNameSize), p.begin());
  return p;
}

FetchHostNamePayload FetchHostName::ParseResponse(Payload p) const {
  VerifyResponse(p.size >= kHostNameReplyMinimum);
  return {Be32(Span(p), 0), std::string(p.begin() + 4, p.begin() + 4 + kHostNameSize)};
}

std::vector<uint8_t> UpdateIpv4Address::CreateRequestPayload() const {
  // The three words already hold their octets in address order: send the bytes as they lie.
  std::vector<uint8_t> p(sizeof addresses_);
  static_assert(sizeof(zdbidi_ipv4_address_set_tag) == 12);
  std::memcpy(p.data(), &addresses_, sizeof addresses_);
  return p;
}

std::vector<uint8_t> UpdateIpAddressConfiguration::CreateRequestPayload() const {
  const uint32_t c = static_cast<uint32_t>(configuration_);
  VerifyArgument(c < kConfigurations);
  std::vector<uint8_t> p(8, 0);
  vrn7::putBe32(p, 0, c);
  return p;
}

FetchIpAddressConfigurationPayload FetchIpAddressConfiguration::ParseResponse(Payload p) const {
  FetchIpAddressConfigurationPayload r{Be32(Span(p), 0), Be32(Span(p), 4)};
  VerifyArgument(r.configuration < kConfigurations);
  return r;
}

std::vector<uint8_t> UpdateLocalTime::CreateRequestPayload() const {
  std::tm local{};
  VerifyArgument(localtime_r(&time_, &local) != nullptr);
  local.tm_isdst = 0;
  const time_t wall = mktime(&local);
  std::tm base{};
  base.tm_year = 100;
  base.tm_mday = 1;
  base.tm_isdst = 0;
  const time_t base_wall = mktime(&base);
  const int64_t seconds = int64_t{wall} - int64_t{base_wall};
  // Before 2000 or past the printer clock's range would wrap into a wrong date.
  VerifyArgument(seconds >= 0 && seconds <= int64_t{std::numeric_limits<uint32_t>::max()});
  std::vector<uint8_t> p(8, 0);
  vrn7::putBe32(p, 0, static_cast<uint32_t>(seconds));
  return p;
}

FetchLocalTimePayload FetchLocalTime::ParseResponse(Payload p) const {
  VerifyResponse(p.size >= kLocalTimeReplyMinimum);
  const wire::Bytes b = Span(p);
  FetchLocalTimePayload r;
  r.result_code = Be32(b, 0);
  r.utc_time = int64_t{Be32(b, 4)} + kPrinterEpochUnixSeconds;
  const int32_t offset = (int32_t{Be8(b, 9)} * 60 + Be8(b, 10)) * 60 + Be8(b, 11);
  r.utc_offset = Be8(b, 8) != 0 ? -offset : offset;
  return r;
}

std::vector<uint8_t> UpdateCirculationSchedule::CreateRequestPayload() const {
  const size_t count = schedule_.count;
  VerifyArgument(count <= kScheduleEntries);
  if (count == 0) return {0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0xFF, 0xFF};
  std::vector<uint8_t> p(4 + 4 * count, 0);
  p[0] = static_cast<uint8_t>(count);
  for (size_t i = 0; i < count; ++i) {
    const auto& e = schedule_.entries[i];
    VerifyArgument(IsCirculationMode(static_cast<int32_t>(e.mode)));
    VerifyArgument(e.hour < kHours);
    VerifyArgument(e.minute < kMinutes);
    const size_t off = 4 + 4 * i;
    p[off] = static_cast<uint8_t>(e.mode);
    p[off + 2] = e.hour;
    p[off + 3] = e.minute;
  }
  return p;
}

FetchCirculationSchedulePayload FetchCirculationSchedule::ParseResponse(Payload p) const {
  const wire::Bytes b = Span(p);
  FetchCirculationSchedulePayload r;
  r.result_code = Be32(b, 0);
  r.count = Be8(b, 4);
  VerifyResponse(r.count <= kScheduleEntries && wire::Has(b, 0, 8 + 4 * uint64_t{r.count}));
  for (size_t i = 0; i < r.count; ++i) {
    const size_t off = 8 + 4 * i;
    const uint8_t mode = b[off], hour = b[off + 2], minute = b[off + 3];
    if (hour == kUnsetTime && minute == kUnsetTime) {
      // The printer's mark for an empty schedule.
      r.count = 0;
      r.entries = {};
      break;
    }
    VerifyArgument(IsCirculationMode(mode));
    VerifyResponse(hour < kHours && minute < kMinutes);
    r.entries[i] = {hour, minute, mode};
  }
  return r;
}

std::vector<uint8_t> UpdateHumidifySchedule::CreateRequestPayload() const {
  const size_t count = schedule_.count;
  VerifyArgument(count <= kScheduleEntries);
  if (count == 0) return {0x01, 0, 0, 0, 0, 0, 0, 0, 0x01, 0xFF, 0, 0, 0, 0, 0, 0};
  std::vector<uint8_t> p(8 + 8 * count, 0);
  p[0] = static_cast<uint8_t>(count);
  for (size_t i = 0; i < count; ++i) {
    const auto& e = schedule_.entries[i];
    const uint32_t weekday = static_cast<uint32_t>(e.weekday);
    VerifyArgument(weekday < kWeekdays || weekday == kNoWeekday);
    VerifyResponse(HourOrUnset(e.start_hour) && HourOrUnset(e.end_hour));
    VerifyResponse(MinuteOrUnset(e.start_minute) && MinuteOrUnset(e.end_minute));
    const size_t off = 8 + 8 * i;
    p[off] = 1;
    p[off + 1] = static_cast<uint8_t>(weekday);
    p[off + 2] = e.start_hour;
    p[off + 3] = e.start_minute;
    p[off + 4] = e.end_hour;
    p[off + 5] = e.end_minute;
  }
  return p;
}

FetchHumidifySchedulePayload FetchHumidifySchedule::ParseResponse(Payload p) const {
  VerifyResponse(p.size >= kHumidifyReplyMinimum);
  const wire::Bytes b = Span(p);
  FetchHumidifySchedulePayload r;
  r.result_code = Be32(b, 0);
  r.count = kHumidifyReplyEntries;
  for (size_t i = 0; i < kHumidifyReplyEntries; ++i) {
    const size_t off = 8 + 8 * i;
    const uint8_t weekday = b[off + 1];
    if (weekday == kNoWeekday) {
      r.count = 0;
      r.entries = {};
      break;
    }
    VerifyArgument(weekday < kWeekdays);
    const HumidifyEntry e{weekday, b[off + 2], b[off + 3], b[off + 4], b[off + 5]};
    VerifyResponse(HourOrUnset(e.start_hour) && HourOrUnset(e.end_hour));
    VerifyResponse(MinuteOrUnset(e.start_minute) && MinuteOrUnset(e.end_minute));
    r.entries[i] = e;
  }
  return r;
}

std::vector<uint8_t> UpdateHumidifyExtension::CreateRequestPayload() const {
  const int64_t v = static_cast<int64_t>(extension_);
  VerifyArgument(v >= kMinExtension && v <= kMaxExtension);
  return {static_cast<uint8_t>(v), 0, 0, 0, 0, 0, 0, 0};
}

FetchHumidifyExtensionPayload FetchHumidifyExtension::ParseResponse(Payload p) const {
  const wire::Bytes b = Span(p);
  const FetchHumidifyExtensionPayload r{Be32(b, 0), Be8(b, 4)};
  VerifyResponse(r.extension >= kMinExtension && r.extension <= kMaxExtension);
  return r;
}

Vrn7RequestJob UpdatePolyesterPrintingExpirationTime::CreateJob(uint32_t job_id, TimePoint expiration_time,
                                                                TimePoint printer_time) {
  std::vector<uint8_t> p(8, 0);
  vrn7::putBe32(p, 0, PrinterClockOfRequestTime(expiration_time));
  vrn7::putBe32(p, 4, PrinterClockOfRequestTime(printer_time));
  Vrn7RequestJob job;
  job.start = JobStartForControlJob(job_id);
  job.commands = {MaintenanceModeRequest(), MakeRequest(kDefinition.request_id, std::move(p))};
  job.end = JobEndForControlJob(job_id);
  return job;
}

uint32_t UpdatePolyesterPrintingExpirationTime::ParseResponse(Replies replies) {
  return ParseUpdateResponse(PayloadOf(RequireReply(replies, kDefinition.response_id)), kPolyesterReplyMinimum);
}

Vrn7RequestJob FetchPolyesterPrintingExpirationTime::CreateJob(uint32_t job_id) {
  Vrn7RequestJob job;
  job.start = JobStartForControlJob(job_id);
  job.commands = {MaintenanceModeRequest(), MakeRequest(kDefinition.request_id, {})};
  job.end = JobEndForControlJob(job_id);
  return job;
}

std::pair<uint32_t, PolyesterPrintingExpirationTime> FetchPolyesterPrintingExpirationTime::ParseResponse(
    Replies replies) {
  const Payload p = PayloadOf(RequireReply(replies, kDefinition.response_id));
  VerifyResponse(p.size >= kPolyesterReplyMinimum);
  const wire::Bytes b = Span(p);
  PolyesterPrintingExpirationTime t;
  t.expiration_time = convert_to_system_clock_from_printer_clock(Be32(b, 4));
  t.printer_time = convert_to_system_clock_from_printer_clock(Be32(b, 8));
  t.polyester_disabled = b[12] != 0;
  return {Be32(b, 0), t};
}

}  // namespace ZdBidi::commands
