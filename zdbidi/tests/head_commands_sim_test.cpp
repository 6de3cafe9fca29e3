// Head and mechanics commands against the simulated printer: each setting arrives where the
// printer keeps it, dates its status entry, and is refused outside maintenance mode.
#include <gtest/gtest.h>

#include "command_sim.h"
#include "command_test_util.h"
#include "commands/head_commands.h"
#include "commands/identification_commands.h"
#include "printer_state.h"
#include "status_records.h"

namespace ZdBidi::commands {
namespace {

using testing::ErrorCodeOf;

// Runs head and mechanics commands against the simulator and looks at the outcome from three
// sides: the simulator's own JSON state, the status reply a client would decode, and the value the
// command returns. Run sends a command and parses its reply, while Send takes a job the test has
// built or altered itself.
class HeadSim : public testing::CommandSim {};

TEST_F(HeadSim, SettingsReachThePrinter) {
  Run(UpdateFiringAdjustment(Resolution{1}, PrintHead{0}, 1, 2, 3, 0xFE));
  Run(UpdateVRatingWithIndex(PrintHead{2}, PrintHeadIndex{1}, 17));
  Run(UpdatePrintHeadSeialNumber(1, "AB12CD34"));
  Run(UpdateWhiteColorAlignment(Resolution{0}, -3, 4));
  Run(UpdateSameHeadsAlignment(Resolution{1}, PrintHead{1}));
  Run(UpdateBeltPitchPrintHeadLengthCorrection(1, -1, 2, -2));
  Run(DrivePlatenUnit(3));
  const auto head = State()["head"];
  // Keys join the selectors in argument order: resolution 1 and head 0 give "1/0" here, head 2 and
  // index 1 give "2/1" below.
  EXPECT_EQ(head["firing_adjustment"]["1/0"],
            (nlohmann::json{{"reset", 0}, {"value1", 1}, {"value2", 2}, {"value3", 3}, {"value4", 0xFE}}));
  EXPECT_EQ(head["v_rating_with_index"]["2/1"]["rating"], 17);
  EXPECT_EQ(head["serial_number"]["1"]["serial"], "AB12CD34");
  EXPECT_EQ(head["white_color_alignment"]["0"], (nlohmann::json{{"reset", 0}, {"x", -3}, {"y", 4}}));
  EXPECT_EQ(head["same_heads_alignment"]["1/1"]["reset"], 1);
  EXPECT_EQ(head["belt_pitch_correction"]["value4"], -2);
  EXPECT_EQ(head["platen_unit"]["operation"], 3);
  // Seven commands ran above, so a count of seven means that one maintenance request came with
  // each.
  EXPECT_EQ(State()["maintenance_requests"], 7);
}

TEST_F(HeadSim, UpdatesDateTheirStatusEntries) {
  Run(UpdateFiringAdjustment(Resolution{0}, PrintHead{1}));
  Run(UpdateVRating(0, 5));
  const auto raw = Run(FetchRealtimeStatus());
  bool ok = false;
  const RealtimeStatus status = RealtimeStatus::From(raw.payload, ok);
  ASSERT_TRUE(ok);
  // Read after the updates, so the printer's stamps may lie slightly earlier; the tolerance of 5
  // absorbs that.
  const uint32_t now = convert_to_printer_clock_from_system_clock(
      std::chrono::time_point_cast<std::chrono::microseconds>(std::chrono::system_clock::now()));
  EXPECT_NEAR(double(status.firing_adjustment.last_updated_at.value), double(now), 5.0);
  EXPECT_NEAR(double(status.v_rating_setting.last_updated_at.value), double(now), 5.0);
  // No command touched this entry, so its date must still be zero.
  EXPECT_EQ(status.white_color_alignment.last_updated_at.value, 0u);
}

TEST_F(HeadSim, MaintenanceModeAndStartPrint) {
  EXPECT_EQ(Run(ExecuteMaintenanceMode()), 0u);
  const uint8_t data[] = {1, 2, 3};
  // The second value counts up from 1 to 2 over two identical calls, so it can't be derived from
  // the data.
  EXPECT_EQ(Run(StartPrint(data, sizeof data)).second, 1u);
  EXPECT_EQ(Run(StartPrint(data, sizeof data)).second, 2u);
  // Three bytes were sent; the payload is filled up to eight with zeros.
  EXPECT_EQ(State()["print_data"], (nlohmann::json{1, 2, 3, 0, 0, 0, 0, 0}));
  // Without the maintenance request first the printer refuses; its code reaches the caller.
  Vrn7RequestJob job = Vrn7Command(PushButton(1)).CreateRequest(NewJobId());
  // Drops the leading maintenance request and leaves the button command alone in the job.
  job.commands.erase(job.commands.begin());
  const auto replies = Send(job);
  EXPECT_EQ(ErrorCodeOf([&] {
              // A refusal comes back as a return value, so it is thrown here for ErrorCodeOf to
              // catch.
              const uint32_t r = Vrn7Command(PushButton(1)).ParseResponse(replies);
              if (r != 0) throw Error::FromResponseCode(r);
            }),
            int(vrn7sim::kResultNotInMaintenance));
}

}  // namespace
}  // namespace ZdBidi::commands
