// JSON texts of the command replies.
#include "commands/reply_json.h"

#include <gtest/gtest.h>

#include "status_json.h"

namespace ZdBidi::commands {
namespace {

std::string Text(const json& j) { return RenderJson(j); }

TEST(ReplyJson, FirmwareVersions) {
  FetchFirmwareVersionPayload zero;
  EXPECT_EQ(Text(zero),
            R"({"font_data":"00.00.0000","head_firmware_color":"00.00.0000","head_firmware_white":"00.00.0000",)"
            R"("lcd_firmware":"00.00.0000","main_pcb_firmware":"00.00.0000",)"
            R"("maintenance_pcb_firmware_color":"00.00.0000","maintenance_pcb_firmware_white":"00.00.0000",)"
            R"("message_data":"00.00.0000","test_print_data":"00.00.0000"})");
  FetchFirmwareVersionPayload v;
  v.bottle_firmware = 0xFFFFFFFF;
  v.main_pcb_firmware = 0x0102000A;
  const json j = v;
  EXPECT_EQ(j.size(), 10u);
  EXPECT_EQ(j["bottle_firmware"], "ff.ff.ffff");
  EXPECT_EQ(j["main_pcb_firmware"], "01.02.000a");

  const json vrn9 = FetchFirmwareVersionForVrn9Payload{};
  EXPECT_EQ(vrn9.size(), 12u);
  EXPECT_EQ(vrn9.begin().key(), "actuator_pcb_firmware_1");
  for (const auto& [key, value] : vrn9.items()) EXPECT_EQ(value, "00.00.0000") << key;
}

TEST(ReplyJson, IdentifiersAndPartsLog) {
  EXPECT_EQ(Text(Identifiers{}), R"({"digits_18_code":"","mac_address":"","serial_number":""})");
  EXPECT_EQ(Text(PartsLog{5, 2500, "D18", "SN"}), R"({"digits_18_code":"D18","log_size":2500,"serial_number":"SN"})");
}

TEST(ReplyJson, LocalTime) {
  EXPECT_EQ(Text(FetchLocalTimePayload{0, 1614834367, -32400}),
            R"({"utc_offset":-32400,"utc_time":"Thu Mar  4 05:06:07 2021\n"})");
  EXPECT_EQ(Text(FetchLocalTimePayload{0, 946684800 + 4294967295LL, 0}),
            R"({"utc_offset":0,"utc_time":"Tue Feb  7 06:28:15 2136\n"})");
  EXPECT_EQ(Text(FetchLocalTimePayload{0, 946684800 + 86400 * 20, 3600}),
            R"({"utc_offset":3600,"utc_time":"Fri Jan 21 00:00:00 2000\n"})");
}

TEST(ReplyJson, CirculationSchedule) {
  FetchCirculationSchedulePayload s;
  s.count = 3;
  s.entries[0] = {18, 0, 2};
  s.entries[1] = {6, 30, 1};
  s.entries[2] = {7, 5, 3};
  s.entries[3] = {9, 9, 1};  // past count: not written
  EXPECT_EQ(Text(s), R"({"06:30":"normal","07:05":"","18:00":"long"})");
  s.count = 0;
  EXPECT_EQ(Text(s), "{}");
  FetchCirculationSchedulePayload twice;
  twice.count = 2;
  twice.entries[0] = {1, 2, 1};
  twice.entries[1] = {1, 2, 2};
  EXPECT_EQ(Text(twice), R"({"01:02":"long"})");
}

TEST(ReplyJson, HumidifySchedule) {
  FetchHumidifySchedulePayload s;
  s.count = 7;
  s.entries[0] = {2, 9, 0, 255, 255};
  s.entries[1] = {0, 9, 0, 17, 30};
  s.entries[2] = {6, 255, 255, 255, 255};
  s.entries[3] = {2, 9, 0, 10, 0};  // same weekday: the later one wins
  for (size_t i = 4; i < 7; ++i) s.entries[i] = {5, 1, 2, 3, 4};
  EXPECT_EQ(Text(s), R"({"0":"09:00,17:30","2":"09:00,10:00","5":"01:02,03:04","6":","})");
  s.entries[3] = {1, 8, 255, 7, 6};  // a minute of 255 unsets the start
  s.count = 4;
  EXPECT_EQ(json(s)["1"], ",07:06");
  s.count = 0;
  EXPECT_EQ(Text(s), "{}");
}

TEST(ReplyJson, PolyesterTimes) {
  PolyesterPrintingExpirationTime t;
  t.expiration_time = printer_base_time() + std::chrono::microseconds(999999);
  t.printer_time = printer_base_time() + std::chrono::seconds(631152000);
  t.polyester_disabled = true;
  EXPECT_EQ(
      Text(t),
      R"({"expiration_time":"2000-01-01T00:00:00Z","polyester_disabled":true,"printer_time":"2020-01-01T00:00:00Z"})");
}

TEST(ReplyJson, FetchStatusResponse) {
  FetchStatusResponse r;
  r.result_code = 9;
  r.serial_number = "S1";
  r.realtime_status.total_prints = 12;
  const json j = r;
  EXPECT_EQ(j.size(), 2u);  // the result code is not written
  EXPECT_EQ(j["serial_number"], "S1");
  EXPECT_EQ(j["realtime_status"], json(r.realtime_status));
  EXPECT_EQ(j["realtime_status"]["total_prints"], 12);
}

TEST(ReplyJson, StringPrintf) {
  EXPECT_EQ(string_printf("%02x.%02x.%04x", 1u, 2u, 10u), "01.02.000a");
  EXPECT_EQ(string_printf("%s,%s", "a", ""), "a,");
  EXPECT_EQ(string_printf("%d", 255), "255");
  EXPECT_EQ(string_of_time(7, 5), "07:05");
  EXPECT_EQ(string_of_time(255, 5), "");
  EXPECT_EQ(string_of_version(0xFFFFFFFF), "ff.ff.ffff");
  EXPECT_EQ(string_of_version(0), "00.00.0000");
}

}  // namespace
}  // namespace ZdBidi::commands
