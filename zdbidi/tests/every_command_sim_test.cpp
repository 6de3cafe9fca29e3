// Every command class that Vrn7Command wraps, sent to the simulated printer: the simulator's
// request table is its own, so a wrong request code, reply code or maintenance flag on the
// library's side ends in a refusal or a missing reply here.
#include <gtest/gtest.h>

#include <functional>

#include "command_sim.h"
#include "command_test_util.h"
#include "commands/head_commands.h"
#include "commands/identification_commands.h"
#include "commands/network_commands.h"

namespace ZdBidi::commands {
namespace {

using testing::ErrorCodeOf;

class EveryCommandSim : public testing::CommandSim {};

TEST_F(EveryCommandSim, EachClassIsAnsweredWithSuccess) {
  const uint8_t data[] = {1, 2, 3, 4};
  zdbidi_circulation_schedule_tag circulation{};
  circulation.count = 1;
  circulation.entries[0] = {12, 0, 1};
  zdbidi_humidify_schedule_tag humidify{};
  humidify.count = 1;
  humidify.entries[0] = {1, 9, 0, 17, 0};
  const zdbidi_ipv4_address_set_tag addresses{};
  const zdbidi_humidify_extension_t extension = 2;
  const std::pair<const char*, std::function<void()>> cases[] = {
      {"ExecuteMaintenanceMode", [&] { Run(ExecuteMaintenanceMode()); }},
      {"UpdateFiringAdjustment", [&] { Run(UpdateFiringAdjustment(Resolution{0}, PrintHead{0}, 1, 2, 3, 4)); }},
      {"UpdateFiringAdjustmentWithIndex",
       [&] { Run(UpdateFiringAdjustmentWithIndex(Resolution{1}, PrintHead{1}, PrintHeadIndex{1})); }},
      {"UpdateVRating", [&] { Run(UpdateVRating(1, 9)); }},
      {"UpdateVRatingWithIndex", [&] { Run(UpdateVRatingWithIndex(PrintHead{2}, PrintHeadIndex{0}, 3)); }},
      {"UpdateVRatingAdjustment", [&] { Run(UpdateVRatingAdjustment(PrintHead{0}, 1, 2)); }},
      {"UpdatePrintHeadSeialNumber", [&] { Run(UpdatePrintHeadSeialNumber(0, "S1")); }},
      {"UpdatePrintHeadSeialNumberWithIndex",
       [&] { Run(UpdatePrintHeadSeialNumberWithIndex(PrintHead{1}, PrintHeadIndex{1}, "S2")); }},
      {"UpdateWhiteColorAlignment", [&] { Run(UpdateWhiteColorAlignment(Resolution{1}, 1, -1)); }},
      {"UpdateSameHeadsAlignment", [&] { Run(UpdateSameHeadsAlignment(Resolution{0}, PrintHead{2}, -1)); }},
      {"ExecuteCarriageSpeedAdjustment", [&] { Run(ExecuteCarriageSpeedAdjustment(true)); }},
      {"UpdateCarriageRoundTripMisalignmentCorrection",
       [&] { Run(UpdateCarriageRoundTripMisalignmentCorrection(1, 2)); }},
      {"UpdateBeltPitchPrintHeadLengthCorrection", [&] { Run(UpdateBeltPitchPrintHeadLengthCorrection(1, 2, 3, 4)); }},
      {"AdjustPlatenHeight", [&] { Run(AdjustPlatenHeight(1, 1)); }},
      {"DrivePlatenUnit", [&] { Run(DrivePlatenUnit(1)); }},
      {"PushButton", [&] { Run(PushButton(1)); }},
      {"StartPrint", [&] { Run(StartPrint(data, sizeof data)); }},
      {"UpdateHostName", [&] { Run(UpdateHostName("h")); }},
      {"FetchHostName", [&] { Run(FetchHostName()); }},
      {"UpdateIpv4Address", [&] { Run(UpdateIpv4Address(addresses)); }},
      {"UpdateIpAddressConfiguration", [&] { Run(UpdateIpAddressConfiguration(1)); }},
      {"FetchIpAddressConfiguration", [&] { Run(FetchIpAddressConfiguration()); }},
      {"UpdateLocalTime", [&] { Run(UpdateLocalTime(time(nullptr))); }},
      {"FetchLocalTime", [&] { Run(FetchLocalTime()); }},
      {"UpdateCirculationSchedule", [&] { Run(UpdateCirculationSchedule(circulation)); }},
      {"FetchCirculationSchedule", [&] { Run(FetchCirculationSchedule()); }},
      {"UpdateHumidifySchedule", [&] { Run(UpdateHumidifySchedule(humidify)); }},
      {"FetchHumidifySchedule", [&] { Run(FetchHumidifySchedule()); }},
      {"UpdateHumidifyExtension", [&] { Run(UpdateHumidifyExtension(extension)); }},
      {"FetchHumidifyExtension", [&] { Run(FetchHumidifyExtension()); }},
      {"FetchFirmwareVersion", [&] { Run(FetchFirmwareVersion()); }},
      {"FetchFirmwareVersionForVrn9", [&] { Run(FetchFirmwareVersionForVrn9()); }},
      {"FetchIdentifiers", [&] { Run(FetchIdentifiers()); }},
      {"FetchRealtimeStatus", [&] { Run(FetchRealtimeStatus()); }},
      {"FetchRealtimeStatusEx", [&] { Run(FetchRealtimeStatusEx()); }},
      {"FetchRealtimeStatusVrn9", [&] { Run(FetchRealtimeStatusVrn9()); }},
      {"FetchLiveStatus", [&] { Run(FetchLiveStatus()); }},
      {"FetchLiveStatusVrn9", [&] { Run(FetchLiveStatusVrn9()); }},
  };
  EXPECT_EQ(std::size(cases), 38u);
  for (const auto& [name, run] : cases) EXPECT_EQ(ErrorCodeOf(run), 0) << name;
}

}  // namespace
}  // namespace ZdBidi::commands
