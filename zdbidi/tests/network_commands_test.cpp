// Network, clock and schedule commands: payloads, the codecs of both schedules, the local time
// under several time zones, and the reply readers.
#include "commands/network_commands.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>

#include "command_test_util.h"

namespace ZdBidi::commands {
namespace {

using testing::ErrorCodeOf;
using testing::Hex;
using testing::HexOf;
using testing::ReplyJob;
using testing::ResultPayload;

// Returns the payload of the command proper after checking that the maintenance command comes
// first and nothing else is added. Arguments that are refused throw from here, so the tests wrap
// the call in ErrorCodeOf.
template <typename T>
std::vector<uint8_t> Sent(const T& cmd) {
  const auto job = Vrn7Command<T>(cmd).CreateRequest(1);
  EXPECT_EQ(job.commands.size(), 2u);
  EXPECT_EQ(job.commands.front().command.code, 0x16);  // every request here runs in maintenance mode
  EXPECT_EQ(job.commands.back().command.code, T::kDefinition.request_id);
  return job.commands.back().command.payload;
}

// Reads a payload as the reply to T. The maintenance reply in front makes sure the parser searches
// by reply code instead of taking the first command; a default T is enough because only its type
// matters for reading.
template <typename T>
auto Parse(const std::vector<uint8_t>& payload) {
  const std::vector<Vrn7Job> replies = {
      ReplyJob({Command{0x30, ResultPayload(0, 16)}, Command{T::kDefinition.response_id, payload}})};
  return Vrn7Command<T>(T()).ParseResponse(replies);
}

// The codes are spelled out so that a changed definition fails here. Requests and replies are
// numbered separately: 0x41 is the request that sets the addresses and also the reply to the
// configuration update.
TEST(NetworkCommands, Codes) {
  struct Case {
    CommandDefinition def;
    uint16_t request, reply;
  };
  const Case cases[] = {
      {UpdateHostName::kDefinition, 0x4a, 0x3f},
      {FetchHostName::kDefinition, 0x4b, 0x40},
      {UpdateIpv4Address::kDefinition, 0x41, 0x2d},
      {UpdateIpAddressConfiguration::kDefinition, 0x4c, 0x41},
      {FetchIpAddressConfiguration::kDefinition, 0x4d, 0x42},
      {UpdateLocalTime::kDefinition, 0x80, 0x50},
      {FetchLocalTime::kDefinition, 0x81, 0x51},
      {UpdateCirculationSchedule::kDefinition, 0x82, 0x52},
      {FetchCirculationSchedule::kDefinition, 0x83, 0x53},
      {UpdateHumidifySchedule::kDefinition, 0x99, 0x63},
      {FetchHumidifySchedule::kDefinition, 0x9a, 0x64},
      {UpdateHumidifyExtension::kDefinition, 0x9b, 0x65},
      {FetchHumidifyExtension::kDefinition, 0x9c, 0x66},
      {UpdatePolyesterPrintingExpirationTime::kDefinition, 0x91, 0x5f},
      {FetchPolyesterPrintingExpirationTime::kDefinition, 0x92, 0x60},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(c.def.is_maintenance_mode_required);
    EXPECT_EQ(c.def.request_id, c.request);
    EXPECT_EQ(c.def.response_id, c.reply);
  }
}

TEST(NetworkCommands, HostName) {
  const std::string forty(40, 'h');
  EXPECT_EQ(Sent(UpdateHostName(forty)), std::vector<uint8_t>(32, 'h'));  // cut to the field
  // A shorter name is padded with zeros to the full 32 bytes.
  auto eight = Sent(UpdateHostName("printer1"));
  EXPECT_EQ(eight.size(), 32u);
  EXPECT_EQ(std::string(eight.begin(), eight.begin() + 8), "printer1");
  EXPECT_EQ(eight[8], 0);

  // Four result bytes plus the 32-byte name make 36; one byte less is refused below.
  auto reply = ResultPayload(0, 36);
  reply[4] = 'a', reply[5] = 'b';
  const auto got = Parse<FetchHostName>(reply);
  EXPECT_EQ(got.host_name, std::string("ab") + std::string(30, '\0'));
  EXPECT_EQ(ErrorCodeOf([] { Parse<FetchHostName>(ResultPayload(0, 35)); }), 1006);
  // Update replies of this group need 8 bytes.
  const std::vector<Vrn7Job> eight_bytes = {ReplyJob({Command{0x3f, ResultPayload(3, 8)}})};
  // A nonzero result in an update reply is returned to the caller, not thrown.
  EXPECT_EQ(Vrn7Command(UpdateHostName("x")).ParseResponse(eight_bytes), 3u);
  const std::vector<Vrn7Job> seven_bytes = {ReplyJob({Command{0x3f, ResultPayload(3, 7)}})};
  EXPECT_EQ(ErrorCodeOf([&] { Vrn7Command(UpdateHostName("x")).ParseResponse(seven_bytes); }), 1006);
}

// Covers both directions of the configuration value: what the request accepts and sends, and what
// the reply reader does with short or unknown values.
TEST(NetworkCommands, AddressesAndConfiguration) {
  zdbidi_ipv4_address_set_tag set{};
  const uint8_t bytes[12] = {192, 168, 1, 20, 255, 255, 255, 0, 192, 168, 1, 1};
  std::memcpy(&set, bytes, sizeof bytes);
  EXPECT_EQ(HexOf(Sent(UpdateIpv4Address(set))), "c0 a8 01 14 ff ff ff 00 c0 a8 01 01");

  // The value is a big-endian word, followed by four zero bytes.
  EXPECT_EQ(HexOf(Sent(UpdateIpAddressConfiguration(1))), "00 00 00 01 00 00 00 00");
  EXPECT_EQ(ErrorCodeOf([] { Sent(UpdateIpAddressConfiguration(2)); }), 1000);

  // A reply that ends before the configuration word is accepted and reads as 0, even when it is
  // empty. A nonzero result is handed back in the payload.
  EXPECT_EQ(Parse<FetchIpAddressConfiguration>(Hex("00 00 00 00")).configuration, 0u);
  EXPECT_EQ(Parse<FetchIpAddressConfiguration>(Hex("00 00 00 05 00 00 00 01")).result_code, 5u);
  EXPECT_EQ(Parse<FetchIpAddressConfiguration>({}).configuration, 0u);
  // A configuration word that is present must be 0 or 1; 2 gives the same error as in a request.
  EXPECT_EQ(ErrorCodeOf([] { Parse<FetchIpAddressConfiguration>(Hex("00 00 00 00 00 00 00 02")); }), 1000);
}

// The same range of 1 to 3 is checked both ways with different errors: 1000 for a value to be
// sent, 1006 for one received. In the reply the value is the byte after the four result bytes, and
// it may not be missing.
TEST(NetworkCommands, HumidifyExtension) {
  for (int v : {1, 2, 3}) EXPECT_EQ(Sent(UpdateHumidifyExtension(v))[0], v);
  for (int v : {0, 4, -1}) EXPECT_EQ(ErrorCodeOf([v] { Sent(UpdateHumidifyExtension(v)); }), 1000) << v;
  EXPECT_EQ(Parse<FetchHumidifyExtension>(Hex("00 00 00 00 03")).extension, 3);
  EXPECT_EQ(ErrorCodeOf([] { Parse<FetchHumidifyExtension>(Hex("00 00 00 00 04")); }), 1006);
  EXPECT_EQ(ErrorCodeOf([] { Parse<FetchHumidifyExtension>(Hex("00 00 00 00")); }), 1006);
}

// Sets the time zone for one scope and puts the old one back. TZ belongs to the whole process, so
// no other thread may work with local time while an object of this class lives.
class ScopedTz {
 public:
  explicit ScopedTz(const char* tz) {
    // The value is copied because the pointer from getenv may no longer be valid after setenv.
    if (const char* old = std::getenv("TZ")) old_ = old;
    setenv("TZ", tz, 1);
    // The C library need not notice a changed TZ until tzset is called.
    tzset();
  }
  // Tells a variable that was unset from one that was set, so that an unset TZ is removed again
  // and not left behind with some value.
  ~ScopedTz() {
    if (old_) {
      setenv("TZ", old_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }

 private:
  // Empty when TZ was not set before.
  std::optional<std::string> old_;
};

TEST(NetworkCommands, LocalTimeUnderTimeZones) {
  // 2021-07-01T12:00:00Z is 678369600 s after 2000-01-01T00:00:00Z. The printer takes the local
  // wall clock, as the clock on the wall shows it (summer time included), counted from local
  // 2000-01-01 00:00.
  const time_t summer_noon_utc = 946684800 + 678369600;
  const time_t winter_noon_utc = 946684800 + 662731200;  // 2021-01-01T12:00:00Z
  struct Case {
    const char* tz;
    time_t t;
    int64_t offset;  // wall clock minus UTC at that time, in seconds
  };
  // The sign in these zone strings is opposite to the offset column: JST-9 is nine hours ahead of
  // UTC. Zones with summer time appear at both dates, so an offset fixed for the whole year would
  // fail one of them.
  const Case cases[] = {
      {"UTC0", summer_noon_utc, 0},
      {"JST-9", summer_noon_utc, 9 * 3600},
      {"EST5EDT,M3.2.0,M11.1.0", summer_noon_utc, -4 * 3600},  // EDT in July
      {"EST5EDT,M3.2.0,M11.1.0", winter_noon_utc, -5 * 3600},
      {"CET-1CEST,M3.5.0,M10.5.0/3", summer_noon_utc, 2 * 3600},
      {"CET-1CEST,M3.5.0,M10.5.0/3", winter_noon_utc, 3600},
      {"<+0530>-5:30", winter_noon_utc, 5 * 3600 + 1800},
  };
  for (const Case& c : cases) {
    // The zone must be in force while Sent runs, since the conversion to local time happens in
    // there.
    ScopedTz tz(c.tz);
    const auto p = Sent(UpdateLocalTime(c.t));
    ASSERT_EQ(p.size(), 8u);
    // For JST-9 this is 678369600 + 32400 = 678402000 seconds.
    const int64_t expected = int64_t{c.t} - 946684800 + c.offset;
    EXPECT_EQ(testing::BeAt(p, 0, 4), uint64_t(expected)) << c.tz;
  }
  ScopedTz utc("UTC0");
  // The first second that can be sent; the time one second earlier is refused below.
  EXPECT_EQ(HexOf(Sent(UpdateLocalTime(946684800))), "00 00 00 00 00 00 00 00");
  EXPECT_EQ(ErrorCodeOf([] { Sent(UpdateLocalTime(946684799)); }), 1000);  // before 2000: not wrapped
}

// After the result come four bytes of seconds since 2000, a sign byte where 1 means behind UTC,
// then hours, minutes and seconds of the offset. So 01 09 00 00 is -32400, and 00 05 1e 0a is 5 h
// 30 min 10 s.
TEST(NetworkCommands, LocalTimeReply) {
  struct Case {
    std::vector<uint8_t> reply;
    int64_t utc_time;
    int32_t utc_offset;
    int error;
  };
  // The offset is reported beside the time and not added to it: the first case keeps 946684800
  // despite its nine hours. Offset bytes missing at the end count as zero, so 00 01 alone gives
  // 3600, but the first eight bytes must be there.
  const Case cases[] = {
      {Hex("00 00 00 00 00 00 00 00 01 09 00 00"), 946684800, -32400, 0},
      {Hex("00 00 00 00 00 00 00 01 00 05 1e 0a"), 946684801, 5 * 3600 + 30 * 60 + 10, 0},
      {Hex("00 00 00 00 ff ff ff ff 00 01"), 946684800 + 4294967295LL, 3600, 0},
      {Hex("00 00 00 00 00 00 00 00"), 946684800, 0, 0},
      {Hex("00 00 00 00 00 00 00"), 0, 0, 1006},
  };
  for (const Case& c : cases) {
    FetchLocalTimePayload got;
    EXPECT_EQ(ErrorCodeOf([&] { got = Parse<FetchLocalTime>(c.reply); }), c.error) << HexOf(c.reply);
    if (c.error != 0) continue;
    EXPECT_EQ(got.utc_time, c.utc_time) << HexOf(c.reply);
    EXPECT_EQ(got.utc_offset, c.utc_offset) << HexOf(c.reply);
  }
}

// Builds a schedule from a list and keeps count in step with it. The list must fit the fixed entry
// array, as nothing here checks that; the oversized cases set count by hand instead.
zdbidi_circulation_schedule_tag Circulation(std::initializer_list<zdbidi_circulation_entry_tag> entries) {
  zdbidi_circulation_schedule_tag s{};
  for (const auto& e : entries) s.entries[s.count++] = e;
  return s;
}

// A request is the count, three zero bytes, then four bytes per entry: mode, zero, hour, minute.
// So 23:59 in mode 2 becomes 02 00 17 3b.
TEST(CirculationSchedule, Requests) {
  struct Case {
    const char* name;
    zdbidi_circulation_schedule_tag schedule;
    int error;
    const char* payload;
  };
  auto nine = Circulation({});
  // Only the count is wrong here, so it has to be refused before the entries are walked.
  nine.count = 9;
  // An empty schedule is not sent as count 0 but as one entry with the time ff ff. The "second
  // bad" case makes sure that checking goes on past a valid first entry.
  std::vector<Case> cases = {
      {"empty", Circulation({}), 0, "01 00 00 00 01 00 ff ff"},
      {"one long", Circulation({{23, 59, 2}}), 0, "01 00 00 00 02 00 17 3b"},
      {"two", Circulation({{6, 30, 1}, {18, 0, 2}}), 0, "02 00 00 00 01 00 06 1e 02 00 12 00"},
      {"nine", nine, 1000, ""},
      {"mode 3", Circulation({{1, 0, 3}}), 1000, ""},
      {"mode 0", Circulation({{1, 0, 0}}), 1000, ""},
      {"hour 24", Circulation({{24, 0, 1}}), 1000, ""},
      {"minute 60", Circulation({{0, 60, 1}}), 1000, ""},
      {"second bad", Circulation({{1, 0, 1}, {1, 99, 1}}), 1000, ""},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> p;
    EXPECT_EQ(ErrorCodeOf([&] { p = Sent(UpdateCirculationSchedule(c.schedule)); }), c.error) << c.name;
    if (c.error == 0) {
      EXPECT_EQ(HexOf(p), c.payload) << c.name;
    }
  }
  auto eight = Circulation({});
  eight.count = 8;
  for (auto& e : eight.entries) e = {1, 2, 1};
  // The full schedule takes 4 + 8 * 4 = 36 bytes.
  EXPECT_EQ(Sent(UpdateCirculationSchedule(eight)).size(), 36u);
}

// The reply has the request's layout behind four result bytes. Both the ff ff placeholder and a
// plain count of 0 read as an empty schedule.
TEST(CirculationSchedule, Replies) {
  struct Case {
    const char* name;
    const char* reply;
    int error;
    uint8_t count;
    CirculationEntry first;
  };
  // A count of 2 needs 8 + 2 * 4 = 16 bytes, but the "short for count" reply has 12. The error
  // depends on the field: an unknown mode gives 1000, while a bad count, length or time gives
  // 1006.
  const Case cases[] = {
      {"empty mark", "00 00 00 00 01 00 00 00 01 00 ff ff", 0, 0, {}},
      {"count 0", "00 00 00 00 00 00 00 00", 0, 0, {}},
      {"one", "00 00 00 00 01 00 00 00 02 00 17 3b", 0, 1, {23, 59, 2}},
      {"short for count", "00 00 00 00 02 00 00 00 01 00 01 02", 1006, 0, {}},
      {"count 9", "00 00 00 00 09 00 00 00", 1006, 0, {}},
      {"four bytes", "00 00 00 00", 1006, 0, {}},
      {"mode 3", "00 00 00 00 01 00 00 00 03 00 01 02", 1000, 0, {}},
      {"hour 24", "00 00 00 00 01 00 00 00 01 00 18 00", 1006, 0, {}},
      {"minute 60", "00 00 00 00 01 00 00 00 01 00 00 3c", 1006, 0, {}},
  };
  for (const Case& c : cases) {
    FetchCirculationSchedulePayload got;
    EXPECT_EQ(ErrorCodeOf([&] { got = Parse<FetchCirculationSchedule>(Hex(c.reply)); }), c.error) << c.name;
    if (c.error != 0) continue;
    EXPECT_EQ(got.count, c.count) << c.name;
    EXPECT_EQ(got.entries[0].hour, c.first.hour) << c.name;
    EXPECT_EQ(got.entries[0].minute, c.first.minute) << c.name;
    EXPECT_EQ(got.entries[0].mode, c.first.mode) << c.name;
  }
}

// Counterpart of Circulation for humidify entries, with the same need for the list to fit the
// array.
zdbidi_humidify_schedule_tag Humidify(std::initializer_list<zdbidi_humidify_entry_tag> entries) {
  zdbidi_humidify_schedule_tag s{};
  for (const auto& e : entries) s.entries[s.count++] = e;
  return s;
}

// The request has eight leading bytes that start with the count, then eight per entry: 01,
// weekday, start hour and minute, end hour and minute, two zeros. An empty schedule is sent as one
// entry with weekday ff.
TEST(HumidifySchedule, Requests) {
  struct Case {
    const char* name;
    zdbidi_humidify_schedule_tag schedule;
    int error;
    const char* payload;
  };
  auto nine = Humidify({});
  nine.count = 9;
  // 255 is let through as "not set" for the weekday and the start hour, while 7 and 24 are
  // refused. A bad time gives 1006 here, unlike the 1000 of the circulation request.
  const Case cases[] = {
      {"empty", Humidify({}), 0, "01 00 00 00 00 00 00 00 01 ff 00 00 00 00 00 00"},
      {"one", Humidify({{2, 9, 0, 17, 30}}), 0, "01 00 00 00 00 00 00 00 01 02 09 00 11 1e 00 00"},
      {"start hour unset", Humidify({{0, 255, 0, 1, 2}}), 0, "01 00 00 00 00 00 00 00 01 00 ff 00 01 02 00 00"},
      {"no weekday", Humidify({{255, 1, 2, 3, 4}}), 0, "01 00 00 00 00 00 00 00 01 ff 01 02 03 04 00 00"},
      {"nine", nine, 1000, ""},
      {"weekday 7", Humidify({{7, 1, 0, 2, 0}}), 1000, ""},
      {"start hour 24", Humidify({{1, 24, 0, 2, 0}}), 1006, ""},
      {"end minute 60", Humidify({{1, 1, 0, 2, 60}}), 1006, ""},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> p;
    EXPECT_EQ(ErrorCodeOf([&] { p = Sent(UpdateHumidifySchedule(c.schedule)); }), c.error) << c.name;
    if (c.error == 0) {
      EXPECT_EQ(HexOf(p), c.payload) << c.name;
    }
  }
}

// A 64-byte humidify reply with the given entries (weekday, times); the rest weekday 255.
std::vector<uint8_t> HumidifyReply(std::initializer_list<std::array<uint8_t, 5>> entries) {
  // The 64 bytes are 8 leading ones plus 7 entries of 8. An entry's weekday is its second byte, so
  // entry 2 has it at 8 + 16 + 1 = 25. More than seven entries would write past the end.
  auto p = ResultPayload(0, 64);
  size_t i = 0;
  for (const auto& e : entries) {
    std::copy(e.begin(), e.end(), p.begin() + 8 + 8 * i + 1);
    ++i;
  }
  for (; i < 7; ++i) p[8 + 8 * i + 1] = 0xFF;
  return p;
}

// The reply has a fixed size, so how many entries are in use follows from the weekdays and not
// from a count field.
TEST(HumidifySchedule, Replies) {
  struct Case {
    const char* name;
    std::vector<uint8_t> reply;
    int error;
    uint8_t count;
  };
  // The last entry has all times at 255, which must pass as unset and still count as an entry.
  std::vector<uint8_t> full = HumidifyReply({{0, 1, 2, 3, 4},
                                             {1, 1, 2, 3, 4},
                                             {2, 1, 2, 3, 4},
                                             {3, 1, 2, 3, 4},
                                             {4, 1, 2, 3, 4},
                                             {5, 1, 2, 3, 4},
                                             {6, 255, 255, 255, 255}});
  // Two valid entries followed by weekday 255 are expected to read as count 0, not 2. The 63-byte
  // reply has good entries and fails on its length alone.
  const Case cases[] = {
      {"seven", full, 0, 7},
      {"third is empty", HumidifyReply({{0, 1, 2, 3, 4}, {1, 1, 2, 3, 4}}), 0, 0},
      {"63 bytes", std::vector<uint8_t>(full.begin(), full.end() - 1), 1006, 0},
      {"weekday 7", HumidifyReply({{7, 1, 2, 3, 4}}), 1000, 0},
      {"hour 24", HumidifyReply({{1, 24, 2, 3, 4}}), 1006, 0},
      {"minute 60", HumidifyReply({{1, 1, 60, 3, 4}}), 1006, 0},
  };
  for (const Case& c : cases) {
    FetchHumidifySchedulePayload got;
    EXPECT_EQ(ErrorCodeOf([&] { got = Parse<FetchHumidifySchedule>(c.reply); }), c.error) << c.name;
    if (c.error == 0) {
      EXPECT_EQ(got.count, c.count) << c.name;
    }
  }
  // Looks into different entries and fields, so a wrong entry stride or field offset cannot pass
  // on the count alone.
  const auto got = Parse<FetchHumidifySchedule>(full);
  EXPECT_EQ(got.entries[5].weekday, 5u);
  EXPECT_EQ(got.entries[6].start_hour, 255);
  EXPECT_EQ(got.entries[2].end_minute, 4);
}

// Both times go through the same range check, so each limit is tried on the expiration and on the
// printer time. A fraction of a second is dropped: the last accepted time still encodes as ff ff
// ff ff, and one microsecond more is refused.
TEST(PolyesterExpiration, Jobs) {
  using std::chrono::seconds;
  const TimePoint base = printer_base_time();
  // Times the 32-bit printer clock cannot hold are refused, never wrapped into another date.
  const TimePoint last = base + seconds(0xFFFFFFFFll) + std::chrono::microseconds(999999);
  struct Case {
    TimePoint expiration;
    TimePoint printer;
    int error;  // 0: sent
    const char* payload;
  };
  const Case cases[] = {
      {base - seconds(1), base, 1000, ""},
      {base, base - std::chrono::microseconds(1), 1000, ""},
      {base, base, 0, "00 00 00 00 00 00 00 00"},
      {last, base, 0, "ff ff ff ff 00 00 00 00"},
      {last + std::chrono::microseconds(1), base, 1000, ""},
      {base, base + seconds(int64_t{1} << 32), 1000, ""},
      {base, TimePoint::max(), 1000, ""},
      {TimePoint::min(), base, 1000, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.payload);
    if (c.error != 0) {
      EXPECT_EQ(ErrorCodeOf([&] { UpdatePolyesterPrintingExpirationTime::CreateJob(1, c.expiration, c.printer); }),
                c.error);
    } else {
      // Index 1, because the maintenance command comes first in the job.
      EXPECT_EQ(
          HexOf(
              UpdatePolyesterPrintingExpirationTime::CreateJob(1, c.expiration, c.printer).commands[1].command.payload),
          c.payload);
    }
  }
  // Different values in the two words show their order: expiration first, then printer time.
  const auto job = UpdatePolyesterPrintingExpirationTime::CreateJob(5, base, base + seconds(0x01020304));
  EXPECT_EQ(testing::CodesOf(job), (std::vector<uint16_t>{0x16, 0x91}));
  EXPECT_EQ(HexOf(job.commands[1].command.payload), "00 00 00 00 01 02 03 04");
  EXPECT_EQ(job.start.job_id, 5u);
  EXPECT_EQ(testing::CodesOf(FetchPolyesterPrintingExpirationTime::CreateJob(5)), (std::vector<uint16_t>{0x16, 0x92}));

  // Behind the result come the expiration in bytes 4 to 7 (0a is 10 s), the printer time in 8 to
  // 11 (14 is 20 s) and the disabled flag in byte 12. All 16 bytes are required, although the flag
  // is the last one checked here.
  const std::vector<Vrn7Job> replies = {ReplyJob(
      {Command{0x30, ResultPayload(0, 16)}, Command{0x60, Hex("00 00 00 00 00 00 00 0a 00 00 00 14 01 00 00 00")}})};
  const auto [result, times] = FetchPolyesterPrintingExpirationTime::ParseResponse(replies);
  EXPECT_EQ(result, 0u);
  EXPECT_EQ(times.expiration_time, base + seconds(10));
  EXPECT_EQ(times.printer_time, base + seconds(20));
  EXPECT_TRUE(times.polyester_disabled);
  const std::vector<Vrn7Job> short_reply = {ReplyJob({Command{0x60, ResultPayload(0, 15)}})};
  EXPECT_EQ(ErrorCodeOf([&] { FetchPolyesterPrintingExpirationTime::ParseResponse(short_reply); }), 1006);
  // The printer's result 9 is returned as it is; only a missing reply, as in the last check, makes
  // the reader throw.
  const std::vector<Vrn7Job> update = {ReplyJob({Command{0x5f, ResultPayload(9, 16)}})};
  EXPECT_EQ(UpdatePolyesterPrintingExpirationTime::ParseResponse(update), 9u);
  EXPECT_EQ(ErrorCodeOf([] { UpdatePolyesterPrintingExpirationTime::ParseResponse({}); }), 1006);
}

}  // namespace
}  // namespace ZdBidi::commands
