// Commands for the printer's own settings: host name, network address, clock, the weekly
// circulation and humidify schedules, the humidify extension and the polyester expiration time.
// Every request runs in maintenance mode.
#pragma once

#include <array>
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "commands/command.h"
#include "commands/shared_types.h"
#include "zdbidi.h"

namespace ZdBidi::commands {

inline constexpr size_t kHostNameSize = 32;
inline constexpr size_t kScheduleEntries = 8;
inline constexpr size_t kHumidifyReplyEntries = 7;
// Hour or minute 255 means "not set" in the schedules.
inline constexpr uint8_t kUnsetTime = 0xFF;
inline constexpr uint32_t kNoWeekday = 255;

struct FetchHostNamePayload {
  uint32_t result_code = 0;
  std::string host_name;  // exactly 32 bytes, trailing zero bytes included
};

struct FetchIpAddressConfigurationPayload {
  uint32_t result_code = 0;
  uint32_t configuration = 0;  // 0 fixed, 1 automatic
};

struct FetchLocalTimePayload {
  uint32_t result_code = 0;
  int64_t utc_time = 0;    // seconds since 1970-01-01T00:00:00Z
  int32_t utc_offset = 0;  // seconds
};

struct CirculationEntry {
  uint8_t hour = 0;
  uint8_t minute = 0;
  int32_t mode = 0;  // 1 normal, 2 long
};

struct FetchCirculationSchedulePayload {
  uint32_t result_code = 0;
  uint8_t count = 0;
  std::array<CirculationEntry, kScheduleEntries> entries{};
};

struct HumidifyEntry {
  uint32_t weekday = 0;  // 0..6, 255 none
  uint8_t start_hour = 0, start_minute = 0, end_hour = 0, end_minute = 0;
};

struct FetchHumidifySchedulePayload {
  uint32_t result_code = 0;
  uint8_t count = 0;  // 7, or 0 for an empty schedule
  std::array<HumidifyEntry, kHumidifyReplyEntries> entries{};
};

struct FetchHumidifyExtensionPayload {
  uint32_t result_code = 0;
  uint8_t extension = 0;  // 1..3
};

struct PolyesterPrintingExpirationTime {
  TimePoint expiration_time;
  TimePoint printer_time;
  bool polyester_disabled = false;
};

class UpdateHostName : public UpdateCommand<UpdateHostName, kShortUpdateReplyMinimum> {
 public:
  static constexpr CommandDefinition kDefinition{true, 0x4a, 0x3f};
  explicit UpdateHostName(std::string_view name) : name_(name) {}
  // A name over 32 bytes is cut to its first 32, as the printer's field holds no more.
  std::vector<uint8_t> CreateRequestPayload() const;

 private:
  std::string_view name_;
};

class FetchHostName {
 public:
  static constexpr CommandDefinition kDefinition{true, 0x4b, 0x40};
  CommandDefinition GetCommandDefinition() const { return kDefinition; }
  std::vector<uint8_t> CreateRequestPayload() const { return {}; }
  FetchHostNamePayload ParseResponse(Payload p) const;
};

class UpdateIpv4Address : public UpdateCommand<UpdateIpv4Address, kShortUpdateReplyMinimum> {
 public:
  static constexpr CommandDefinition kDefinition{true, 0x41, 0x2d};
  explicit UpdateIpv4Address(zdbidi_ipv4_address_set_tag addresses) : addresses_(addresses) {}
  std::vector<uint8_t> CreateRequestPayload() const;

 private:
  zdbidi_ipv4_address_set_tag addresses_;
};

class UpdateIpAddressConfiguration : public UpdateCommand<UpdateIpAddressConfiguration, kShortUpdateReplyMinimum> {
 public:
  static constexpr CommandDefinition kDefinition{true, 0x4c, 0x41};
  explicit UpdateIpAddressConfiguration(zdbidi_ip_address_configuration_t configuration)
      : configuration_(configuration) {}
  std::vector<uint8_t> CreateRequestPayload() const;

