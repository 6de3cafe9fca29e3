// Set-then-fetch round trips of every network, clock and schedule setting through the
// simulated printer.
#include <gtest/gtest.h>

#include <cstring>

#include "command_sim.h"
#include "command_test_util.h"
#include "commands/identification_commands.h"
#include "commands/network_commands.h"
#include "commands/reply_json.h"
#include "status_json.h"

namespace ZdBidi::commands {
namespace {

// Adds a second way to read a setting back. The realtime status reports host name and addresses
// separately from the fetch commands, so a test can check that both agree.
class NetworkSim : public testing::CommandSim {
 protected:
  // A status that does not parse fails the test but does not stop it, so checks on the returned
  // fields may fail as well.
  RealtimeStatus Status() {
    bool ok = false;
    const RealtimeStatus r = RealtimeStatus::From(Run(FetchRealtimeStatus()).payload, ok);
    EXPECT_TRUE(ok);
    return r;
  }
};

TEST_F(NetworkSim, HostName) {
  Run(UpdateHostName("garment-press-07"));
  // The fetch returns the whole 32-byte field, so the 16 characters come with 16 zero bytes. The
  // status gives the name without the padding.
  EXPECT_EQ(Run(FetchHostName()).host_name, std::string("garment-press-07") + std::string(16, '\0'));
  EXPECT_EQ(Status().hostname, "garment-press-07");
  Run(UpdateHostName(std::string(40, 'x')));  // cut to 32
  EXPECT_EQ(Status().hostname, std::string(32, 'x'));
}

TEST_F(NetworkSim, AddressesAndConfiguration) {
  zdbidi_ipv4_address_set_tag set{};
  const uint8_t bytes[12] = {10, 1, 2, 3, 255, 255, 0, 0, 10, 1, 0, 254};
  // The three addresses lie back to back in the struct, in the order address, mask, gateway, with
  // the bytes as written in dotted form.
  std::memcpy(&set, bytes, sizeof bytes);
  Run(UpdateIpv4Address(set));
  const RealtimeStatus s = Status();
  EXPECT_EQ(s.ip_address, Ipv4Address(10, 1, 2, 3));
  EXPECT_EQ(s.subnet_mask, Ipv4Address(255, 255, 0, 0));
  EXPECT_EQ(s.default_gateway, Ipv4Address(10, 1, 0, 254));

  // Setting 1 and then 0 makes at least the second write a real change, whatever the printer
  // started with.
  for (int c : {1, 0}) {
    Run(UpdateIpAddressConfiguration(c));
    EXPECT_EQ(Run(FetchIpAddressConfiguration()).configuration, uint32_t(c));
    EXPECT_EQ(Status().dhcp_enabled, c == 1);
  }
}

TEST_F(NetworkSim, LocalTime) {
  Edit([](nlohmann::json& s) { s["clock"]["utc_offset"] = -5 * 3600; });
  // In this notation the sign is reversed: EST5 is five hours behind UTC, the same as the
  // simulated printer's offset. The two must agree, since the command sends the local wall clock
  // and the printer derives UTC from it.
  setenv("TZ", "EST5", 1);
  tzset();
  const time_t t = 946684800 + 700000000;
  Run(UpdateLocalTime(t));
  unsetenv("TZ");
  tzset();
  const FetchLocalTimePayload got = Run(FetchLocalTime());
  // The tolerance leaves room for the clock to advance between setting and fetching.
  EXPECT_NEAR(double(got.utc_time), double(t), 3.0);
  EXPECT_EQ(got.utc_offset, -5 * 3600);
}

// The entries are deliberately not in time order. The printer returns them as sent, while the
// JSON, keyed by time, lists 06:30 before 18:00.
TEST_F(NetworkSim, CirculationSchedule) {
  zdbidi_circulation_schedule_tag s{};
  s.count = 3;
  s.entries[0] = {18, 0, 2};
  s.entries[1] = {6, 30, 1};
  s.entries[2] = {23, 59, 1};
  Run(UpdateCirculationSchedule(s));
  const auto got = Run(FetchCirculationSchedule());
  ASSERT_EQ(got.count, 3);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(got.entries[i].hour, s.entries[i].hour);
    EXPECT_EQ(got.entries[i].minute, s.entries[i].minute);
    EXPECT_EQ(got.entries[i].mode, s.entries[i].mode);
  }
  EXPECT_EQ(RenderJson(json(got)), R"({"06:30":"normal","18:00":"long","23:59":"normal"})");
  // An empty schedule must come back as zero entries, not as the placeholder entry that stands for
  // it in the request.
  Run(UpdateCirculationSchedule(zdbidi_circulation_schedule_tag{}));
  EXPECT_EQ(Run(FetchCirculationSchedule()).count, 0);
}

TEST_F(NetworkSim, HumidifySchedule) {
  zdbidi_humidify_schedule_tag s{};
  s.count = 7;
  // Weekdays run backwards from 6 to 0 while the start hour rises from 8, so a mix-up of index and
  // weekday shows. Weekday 0 gets hour 14, hence "14:15,"; the unset end time of 255 leaves
  // nothing after the comma.
  for (int d = 0; d < 7; ++d) s.entries[d] = {6 - d, uint8_t(8 + d), 15, 255, 255};
  Run(UpdateHumidifySchedule(s));
  const auto got = Run(FetchHumidifySchedule());
  ASSERT_EQ(got.count, 7);
  for (size_t i = 0; i < 7; ++i) {
    EXPECT_EQ(got.entries[i].weekday, uint32_t(s.entries[i].weekday));
    EXPECT_EQ(got.entries[i].start_hour, s.entries[i].start_hour);
    EXPECT_EQ(got.entries[i].end_hour, 255);
  }
  EXPECT_EQ(json(got)["0"], "14:15,");
  Run(UpdateHumidifySchedule(zdbidi_humidify_schedule_tag{}));
  EXPECT_EQ(Run(FetchHumidifySchedule()).count, 0);
}

TEST_F(NetworkSim, HumidifyExtension) {
  // Each value differs from the one before it, so a write that had no effect would be noticed.
  for (int v : {3, 1, 2}) {
    Run(UpdateHumidifyExtension(v));
    EXPECT_EQ(Run(FetchHumidifyExtension()).extension, v);
  }
}

TEST_F(NetworkSim, PolyesterExpiration) {
  using std::chrono::seconds;
  const TimePoint base = printer_base_time();
  const TimePoint expiration = base + seconds(1000000000), printer = base + seconds(700000000);
  EXPECT_EQ(UpdatePolyesterPrintingExpirationTime::ParseResponse(
                Send(UpdatePolyesterPrintingExpirationTime::CreateJob(NewJobId(), expiration, printer))),
            0u);
  const auto [result, times] = FetchPolyesterPrintingExpirationTime::ParseResponse(
      Send(FetchPolyesterPrintingExpirationTime::CreateJob(NewJobId())));
  EXPECT_EQ(result, 0u);
  EXPECT_EQ(times.expiration_time, expiration);
  EXPECT_EQ(times.printer_time, printer);
  EXPECT_FALSE(times.polyester_disabled);  // the expiry lies in 2031

  // This expiry lies far before the printer time sent with it, 100 against 700000000 seconds, so
  // the printer must now report polyester as disabled.
  const TimePoint past = base + seconds(100);
  Send(UpdatePolyesterPrintingExpirationTime::CreateJob(NewJobId(), past, printer));
  EXPECT_TRUE(FetchPolyesterPrintingExpirationTime::ParseResponse(
                  Send(FetchPolyesterPrintingExpirationTime::CreateJob(NewJobId())))
                  .second.polyester_disabled);
}

}  // namespace
}  // namespace ZdBidi::commands
