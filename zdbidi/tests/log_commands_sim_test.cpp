// Log, parts log, EEPROM and firmware against the simulated printer, run the way the facade
// runs them: log chunks through the command callback, the parts log through the piece callback.
#include <gtest/gtest.h>

#include "command_sim.h"
#include "command_test_util.h"
#include "commands/eeprom_commands.h"
#include "commands/firmware_commands.h"
#include "commands/log_commands.h"
#include "commands/reply_json.h"
#include "printer_state.h"
#include "status_json.h"

namespace ZdBidi::commands {
namespace {

using testing::ErrorCodeOf;

// Fixture helpers that fetch a log through the simulated printer and turn every failure into a
// thrown error, so a test can compare one code from ErrorCodeOf whether the printer refused or the
// reply did not hold together.
class LogSim : public testing::CommandSim {
 protected:
  // The parser sits on the stack and is captured by reference, so all callbacks have to run before
  // Request returns.
  std::string FetchLogText() {
    std::string log;
    FetchLogResponseParser parser([&](const uint8_t* d, size_t n) {
      log.append(reinterpret_cast<const char*>(d), n);
      return true;
    });
    VrnJobClient(Connector()).Request(FetchLog::CreateJob(NewJobId()), CommandCallback([&](const Command& c) {
                                        parser.OnCommand(c);
                                      }));
    // A lost chunk does not make the parser throw. Without this check a log with a gap would come
    // back as shorter text that looks whole.
    VerifyResponse(parser.IsComplete());
    return log;
  }

