// JSON of the status records: golden texts of all-zero records, key sets, null enumerations
// and the text of bytes that are not UTF-8.
#include "status_json.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "command_test_util.h"

namespace ZdBidi {
namespace {

// An all-zero 864-byte payload read as a realtime record.
const char kZeroRealtimeJson[] =
    R"({"auto_cleaning":{"last_maintained_at":"2000-01-01T00:00:00Z","prints_since_last_maintained":0},)"
    R"("auto_cleaning_setting":0,"auto_cleaning_start_timing":"conduct_before_printing","auto_job_delete_enabled":false,)"
    R"("backlight":0,"cap_wiper":{"last_cleaned_at":"2000-01-01T00:00:00Z","prints_since_last_cleaned":0},)"
    R"("carriage_speed_adjustment":{"last_updated_at":"2000-01-01T00:00:00Z"},"default_gateway":"0.0.0.0",)"
    R"("dhcp_enabled":false,"errors_fatal":[0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0],"errors_fatal_2":[0,)"
    R"(0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0],"errors_usual":[0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,)"
    R"(0,0],"errors_wait_ok":[0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0],"errors_wait_ok_2":[0,0,0,0,)"
    R"(0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0],"firing_adjustment":{"last_updated_at":"2000-01-01T00:00:00Z"},)"
    R"("flushing_foam_for_color":{"usages_since_last_replaced":0},"flushing_foam_for_white":{"usages_since_last_replaced":0},)"
    R"("flushing_interval":0,"flushing_volume":0,"font_data_version":"0.00.0000","head_firmware_version":"0.00.0000",)"
    R"("hostname":"","ink_level_black":0,"ink_level_cyan":0,"ink_level_magenta":0,"ink_level_white12":0,)"
    R"("ink_level_white34":0,"ink_level_yellow":0,"ip_address":"0.0.0.0","lcd_firmware_version":"0.00.0000",)"
    R"("low_temperature_mode_enabled":false,"main_firmware_version":"0.00.0000","maintenance_firmware_version":"0.00.0000",)"
    R"("menu_operation_locked":false,"menu_timeout":"after_a_minute","message_data_version":"0.00.0000",)"
    R"("nozzle_guards":{"last_cleaned_at":"2000-01-01T00:00:00Z","prints_since_last_cleaned":0},"platen_rolling_adjustment":{"last_updated_at":"2000-01-01T00:00:00Z"},)"
    R"("print_button_enabled":false,"print_direction":"bidirectional","printer_status":{"error":false,)"
    R"("initializing":false,"menuing":false,"platen_moved":false,"printing":false,"ready":false,"standby":false},)"
    R"("receiving_print_enabled":false,"screen_timeout":"none","speaker_volume":0,"subnet_mask":"0.0.0.0",)"
    R"("temperature_in":"fahrenheit","test_print_data_version":"0.00.0000","total_prints":0,"v_rating_setting":{"last_updated_at":"2000-01-01T00:00:00Z"},)"
    R"("warnings":[0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0],"white_color_alignment":{"last_updated_at":"2000-01-01T00:00:00Z"},)"
    R"("white_ink_circulation":{"last_maintained_at":"2000-01-01T00:00:00Z"},"white_ink_refill":{"last_maintained_at":"2000-01-01T00:00:00Z"},)"
    R"("wiper_cleaner_for_color":{"last_replaced_at":"2000-01-01T00:00:00Z","usages_since_last_replaced":0},)"
    R"("wiper_cleaner_for_white":{"last_replaced_at":"2000-01-01T00:00:00Z","usages_since_last_replaced":0}})";

// A zero platen word means stopping, so one flag is true although the payload holds nothing but
// zeros.
const char kZeroPlatenAndJobsJson[] =
    R"({"current_job":{"job_id":0,"name":""},)"
    R"("platen_status":{"line_feeding":false,"loading":false,"operating":false,"settling":false,"stopping":true,"unloading":false},)"
    R"("reserved_job":{"job_id":0,"name":""}})";

// Zero is a named status ("normal") but not a named capacity, which is why one text is filled and
// the other empty.
const char kZeroCartridgeJson[] = R"({"capacity":"","exists":false,"remain":0,"status":"normal"})";

const char kZeroMaintainingJson[] =
    R"({"auto_cleaning":false,"closure_cleaning":false,"subtank_refill":false,"under_maintenance":false,)"
    R"("white_ink_circulation":false,"white_ink_refill":false,"white_tank_agitation":false})";

// Puts the same cartridge text under all six names. The keys are written in alphabetical order
// because that is how the rendered object sorts them.
std::string ZeroLiveTailJson() {
  std::string c = kZeroCartridgeJson;
  return R"({"digits_18_code":"","humidity":0,"ink_cartridge_status":{"black":)" + c + R"(,"cyan":)" + c +
         R"(,"magenta":)" + c + R"(,"white12":)" + c + R"(,"white34":)" + c + R"(,"yellow":)" + c +
         R"(},"maintaining_status":)" + kZeroMaintainingJson + R"(,"serial_number":"","temperature":0})";
}

// Splits j into the members named in keys and the rest.
json Take(json& j, const std::set<std::string>& keys) {
  // Removes the members from the caller's object, so what stays in j can be compared with a golden
  // text of its own.
  json taken = json::object();
  for (const auto& k : keys) {
    EXPECT_TRUE(j.contains(k)) << k;
    // For a missing key, j[k] inserts null, so the comparison that follows differs too, in
    // addition to the failure reported above.
    taken[k] = j[k];
    j.erase(k);
  }
  return taken;
}

template <typename R>
json ZeroRecordJson() {
  // One size serves all five record types: 864 bytes are more than the longest minimum, the 860 of
  // LiveStatus.
  const std::vector<uint8_t> zeros(kLiveStatusSize, 0);
  bool ok = false;
  // The record turns into JSON by implicit conversion, so the From reader and the JSON writer are
  // tested together.
  json j = R::From(zeros, ok);
  EXPECT_TRUE(ok);
  return j;
}

TEST(StatusJson, ZeroRealtimeStatusGolden) {
  EXPECT_EQ(RenderJson(ZeroRecordJson<RealtimeStatus>()), kZeroRealtimeJson);
}

TEST(StatusJson, ZeroDerivedRecordsAreTheRealtimeObjectPlusTheirKeys) {
  json ex = ZeroRecordJson<RealtimeStatusEx>();
  // Checks the three added members and strips them, so the next line can require the rest to be
  // exactly the realtime object, with no key more or less.
  EXPECT_EQ(RenderJson(Take(ex, {"platen_status", "current_job", "reserved_job"})), kZeroPlatenAndJobsJson);
  EXPECT_EQ(RenderJson(ex), kZeroRealtimeJson);

  json live = ZeroRecordJson<LiveStatus>();
  // Called only to remove the members; their texts were compared on the RealtimeStatusEx object
  // above.
  Take(live, {"platen_status", "current_job", "reserved_job"});
  EXPECT_EQ(RenderJson(Take(live, {"maintaining_status", "ink_cartridge_status", "digits_18_code", "serial_number",
                                   "temperature", "humidity"})),
            ZeroLiveTailJson());
  EXPECT_EQ(RenderJson(live), kZeroRealtimeJson);
}

// The Vrn9 objects with their three renamed members put back under the Vrn7 names.
json WithVrn7Names(json j) {
  // Pairs of Vrn9 name and Vrn7 name for the same bytes of the payload. After the renaming the
  // sorted keys fall into the order of kZeroRealtimeJson, so one golden text covers both families.
  const std::pair<const char*, const char*> renames[] = {{"actuator_firmware_version", "maintenance_firmware_version"},
                                                         {"ink_level_white", "ink_level_white12"},
                                                         {"cleaning_solution_level", "ink_level_white34"}};
  for (const auto& [vrn9, vrn7] : renames) {
    EXPECT_TRUE(j.contains(vrn9)) << vrn9;
    // The old name must be absent first, or the assignment below would hide a record that carries
    // both.
    EXPECT_FALSE(j.contains(vrn7)) << vrn7;
    j[vrn7] = j[vrn9];
    j.erase(vrn9);
  }
  return j;
}

TEST(StatusJson, ZeroVrn9RecordsGolden) {
  json rt = WithVrn7Names(ZeroRecordJson<RealtimeStatusVrn9>());
  EXPECT_EQ(RenderJson(Take(rt, {"platen_status", "current_job", "reserved_job"})), kZeroPlatenAndJobsJson);
  // These three times belong to the realtime Vrn9 record alone; the live one reads other fields
  // from the same bytes.
  EXPECT_EQ(RenderJson(Take(rt, {"white_ink_circulation_time_until_next_run", "long_time_maintenance_time_remaining",
                                 "printing_time_remaining"})),
            R"({"long_time_maintenance_time_remaining":0,"printing_time_remaining":0,)"
            R"("white_ink_circulation_time_until_next_run":0})");
  EXPECT_EQ(RenderJson(rt), kZeroRealtimeJson);

  json live = WithVrn7Names(ZeroRecordJson<LiveStatusVrn9>());
  Take(live, {"platen_status", "current_job", "reserved_job"});
  // In place of one temperature and humidity, this record has a pair for each of three places, and
  // it has no cartridge object.
  EXPECT_EQ(RenderJson(Take(
                live, {"maintaining_status", "digits_18_code", "serial_number", "outside", "right_side", "left_side"})),
            std::string(R"({"digits_18_code":"","left_side":{"humidity":0,"temperature":0},"maintaining_status":)") +
                kZeroMaintainingJson +
                R"(,"outside":{"humidity":0,"temperature":0},"right_side":{"humidity":0,"temperature":0},)"
                R"("serial_number":""})");
  EXPECT_EQ(RenderJson(live), kZeroRealtimeJson);
}

// The counts build on each other: 55 realtime members, 3 more for platen and jobs give 58, and 6
// live members give 64. On the Vrn9 side 58 grows by 3 times to 61, or by 6 live members to 64.
TEST(StatusJson, KeyCounts) {
  EXPECT_EQ(ZeroRecordJson<RealtimeStatus>().size(), 55u);
  EXPECT_EQ(ZeroRecordJson<RealtimeStatusEx>().size(), 58u);
  EXPECT_EQ(ZeroRecordJson<LiveStatus>().size(), 64u);
  EXPECT_EQ(json(RealtimeStatusVrn9Base{}).size(), 58u);
  EXPECT_EQ(ZeroRecordJson<RealtimeStatusVrn9>().size(), 61u);
  EXPECT_EQ(ZeroRecordJson<LiveStatusVrn9>().size(), 64u);
  const json live9 = ZeroRecordJson<LiveStatusVrn9>();
  // Both live records have 64 members, so the count cannot tell them apart; these names can.
  for (const char* absent : {"ink_cartridge_status", "temperature", "humidity"}) EXPECT_FALSE(live9.contains(absent));
}

TEST(StatusJson, UnnamedEnumerationBytesRenderAsNull) {
  struct Case {
    size_t offset;
    uint8_t byte;
    const char* key;
    const char* expected;
  };
  // Each row changes one byte of a zero payload. Names need not be contiguous: for print_direction
  // 0 and 2 are named, but 1 between them gives null. The other null rows lie just past the last
  // named value or at 0xFF.
  const Case cases[] = {
      {248, 1, "print_direction", "null"},
      {248, 2, "print_direction", R"("unidirectional")"},
      {248, 6, "print_direction", R"("auto")"},
      {250, 4, "screen_timeout", R"("after_30_minutes")"},
      {250, 5, "screen_timeout", "null"},
      {251, 2, "menu_timeout", R"("after_5_minutes")"},
      {251, 3, "menu_timeout", "null"},
      {253, 1, "temperature_in", R"("celsius")"},
      {253, 2, "temperature_in", "null"},
      {256, 1, "auto_cleaning_start_timing", R"("conduct_after_printing")"},
      {256, 0xFF, "auto_cleaning_start_timing", "null"},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> p(kRealtimeStatusSize, 0);
    p[c.offset] = c.byte;
    bool ok = false;
    const json j = RealtimeStatus::From(p, ok);
    // Fatal because operator[] on a const json needs the key to be present.
    ASSERT_TRUE(j.contains(c.key));
    // dump keeps the quotes of a string, so a real null differs from the text "null". The cast
    // prints the byte as a number and not as a character.
    EXPECT_EQ(j[c.key].dump(), c.expected) << c.key << " " << int(c.byte);
  }
}

TEST(StatusJson, SignedValuesAndAddresses) {
  std::vector<uint8_t> p(kLiveStatusSize, 0);
  // 0xFFFF in a signed 16-bit field is -1.
  p[350] = 0xFF, p[351] = 0xFF;
  // 0xFFFFFFF6 in a signed 32-bit field is -10.
  p[856] = 0xFF, p[857] = 0xFF, p[858] = 0xFF, p[859] = 0xF6;
  p[296] = 192, p[297] = 168, p[298] = 0, p[299] = 10;
  // Shows the hexadecimal form: 0x0A becomes 0a, and the bytes 0x01, 0x02 join to 0102.
  p[312] = 1, p[313] = 0x0A, p[314] = 0x01, p[315] = 0x02;
  // The last byte of the date word at 356, so the clock reads 5 seconds after its base.
  p[359] = 5;
  // The first warning code is 0x1234, which is 4660 in decimal; list entries are rendered as plain
  // numbers.
  p[208] = 0x12, p[209] = 0x34;
  bool ok = false;
  const json j = LiveStatus::From(p, ok);
  EXPECT_EQ(j["ink_level_white34"], -1);
  EXPECT_EQ(j["temperature"], -10);
  EXPECT_EQ(j["ip_address"], "192.168.0.10");
  EXPECT_EQ(j["main_firmware_version"], "1.0a.0102");
  EXPECT_EQ(j["auto_cleaning"]["last_maintained_at"], "2000-01-01T00:00:05Z");
  EXPECT_EQ(j["warnings"].dump(), "[4660,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0]");
}

TEST(StatusJson, DeviceInfoAndModelCodes) {
  // One code of each pair renders as a name and the other as "unknown", not as null as in the
  // status records.
  EXPECT_EQ(RenderJson(json(DeviceInfo{ModelCode(1), ModelCode(0)})), R"({"device":"unknown","driver":"vrn7"})");
  EXPECT_EQ(RenderJson(json(DeviceInfo{ModelCode(2), ModelCode(77)})), R"({"device":"unknown","driver":"vrn_max"})");
}

TEST(StatusJson, PlatenStoppingText) {
  EXPECT_EQ(
      RenderJson(json(ParsePlatenStatus(0))),
      R"({"line_feeding":false,"loading":false,"operating":false,"settling":false,"stopping":true,"unloading":false})");
}

TEST(StatusJson, TextThatIsNotUtf8IsRenderedWithReplacementCharacters) {
  std::vector<uint8_t> p(kRealtimeStatusExSize, 0);
  // 0xFF can occur nowhere in UTF-8, and 0xC3 opens a two-byte character that '!' cannot complete.
  // The '!' must survive, and the zero bytes after it end the name.
  const uint8_t name[] = {'j', 'o', 'b', 0xFF, 0xC3, '!'};
  // 432 is where the name of the current job starts.
  std::copy(std::begin(name), std::end(name), p.begin() + 432);
  bool ok = false;
  const json j = RealtimeStatusEx::From(p, ok);
  std::string text;
  // By default the json library throws when it dumps text that is not UTF-8, so a name sent by a
  // client could otherwise stop the whole status from being rendered.
  ASSERT_NO_THROW(text = RenderJson(j));
  // Each bad byte becomes U+FFFD, written as UTF-8.
  EXPECT_NE(text.find("\"name\":\"job\xEF\xBF\xBD\xEF\xBF\xBD!\""), std::string::npos) << text;
}

}  // namespace
}  // namespace ZdBidi