 private:
  zdbidi_ip_address_configuration_t configuration_;
};

class FetchIpAddressConfiguration {
 public:
  static constexpr CommandDefinition kDefinition{true, 0x4d, 0x42};
  CommandDefinition GetCommandDefinition() const { return kDefinition; }
  std::vector<uint8_t> CreateRequestPayload() const { return {}; }
  FetchIpAddressConfigurationPayload ParseResponse(Payload p) const;
};

class UpdateLocalTime : public UpdateCommand<UpdateLocalTime> {
 public:
  static constexpr CommandDefinition kDefinition{true, 0x80, 0x50};
  explicit UpdateLocalTime(time_t t) : time_(t) {}
  // Local wall-clock seconds since 2000-01-01 00:00:00 local, daylight saving ignored.
  std::vector<uint8_t> CreateRequestPayload() const;

 private:
  time_t time_;
};

class FetchLocalTime {
 public:
  static constexpr CommandDefinition kDefinition{true, 0x81, 0x51};
  CommandDefinition GetCommandDefinition() const { return kDefinition; }
  std::vector<uint8_t> CreateRequestPayload() const { return {}; }
  FetchLocalTimePayload ParseResponse(Payload p) const;
};

class UpdateCirculationSchedule : public UpdateCommand<UpdateCirculationSchedule, kShortUpdateReplyMinimum> {
 public:
  static constexpr CommandDefinition kDefinition{true, 0x82, 0x52};
  // Keeps a reference: the schedule must outlive CreateRequest.
  explicit UpdateCirculationSchedule(const zdbidi_circulation_schedule_tag& schedule) : schedule_(schedule) {}
  std::vector<uint8_t> CreateRequestPayload() const;

 private:
  const zdbidi_circulation_schedule_tag& schedule_;
};

class FetchCirculationSchedule {
 public:
  static constexpr CommandDefinition kDefinition{true, 0x83, 0x53};
  CommandDefinition GetCommandDefinition() const { return kDefinition; }
  std::vector<uint8_t> CreateRequestPayload() const { return {}; }
  FetchCirculationSchedulePayload ParseResponse(Payload p) const;
};

class UpdateHumidifySchedule : public UpdateCommand<UpdateHumidifySchedule, kShortUpdateReplyMinimum> {
 public:
  static constexpr CommandDefinition kDefinition{true, 0x99, 0x63};
  // Keeps a reference: the schedule must outlive CreateRequest.
  explicit UpdateHumidifySchedule(const zdbidi_humidify_schedule_tag& schedule) : schedule_(schedule) {}
  std::vector<uint8_t> CreateRequestPayload() const;

 private:
  const zdbidi_humidify_schedule_tag& schedule_;
};

class FetchHumidifySchedule {
 public:
  static constexpr CommandDefinition kDefinition{true, 0x9a, 0x64};
  CommandDefinition GetCommandDefinition() const { return kDefinition; }
  std::vector<uint8_t> CreateRequestPayload() const { return {}; }
  FetchHumidifySchedulePayload ParseResponse(Payload p) const;
};

class UpdateHumidifyExtension : public UpdateCommand<UpdateHumidifyExtension, kShortUpdateReplyMinimum> {
 public:
  static constexpr CommandDefinition kDefinition{true, 0x9b, 0x65};
  explicit UpdateHumidifyExtension(const zdbidi_humidify_extension_t& extension) : extension_(extension) {}
  std::vector<uint8_t> CreateRequestPayload() const;

 private:
  zdbidi_humidify_extension_t extension_;
};

class FetchHumidifyExtension {
 public:
  static constexpr CommandDefinition kDefinition{true, 0x9c, 0x66};
  CommandDefinition GetCommandDefinition() const { return kDefinition; }
  std::vector<uint8_t> CreateRequestPayload() const { return {}; }
  FetchHumidifyExtensionPayload ParseResponse(Payload p) const;
};

// The polyester pair builds its jobs itself.
struct UpdatePolyesterPrintingExpirationTime {
  static constexpr CommandDefinition kDefinition{true, 0x91, 0x5f};
  // Times before the printer's epoch are InvalidArgument.
  static Vrn7RequestJob CreateJob(uint32_t job_id, TimePoint expiration_time, TimePoint printer_time);
  static uint32_t ParseResponse(Replies replies);
};

struct FetchPolyesterPrintingExpirationTime {
  static constexpr CommandDefinition kDefinition{true, 0x92, 0x60};
  static Vrn7RequestJob CreateJob(uint32_t job_id);
  static std::pair<uint32_t, PolyesterPrintingExpirationTime> ParseResponse(Replies replies);
};

}  // namespace ZdBidi::commands
