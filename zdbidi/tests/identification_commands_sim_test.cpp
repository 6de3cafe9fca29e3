// Identification and status commands against the simulated printer, and the JSON of its
// default state.
#include <gtest/gtest.h>

#include "command_sim.h"
#include "command_test_util.h"
#include "commands/identification_commands.h"
#include "commands/reply_json.h"
#include "printer_state.h"
#include "status_json.h"

namespace ZdBidi::commands {
namespace {

using testing::ErrorCodeOf;

// Fetches identification and status records from the simulator and compares them as decoded fields
// or as rendered JSON. Read is the common path: Run fetches the raw reply, the record type decodes
// its payload, and a failed decode becomes an exception. Tests that need something other than the
// default state change it with Edit before they fetch, and those changes last for the rest of the
// test.
class IdentificationSim : public testing::CommandSim {
 protected:
  // The caller names only Record; Command is deduced from the argument. Nothing ties the two
  // together, so the caller has to pair a record type with the request that returns it.
  template <typename Record, typename Command>
  Record Read(Command cmd) {
    const RawStatusResponse raw = Run(cmd);
    bool ok = false;
    Record r = Record::From(raw.payload, ok);
    // Turns the decoder's flag into an exception, so an undecodable payload can be checked through
    // ErrorCodeOf just like an error code sent by the printer.
    if (!ok) throw Error::IncorrectResponse();
    return r;
  }
};

// The simulator's default state as the library renders it.
const char kDefaultLiveJson[] =
    R"({"auto_cleaning":{"last_maintained_at":"2020-01-01T00:00:00Z","prints_since_last_maintained":7},)"
    R"("auto_cleaning_setting":1,"auto_cleaning_start_timing":"conduct_before_printing","auto_job_delete_enabled":false,)"
    R"("backlight":5,"cap_wiper":{"last_cleaned_at":"2020-01-01T00:00:00Z","prints_since_last_cleaned":8},)"
    R"("carriage_speed_adjustment":{"last_updated_at":"2000-01-01T00:00:00Z"},"current_job":{"job_id":0,)"
    R"("name":""},"default_gateway":"192.168.0.1","dhcp_enabled":false,"digits_18_code":"123456789012345678",)"
    R"("errors_fatal":[0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0],"errors_fatal_2":[0,0,0,0,0,0,0,0,0,0,0,)"
    R"(0,0,0,0,0,0,0,0,0],"errors_usual":[0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0],"errors_wait_ok":[0,)"
    R"(0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0],"errors_wait_ok_2":[0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,)"
    R"(0],"firing_adjustment":{"last_updated_at":"2000-01-01T00:00:00Z"},"flushing_foam_for_color":{"usages_since_last_replaced":12},)"
    R"("flushing_foam_for_white":{"usages_since_last_replaced":13},"flushing_interval":10,"flushing_volume":2,)"
    R"("font_data_version":"1.02.0003","head_firmware_version":"1.02.0003","hostname":"VRN7-SIM","humidity":40,)"
    R"("ink_cartridge_status":{"black":{"capacity":"pouch_500cc","exists":true,"remain":1000,"status":"normal"},)"
    R"("cyan":{"capacity":"pouch_500cc","exists":true,"remain":800,"status":"normal"},"magenta":{"capacity":"pouch_500cc",)"
    R"("exists":true,"remain":700,"status":"normal"},"white12":{"capacity":"pouch_700cc","exists":true,)"
    R"("remain":600,"status":"normal"},"white34":{"capacity":"pouch_700cc","exists":true,"remain":500,"status":"normal"},)"
    R"("yellow":{"capacity":"pouch_500cc","exists":true,"remain":900,"status":"normal"}},"ink_level_black":80,)"
    R"("ink_level_cyan":60,"ink_level_magenta":50,"ink_level_white12":40,"ink_level_white34":-1,"ink_level_yellow":70,)"
    R"("ip_address":"192.168.0.10","lcd_firmware_version":"1.02.0003","low_temperature_mode_enabled":false,)"
    R"("main_firmware_version":"1.02.0003","maintaining_status":{"auto_cleaning":false,"closure_cleaning":false,)"
    R"("subtank_refill":false,"under_maintenance":false,"white_ink_circulation":false,"white_ink_refill":false,)"
    R"("white_tank_agitation":false},"maintenance_firmware_version":"1.02.0003","menu_operation_locked":false,)"
    R"("menu_timeout":"after_3_minutes","message_data_version":"1.02.0003","nozzle_guards":{"last_cleaned_at":"2020-01-01T00:00:00Z",)"
    R"("prints_since_last_cleaned":9},"platen_rolling_adjustment":{"last_updated_at":"2000-01-01T00:00:00Z"},)"
    R"("platen_status":{"line_feeding":false,"loading":false,"operating":false,"settling":false,"stopping":true,)"
    R"("unloading":false},"print_button_enabled":true,"print_direction":"bidirectional","printer_status":{"error":false,)"
    R"("initializing":false,"menuing":false,"platen_moved":false,"printing":false,"ready":true,"standby":false},)"
    R"("receiving_print_enabled":true,"reserved_job":{"job_id":0,"name":""},"screen_timeout":"after_10_minutes",)"
    R"("serial_number":"VRN7S0000001","speaker_volume":3,"subnet_mask":"255.255.255.0","temperature":25,)"
    R"("temperature_in":"celsius","test_print_data_version":"1.02.0003","total_prints":1234,"v_rating_setting":{"last_updated_at":"2000-01-01T00:00:00Z"},)"
    R"("warnings":[0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0],"white_color_alignment":{"last_updated_at":"2000-01-01T00:00:00Z"},)"
    R"("white_ink_circulation":{"last_maintained_at":"2020-01-01T00:00:00Z"},"white_ink_refill":{"last_maintained_at":"2020-01-01T00:00:00Z"},)"
    R"("wiper_cleaner_for_color":{"last_replaced_at":"2020-01-01T00:00:00Z","usages_since_last_replaced":10},)"
    R"("wiper_cleaner_for_white":{"last_replaced_at":"2020-01-01T00:00:00Z","usages_since_last_replaced":11}})";

// Versions have a two-digit first part here, as in 01.02.0003, while the live status above writes
// the same main firmware version as 1.02.0003. The two formats are separate, so don't copy strings
// from one constant to the other.
const char kDefaultFirmwareJson[] =
    R"({"font_data":"02.00.0011","head_firmware_color":"03.00.0020","head_firmware_white":"03.00.0021",)"
    R"("lcd_firmware":"04.00.0030","main_pcb_firmware":"01.02.0003","maintenance_pcb_firmware_color":"01.00.0001",)"
    R"("maintenance_pcb_firmware_white":"01.00.0002","message_data":"02.00.0010","test_print_data":"02.00.0012"})";

// Repeats the ink_cartridge_status object of kDefaultLiveJson. A change to the simulator's default
// cartridges has to be made in both constants.
const char kDefaultInksJson[] =
    R"({"black":{"capacity":"pouch_500cc","exists":true,"remain":1000,"status":"normal"},"cyan":{"capacity":"pouch_500cc",)"
    R"("exists":true,"remain":800,"status":"normal"},"magenta":{"capacity":"pouch_500cc","exists":true,)"
    R"("remain":700,"status":"normal"},"white12":{"capacity":"pouch_700cc","exists":true,"remain":600,"status":"normal"},)"
    R"("white34":{"capacity":"pouch_700cc","exists":true,"remain":500,"status":"normal"},"yellow":{"capacity":"pouch_500cc",)"
    R"("exists":true,"remain":900,"status":"normal"}})";

// Compares whole strings, so key order, spacing and number format count as well as the values. A
// new field in a record or a new default in the simulator means updating the constants above.
TEST_F(IdentificationSim, DefaultStateJson) {
  EXPECT_EQ(RenderJson(json(Read<LiveStatus>(FetchLiveStatus()))), kDefaultLiveJson);
  EXPECT_EQ(RenderJson(json(Run(FetchFirmwareVersion()))), kDefaultFirmwareJson);
  EXPECT_EQ(
      RenderJson(json(Run(FetchIdentifiers()))),
      R"({"digits_18_code":"123456789012345678","mac_address":"02:00:00:12:34:56","serial_number":"VRN7S0000001"})");
  // This parser returns the result code and the cartridges as a pair, so the code is checked on
  // its own before the cartridges are.
  const auto [result, inks] =
      FetchInkCartridgeStatus::ParseResponse(Send(FetchInkCartridgeStatus::CreateJob(NewJobId())));
  EXPECT_EQ(result, 0u);
  // The dedicated command and the live status must describe the same cartridges. The second fetch
  // is comparable because nothing edits the state in between.
  EXPECT_EQ(inks, Read<LiveStatus>(FetchLiveStatus()).ink_cartridge_status);
  EXPECT_EQ(RenderJson(json(inks)), kDefaultInksJson);
}

TEST_F(IdentificationSim, EveryStatusKindDecodes) {
  const RealtimeStatus rt = Read<RealtimeStatus>(FetchRealtimeStatus());
  const RealtimeStatusEx ex = Read<RealtimeStatusEx>(FetchRealtimeStatusEx());
  const RealtimeStatusVrn9 rt9 = Read<RealtimeStatusVrn9>(FetchRealtimeStatusVrn9());
  const LiveStatusVrn9 live9 = Read<LiveStatusVrn9>(FetchLiveStatusVrn9());
  // The cast picks the RealtimeStatus part of the extended record, so its additional fields stay
  // out of the comparison and the shared ones must match the plain reply exactly.
  EXPECT_EQ(RenderJson(json(rt)), RenderJson(json(static_cast<const RealtimeStatus&>(ex))));
  EXPECT_EQ(rt9.ink_level_white, 40);
  // A negative level must survive decoding as -1 and not turn into a large unsigned number.
  EXPECT_EQ(rt9.cleaning_solution_level, -1);
  EXPECT_EQ(live9.left_side.humidity, 42);
  EXPECT_EQ(live9.serial_number, "VRN7S0000001");
}

TEST_F(IdentificationSim, PayloadSizesAndResults) {
  // A payload length for one kind of status and the error code expected from reading it, where 0
  // means that it decodes.
  struct Case {
    const char* kind;
    size_t size;
    int error;
  };
  // The live status is refused at 855 and 858 bytes and accepted at 860. For the realtime status,
  // 3 and 4 bytes are too few, while 2000 are enough.
  const Case cases[] = {
      {"live", 858, 1006},   {"live", 860, 0},      {"live", 855, 1006},
      {"realtime", 3, 1006}, {"realtime", 4, 1006}, {"realtime", 2000, 0},
  };
  for (const Case& c : cases) {
    // Assigns a whole new object, so the size set by the previous case is gone. The doubled braces
    // matter: a list holding one pair that starts with a string becomes a JSON object, here
    // {"live": 858} for the first case.
    Edit([&](nlohmann::json& s) { s["status_sizes"] = {{c.kind, c.size}}; });
    const int got = ErrorCodeOf([&] {
      // kind is a char pointer, and without the std::string the comparison would be between
      // addresses and not text.
      if (std::string(c.kind) == "live") {
        Read<LiveStatus>(FetchLiveStatus());
      } else {
        Read<RealtimeStatus>(FetchRealtimeStatus());
      }
    });
    EXPECT_EQ(got, c.error) << c.kind << " " << c.size;
  }
  // The last case left a realtime size behind; it is cleared so that only the result byte can
  // cause the errors below.
  Edit([](nlohmann::json& s) {
    s["status_sizes"] = nlohmann::json::object();
    s["status_result"] = 0x12;
  });
  // The printer's own code, 0x12, must come through unchanged and not be replaced by the 1006 of
  // an undecodable reply.
  EXPECT_EQ(ErrorCodeOf([&] { Read<RealtimeStatus>(FetchRealtimeStatus()); }), 0x12);
  // The combined status raises the status reply's result byte too.
  EXPECT_EQ(ErrorCodeOf([&] { FetchStatus::ParseResponse(Send(FetchStatus::CreateJob(NewJobId()))); }), 0x12);
}

TEST_F(IdentificationSim, CombinedStatus) {
  // Differs from the default of 1234, so the check below can't pass on an unedited state.
  Edit([](nlohmann::json& s) { s["status"]["total_prints"] = 4321; });
  const FetchStatusResponse r = FetchStatus::ParseResponse(Send(FetchStatus::CreateJob(NewJobId())));
  EXPECT_EQ(r.serial_number, "VRN7S0000001");
  EXPECT_EQ(r.realtime_status.total_prints, 4321u);
  // The realtime record is nested under its own key in the JSON and not merged with the serial
  // number.
  EXPECT_EQ(json(r)["realtime_status"]["hostname"], "VRN7-SIM");
}

TEST_F(IdentificationSim, FirmwareVersionsForVrn9) {
  // Appends an entry and leaves the defaults in place. The version word splits into 05, 06 and
  // 0007, which is the text expected below, and id 0x0202 is the one reported as
  // actuator_pcb_firmware_3.
  Edit([](nlohmann::json& s) { s["firmware_versions"].push_back({{"id", 0x0202}, {"version", 0x05060007}}); });
  const json j = Run(FetchFirmwareVersionForVrn9());
  EXPECT_EQ(j["actuator_pcb_firmware_3"], "05.06.0007");
  // A default entry must still be reported next to the added one.
  EXPECT_EQ(j["actuator_pcb_firmware_1"], "01.00.0001");
}

}  // namespace
}  // namespace ZdBidi::commands