  // Only the parser is told which reply code to expect; the request is the same for both codes.
  // That lets a test wait for a code the simulator does not send. Bytes are appended to log as
  // they arrive.
  PartsLog FetchParts(std::string& log, uint16_t reply = kPartsLogReplyVrn7) {
    FetchPartsLogResponseParser parser(reply, [&](const uint8_t* d, size_t n) {
      if (d != nullptr) log.append(reinterpret_cast<const char*>(d), n);
      return true;
    });
    VrnJobClient(Connector())
        .Request(
            FetchPartsLog::CreateJob(NewJobId(), printer_base_time() + std::chrono::seconds(86400), 3),
            PieceCallback([&](uint32_t code, const uint8_t* d, size_t n) { parser.OnResponsePayload(code, d, n); }));
    const PartsLog result = parser.GetResponse();
    // GetResponse returns a refusal as a plain result code, so it is turned into an exception
    // here.
    if (result.result_code != 0) throw Error::FromResponseCode(result.result_code);
    return result;
  }
};

TEST_F(LogSim, LogChunksInAnyOrder) {
  const std::string text = "line one\nline two\nline three\nline four\n";  // 40 bytes: chunks of 16, 16, 8
  struct Case {
    const char* name;
    nlohmann::json order;
    int error;
  };
  const Case cases[] = {
      {"in order", nullptr, 0},
      {"reversed", {2, 1, 0}, 0},
      {"duplicated", {0, 0, 2, 0, 1, 2}, 0},
      {"missing the middle", {0, 2}, 1006},
      {"only the final", {2}, 1006},
  };
  for (const Case& c : cases) {
    // The whole log object is replaced for each case, so an order set by one case cannot leak into
    // the next.
    Edit([&](nlohmann::json& s) {
      s["log"] = {{"data", text}, {"chunk_size", 16}};
      if (!c.order.is_null()) s["log"]["order"] = c.order;
    });
    std::string got;
    EXPECT_EQ(ErrorCodeOf([&] { got = FetchLogText(); }), c.error) << c.name;
    // FetchLogText throws before got is assigned, so there is no text to compare in the failing
    // cases.
    if (c.error == 0) {
      EXPECT_EQ(got, text) << c.name;
    }
  }
}

// The 3000 bytes plus a 36-byte header exceed two whole kilobytes, so the log has to be joined
// from several pieces.
TEST_F(LogSim, PartsLog) {
  const std::string data(3000, 'p');
  Edit([&](nlohmann::json& s) { s["parts_log"]["data"] = data; });
  std::string log;
  const PartsLog parts = FetchParts(log);
  EXPECT_EQ(log, data);
  EXPECT_EQ(RenderJson(json(parts)),
            R"({"digits_18_code":"123456789012345678","log_size":3000,"serial_number":"VRN7S0000001"})");
  // FetchParts asks for a start one day after the printer's base time, and the printer sees just
  // the distance in seconds.
  EXPECT_EQ(State()["parts_log"]["since"], 86400);
  EXPECT_EQ(State()["parts_log"]["value"], 3);

  // A reply with another code is no log at all.
  std::string none;
  // The simulator answers under its own code while the parser waits for the other one. None of the
  // reply is taken, and none stays empty up to the last check.
  EXPECT_EQ(ErrorCodeOf([&] { FetchParts(none, kPartsLogReplyVrn9); }), 1006);
  Edit([](nlohmann::json& s) { s["parts_log"]["result"] = 5; });
  EXPECT_EQ(ErrorCodeOf([&] { FetchParts(none); }), 5);
  EXPECT_TRUE(none.empty());
}

// Block 2 starts with five bytes and is overwritten with seven, so the second load shows that the
// length and word1 were replaced along with the data.
TEST_F(LogSim, EepromListLoadStore) {
  const auto list = ListEepromBlocks::ParseResponse(Send(ListEepromBlocks::CreateJob(NewJobId())));
  ASSERT_EQ(list.blocks.size(), 2u);
  EXPECT_EQ(list.blocks[1].word0, 2u);
  EXPECT_EQ(list.blocks[1].word2, 5u);

  const auto loaded = LoadEepromBlockData::ParseResponse(Send(LoadEepromBlockData::CreateJob(NewJobId(), 2)));
  EXPECT_EQ(loaded.word1, 0x200u);
  EXPECT_EQ(loaded.data, (std::vector<uint8_t>{0xA1, 0xA2, 0xA3, 0xA4, 0xA5}));

  const std::vector<uint8_t> data = {9, 8, 7, 6, 5, 4, 3};
  // The block only points at the vector's bytes, so data has to stay alive and unchanged until the
  // job is built.
  const EepromBlockData block{2, 0x201, data.data(), data.size()};
  EXPECT_EQ(StoreEepromBlockData::ParseResponse(Send(StoreEepromBlockData::CreateJob(NewJobId(), block))),
            (std::pair<uint32_t, uint32_t>{0, 7}));
  const auto again = LoadEepromBlockData::ParseResponse(Send(LoadEepromBlockData::CreateJob(NewJobId(), 2)));
  EXPECT_EQ(again.data, data);
  EXPECT_EQ(again.word1, 0x201u);

  // Block 9 does not exist, so the printer's own result code comes through, unlike the 1006 for a
  // reply that fails its checksum.
  EXPECT_EQ(
      ErrorCodeOf([&] { LoadEepromBlockData::ParseResponse(Send(LoadEepromBlockData::CreateJob(NewJobId(), 9))); }),
      int(vrn7sim::kResultNoSuchBlock));
  Edit([](nlohmann::json& s) { s["eeprom"]["corrupt_checksum"] = true; });
  EXPECT_EQ(
      ErrorCodeOf([&] { LoadEepromBlockData::ParseResponse(Send(LoadEepromBlockData::CreateJob(NewJobId(), 1))); }),
      1006);
}

TEST_F(LogSim, FirmwareUpdate) {
  const std::vector<uint8_t> a(1000, 0x11), b = {1, 2, 3, 4, 5};
  // The parts differ widely in size, 1000 bytes against 5, and each entry points into a vector
  // that must outlive the command.
  const zdbidi_firmware_tag parts[] = {{1, 0, 0x01020003, uint32_t(a.size()), a.data()},
                                       {8, 0, 0x02000001, uint32_t(b.size()), b.data()}};
  const UpdateFirmwareVrnCommand cmd(parts, 2);
  EXPECT_EQ(cmd.ParseResponse(Send(cmd.CreateRequest(NewJobId()))), 0u);
  const auto received = State()["firmware_update"]["parts"];
  ASSERT_EQ(received.size(), 2u);
  // The simulator records for each part whether the checksum matched and whether maintenance mode
  // was on when it arrived; a result of 0 alone would not show either.
  for (const auto& part : received) {
    EXPECT_TRUE(part["checksum_ok"].get<bool>()) << part.dump();
    EXPECT_TRUE(part["in_maintenance"].get<bool>()) << part.dump();
  }
  EXPECT_EQ(received[0]["size"], 1000);
  EXPECT_EQ(received[1]["type"], 8);
  EXPECT_EQ(received[1]["version"], 0x02000001);
}

}  // namespace
}  // namespace ZdBidi::commands
