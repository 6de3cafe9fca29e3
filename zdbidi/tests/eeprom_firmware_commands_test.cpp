// EEPROM list, load and store with checksums, and the structure of the firmware job.
#include "commands/eeprom_commands.h"
#include "commands/firmware_commands.h"

#include <gtest/gtest.h>

#include "command_test_util.h"

namespace ZdBidi::commands {
namespace {

using testing::ErrorCodeOf;
using testing::Hex;
using testing::HexOf;
using testing::ReplyJob;
using testing::ResultPayload;

TEST(Checksum, Examples) {
  struct Case {
    const char* data;
    uint32_t sum;
  };
  const Case cases[] = {
      {"", 0},
      {"01 02 03 04 05", 0x06020304},
      {"00 00 00 01 00 02", 0x00020001},
      {"ff ff ff ff 00 00 00 01", 0},  // modulo 2^32
      {"80", 0x80000000},
  };
  for (const Case& c : cases) {
    const auto bytes = Hex(c.data);
    EXPECT_EQ(BlockChecksum(bytes.data(), bytes.size()), c.sum) << c.data;
  }
}

TEST(EepromStore, SerializationAndJob) {
  const auto data = Hex("01 02 03 04 05");
  const EepromBlockData block{0x11, 0x22, data.data(), data.size()};
  EXPECT_EQ(HexOf(block.Serialize()), "00 00 00 11 00 00 00 22 00 00 00 05 01 02 03 04 05 06 02 03 04");
  const EepromBlockData empty{1, 2, nullptr, 0};
  EXPECT_EQ(HexOf(empty.Serialize()), "00 00 00 01 00 00 00 02 00 00 00 00 00 00 00 00");
  const EepromBlockData no_data{1, 2, nullptr, 3};
  EXPECT_EQ(ErrorCodeOf([&] { no_data.Serialize(); }), 1000);

  const auto job = StoreEepromBlockData::CreateJob(8, block);
  EXPECT_EQ(testing::CodesOf(job), (std::vector<uint16_t>{0x16, 0x17}));
  EXPECT_EQ(job.commands[1].command.payload, block.Serialize());
  const std::vector<Vrn7Job> replies = {ReplyJob(
      {Command{0x30, ResultPayload(0, 16)}, Command{0x09, Hex("00 00 00 00 00 00 00 07 00 00 00 00 00 00 00 00")}})};
  EXPECT_EQ(StoreEepromBlockData::ParseResponse(replies), (std::pair<uint32_t, uint32_t>{0, 7}));
  const std::vector<Vrn7Job> short_reply = {ReplyJob({Command{0x09, ResultPayload(0, 15)}})};
  EXPECT_EQ(ErrorCodeOf([&] { StoreEepromBlockData::ParseResponse(short_reply); }), 1006);
}

TEST(EepromList, Replies) {
  const auto job = ListEepromBlocks::CreateJob(2);
  EXPECT_EQ(testing::CodesOf(job), (std::vector<uint16_t>{0x55}));
  auto two = ResultPayload(0, 48);
  two[4] = 2;
  two[16 + 3] = 0xA;                     // word0 of the first entry
  two[32 + 8] = 0x80, two[32 + 11] = 1;  // word2 of the second
  const std::vector<Vrn7Job> replies = {ReplyJob({Command{0x26, two}})};
  const auto list = ListEepromBlocks::ParseResponse(replies);
  ASSERT_EQ(list.blocks.size(), 2u);
  EXPECT_EQ(list.blocks[0].word0, 0xAu);
  EXPECT_EQ(list.blocks[1].word2, 0x80000001u);
  auto short_list = two;
  short_list.resize(40);
  EXPECT_EQ(ErrorCodeOf([&] { ListEepromBlocks().ParseResponse(short_list); }), 1006);
  EXPECT_EQ(ErrorCodeOf([] { ListEepromBlocks().ParseResponse(ResultPayload(0, 15)); }), 1006);
  EXPECT_EQ(ListEepromBlocks().ParseResponse(ResultPayload(0, 16)).blocks.size(), 0u);
}

std::vector<uint8_t> LoadReply(uint32_t result, const std::vector<uint8_t>& data, uint32_t checksum) {
  auto p = ResultPayload(result, 20);
  p[11] = 0x33, p[15] = 0x44;
  const uint32_t n = uint32_t(data.size());
  for (int i = 0; i < 4; ++i) p[16 + i] = uint8_t(n >> (24 - 8 * i));
  p.insert(p.end(), data.begin(), data.end());
  for (int i = 0; i < 4; ++i) p.push_back(uint8_t(checksum >> (24 - 8 * i)));
  return p;
}

TEST(EepromLoad, Replies) {
  const auto job = LoadEepromBlockData::CreateJob(2, 0x0102);
  EXPECT_EQ(testing::CodesOf(job), (std::vector<uint16_t>{0x1c}));
  EXPECT_EQ(job.commands[0].command.payload, Hex("00 00 01 02 00 00 00 00"));

  const auto data = Hex("01 02 03 04 05");
  const auto good = LoadReply(0, data, 0x06020304);
  auto huge = LoadReply(0, data, 0x06020304);
  huge[16] = huge[17] = huge[18] = huge[19] = 0xFF;  // 24 + n wraps in 32 bits
  struct Case {
    const char* name;
    std::vector<uint8_t> reply;
    int error;
  };
  const Case cases[] = {
      {"good", good, 0},
      {"bad checksum", LoadReply(0, data, 0x06020305), 1006},
      {"refused", LoadReply(0x2A, data, 0), 0x2A},
      {"refused short", ResultPayload(0x2A, 4), 0x2A},
      {"three bytes", ResultPayload(0, 3), 1006},
      {"23 bytes", ResultPayload(0, 23), 1006},
      {"length past end", std::vector<uint8_t>(good.begin(), good.end() - 1), 1006},
      {"huge length", huge, 1006},
  };
  for (const Case& c : cases) {
    LoadedEepromBlock block;
    const std::vector<Vrn7Job> replies = {ReplyJob({Command{0x07, c.reply}})};
    EXPECT_EQ(ErrorCodeOf([&] { block = LoadEepromBlockData::ParseResponse(replies); }), c.error) << c.name;
    if (c.error != 0) {
      EXPECT_TRUE(block.data.empty()) << c.name;
      continue;
    }
    EXPECT_EQ(block.data, data);
    EXPECT_EQ(block.word0, 0x33u);
    EXPECT_EQ(block.word1, 0x44u);
  }
}

TEST(Firmware, JobStructure) {
  const auto a = Hex("00 00 00 01 00 02");
  const auto b = Hex("aa bb cc");
  const zdbidi_firmware_tag parts[] = {{0x103 & 0xFF, 0, 0x01020304, uint32_t(a.size()), a.data()},
                                       {7, 0, 9, uint32_t(b.size()), b.data()}};
  const UpdateFirmwareVrnCommand cmd(parts, 2);
  const auto job = cmd.CreateRequest(0x55);
  EXPECT_EQ(testing::CodesOf(job), (std::vector<uint16_t>{0x16, 0x1a, 0x1a}));
  EXPECT_EQ(job.RequiredResponseCount(), 1u);  // only the maintenance request is answered
  EXPECT_FALSE(job.commands[1].expects_response);
  EXPECT_EQ(HexOf(job.commands[1].command.payload),
            "03 00 00 00 00 00 00 06 01 02 03 04 00 00 00 01 00 02 00 02 00 01");
  EXPECT_EQ(HexOf(job.commands[2].command.payload), "07 00 00 00 00 00 00 03 00 00 00 09 aa bb cc aa bb cc 00");

  const std::vector<Vrn7Job> ack = {ReplyJob({Command{0x30, ResultPayload(0, 16)}})};
  EXPECT_EQ(cmd.ParseResponse(ack), 0u);
  const std::vector<Vrn7Job> short_ack = {ReplyJob({Command{0x30, ResultPayload(0, 12)}})};
  EXPECT_EQ(ErrorCodeOf([&] { cmd.ParseResponse(short_ack); }), 1006);
  EXPECT_EQ(ErrorCodeOf([&] { cmd.ParseResponse({}); }), 1006);
  EXPECT_EQ(testing::CodesOf(UpdateFirmwareVrnCommand(nullptr, 0).CreateRequest(1)), (std::vector<uint16_t>{0x16}));
}

TEST(Firmware, RefusedParts) {
  const uint8_t data[] = {1, 2, 3};
  const zdbidi_firmware_tag cases[] = {
      {1, 1, 0, 3, data},     // reserved byte set
      {1, 0, 0, 0, data},     // no size
      {1, 0, 0, 3, nullptr},  // no data
      {256, 0, 0, 3, data},   // type beyond one byte: not silently cut
      {-1, 0, 0, 3, data},
  };
  for (const auto& part : cases) {
    const zdbidi_firmware_tag parts[] = {{2, 0, 0, 3, data}, part};
    EXPECT_EQ(ErrorCodeOf([&] { UpdateFirmwareVrnCommand(parts, 2).CreateRequest(1); }), 1000) << part.type;
  }
  EXPECT_EQ(ErrorCodeOf([] { UpdateFirmwareVrnCommand(nullptr, 1).CreateRequest(1); }), 1000);
}

}  // namespace
}  // namespace ZdBidi::commands
