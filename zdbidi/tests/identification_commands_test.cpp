// Firmware versions, identifiers, status payload delivery, the combined status and the ink
// cartridge reply.
#include "commands/identification_commands.h"

#include <gtest/gtest.h>

#include "byte_order.h"
#include "command_test_util.h"

namespace ZdBidi::commands {
namespace {

using testing::ErrorCodeOf;
using testing::Hex;
using testing::ReplyJob;
using testing::ResultPayload;

// A firmware reply: result code, then 16-byte entries of (component id, version word).
std::vector<uint8_t> FirmwareReply(std::initializer_list<std::pair<uint16_t, uint32_t>> entries) {
  auto p = ResultPayload(0, 4);
  for (const auto& [id, word] : entries) {
    std::vector<uint8_t> e(16, 0xEE);  // bytes 2..3 and 8..15 are not read
    vrn7::putBe16(e, 0, id);
    vrn7::putBe32(e, 4, word);
    p.insert(p.end(), e.begin(), e.end());
  }
  return p;
}

TEST(FirmwareVersions, ComponentTables) {
  const auto reply = FirmwareReply({{0x0100, 0x01020003},
                                    {0x0202, 0x0A0B000C},
                                    {0x0800, 0x11},
                                    {0x0999, 5},
                                    {0x0601, 0x22},
                                    {0x0601, 0x23},
                                    {0x0603, 0x33}});
  const auto v7 = FetchFirmwareVersion().ParseResponse(reply);
  EXPECT_EQ(v7.main_pcb_firmware, 0x01020003u);
  EXPECT_EQ(v7.bottle_firmware, 0x11u);
  EXPECT_EQ(v7.head_firmware_white, 0x23u);  // the later entry wins
  EXPECT_EQ(v7.maintenance_pcb_firmware_color, 0u);
  EXPECT_EQ(v7.lcd_firmware, 0u);
  const auto v9 = FetchFirmwareVersionForVrn9().ParseResponse(reply);
  EXPECT_EQ(v9.actuator_pcb_firmware_3, 0x0A0B000Cu);
  EXPECT_EQ(v9.head_firmware_color_b, 0x23u);
  EXPECT_EQ(v9.head_firmware_white_b, 0x33u);
  EXPECT_EQ(v9.main_pcb_firmware, 0x01020003u);
}

TEST(FirmwareVersions, Lengths) {
  struct Case {
    size_t size;
    int error;
  };
  for (const Case& c :
       {Case{4, 0}, Case{20, 0}, Case{36, 0}, Case{19, 1006}, Case{21, 1006}, Case{3, 1006}, Case{0, 1006}}) {
    auto p = ResultPayload(7, c.size);
    EXPECT_EQ(ErrorCodeOf([&] { FetchFirmwareVersion().ParseResponse(p); }), c.error) << c.size;
    EXPECT_EQ(ErrorCodeOf([&] { FetchFirmwareVersionForVrn9().ParseResponse(p); }), c.error) << c.size;
  }
  EXPECT_EQ(FetchFirmwareVersion().ParseResponse(ResultPayload(7, 4)).result_code, 7u);
  const auto job = Vrn7Command(FetchFirmwareVersion()).CreateRequest(1);
  EXPECT_EQ(testing::CodesOf(job), (std::vector<uint16_t>{0x16, 0x1b}));
  EXPECT_EQ(job.commands[1].command.payload, Hex("05 00 00 00 00 00 00 00"));
}

std::vector<uint8_t> IdentifiersReply(uint32_t result, const std::string& digits, const std::string& serial) {
  auto p = ResultPayload(result, 46);
  std::copy(digits.begin(), digits.end(), p.begin() + 4);
  std::copy(serial.begin(), serial.end(), p.begin() + 22);
  const uint8_t mac[] = {0x00, 0x80, 0x92, 0xAB, 0xCD, 0xEF};
  std::copy(std::begin(mac), std::end(mac), p.begin() + 40);
  return p;
}

TEST(Identifiers, Fields) {
  const auto id = FetchIdentifiers().ParseResponse(IdentifiersReply(3, "123456789012345678", "SN42"));
  EXPECT_EQ(id.result_code, 3u);
  EXPECT_EQ(id.digits_18_code, "123456789012345678");  // no zero byte: all 18
  EXPECT_EQ(id.serial_number, "SN42");
  EXPECT_EQ(id.mac_address, "00:80:92:ab:cd:ef");
  const auto full = FetchIdentifiers().ParseResponse(IdentifiersReply(0, "", std::string(18, 'S')));
  EXPECT_EQ(full.serial_number, std::string(18, 'S'));
  EXPECT_EQ(ErrorCodeOf([] { FetchIdentifiers().ParseResponse(ResultPayload(0, 45)); }), 1006);
}

TEST(StatusPayloadCommands, CodesAndRawReplies) {
  struct Case {
    CommandDefinition def;
    uint16_t request, reply;
  };
  const Case cases[] = {
      {FetchRealtimeStatus::kDefinition, 0x87, 0x57},     {FetchRealtimeStatusEx::kDefinition, 0x8f, 0x5e},
      {FetchRealtimeStatusVrn9::kDefinition, 0xa4, 0x6e}, {FetchLiveStatus::kDefinition, 0x98, 0x62},
      {FetchLiveStatusVrn9::kDefinition, 0xa5, 0x6f},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(c.def.is_maintenance_mode_required);
    EXPECT_EQ(c.def.request_id, c.request);
    EXPECT_EQ(c.def.response_id, c.reply);
  }
  const std::vector<Vrn7Job> replies = {ReplyJob({Command{0x62, Hex("12 00 00 00 aa")}})};
  const auto raw = Vrn7Command(FetchLiveStatus()).ParseResponse(replies);
  EXPECT_EQ(raw.result_code, 0x12u);
  EXPECT_EQ(raw.payload, Hex("12 00 00 00 aa"));
  EXPECT_EQ(Vrn7Command(FetchLiveStatus()).CreateRequest(1).commands.size(), 1u);
}

std::vector<uint8_t> StatusPayload(uint8_t result, uint32_t total_prints) {
  std::vector<uint8_t> p(kRealtimeStatusSize, 0);
  p[0] = result;
  for (int i = 0; i < 4; ++i) p[308 + i] = uint8_t(total_prints >> (24 - 8 * i));
  return p;
}

TEST(FetchStatus, JobAndReplies) {
  const auto job = FetchStatus::CreateJob(77);
  EXPECT_EQ(testing::CodesOf(job), (std::vector<uint16_t>{0x16, 0x6c, 0x87}));
  EXPECT_EQ(job.RequiredResponseCount(), 3u);

  const Command ids{0x3c, IdentifiersReply(0, "D", "S1")};
  const Command maint{0x30, ResultPayload(0, 16)};
  struct Case {
    const char* name;
    std::vector<Vrn7Job> replies;
    int error;
    uint32_t total_prints;
  };
  const Case cases[] = {
      {"in order", {ReplyJob({maint, ids, Command{0x57, StatusPayload(0, 5)}})}, 0, 5},
      {"status first", {ReplyJob({Command{0x57, StatusPayload(0, 6)}}), ReplyJob({ids})}, 0, 6},
      {"later status wins",
       {ReplyJob({ids, Command{0x57, StatusPayload(0, 1)}, Command{0x57, StatusPayload(0, 2)}})},
       0,
       2},
      {"no status", {ReplyJob({maint, ids})}, 1006, 0},
      {"no identifiers", {ReplyJob({Command{0x57, StatusPayload(0, 1)}})}, 1006, 0},
      {"identifiers refused", {ReplyJob({Command{0x3c, IdentifiersReply(0x21, "", "")}})}, 0x21, 0},
      {"status refused", {ReplyJob({ids, Command{0x57, StatusPayload(0x12, 1)}})}, 0x12, 0},
      {"status short", {ReplyJob({ids, Command{0x57, ResultPayload(0, 427)}})}, 1006, 0},
  };
  for (const Case& c : cases) {
    FetchStatusResponse got;
    EXPECT_EQ(ErrorCodeOf([&] { got = FetchStatus::ParseResponse(c.replies); }), c.error) << c.name;
    if (c.error != 0) continue;
    EXPECT_EQ(got.serial_number, "S1") << c.name;
    EXPECT_EQ(got.realtime_status.total_prints, c.total_prints) << c.name;
  }
}

TEST(FetchInkCartridgeStatus, JobAndReply) {
  const auto job = FetchInkCartridgeStatus::CreateJob(3);
  EXPECT_EQ(testing::CodesOf(job), (std::vector<uint16_t>{0x8e}));
  auto p = ResultPayload(4, 124);
  p[44 + 3] = 1;      // third record: cyan
  p[4 + 12 + 7] = 9;  // first record: black remain
  const std::vector<Vrn7Job> replies = {ReplyJob({Command{0x5d, p}})};
  const auto [result, s] = FetchInkCartridgeStatus::ParseResponse(replies);
  EXPECT_EQ(result, 4u);
  EXPECT_TRUE(s.cyan.exists);
  EXPECT_FALSE(s.black.exists);
  EXPECT_EQ(s.black.remain, 9u);
  const std::vector<Vrn7Job> short_reply = {ReplyJob({Command{0x5d, ResultPayload(0, 123)}})};
  EXPECT_EQ(ErrorCodeOf([&] { FetchInkCartridgeStatus::ParseResponse(short_reply); }), 1006);
  EXPECT_EQ(ErrorCodeOf([] { FetchInkCartridgeStatus::ParseResponse({}); }), 1006);
}

}  // namespace
}  // namespace ZdBidi::commands
