// Vrn7Command<T>: request jobs, payload filling, maintenance mode, and the reply search.
#include "commands/command.h"

#include <gtest/gtest.h>

#include "command_test_util.h"

namespace ZdBidi::commands {
namespace {

using testing::ErrorCodeOf;
using testing::Hex;
using testing::ReplyJob;
using testing::ResultPayload;

// A command whose payload and maintenance flag the test chooses.
struct Probe {
  bool maintenance = false;
  std::vector<uint8_t> payload;
  // The request code 0x44 and the reply code 0x55 differ, so a reply search that looked for the
  // request's own code would miss every answer in these tests.
  CommandDefinition GetCommandDefinition() const { return {maintenance, 0x44, 0x55}; }
  std::vector<uint8_t> CreateRequestPayload() const { return payload; }
  // Hands the payload back byte for byte, so the bytes a test gets show which reply command was
  // picked.
  std::vector<uint8_t> ParseResponse(Payload p) const { return std::vector<uint8_t>(p.begin(), p.end()); }
};

TEST(CommandFramework, PayloadsAreFilledToEightBytes) {
  struct Case {
    std::vector<uint8_t> payload;
    std::vector<uint8_t> sent;
  };
  // Eight bytes is a minimum, not a block size: one byte 0xAB gains seven zeros behind it, while
  // twelve bytes go out as twelve and are not rounded up to sixteen.
  const Case cases[] = {
      {{}, Hex("00 00 00 00 00 00 00 00")},
      {{0xAB}, Hex("ab 00 00 00 00 00 00 00")},
      {Hex("01 02 03 04 05 06 07 08 09 0a 0b 0c"), Hex("01 02 03 04 05 06 07 08 09 0a 0b 0c")},
      {std::vector<uint8_t>(16, 0xEE), std::vector<uint8_t>(16, 0xEE)},
  };
  for (const Case& c : cases) {
    const auto job = Vrn7Command<Probe>(Probe{false, c.payload}).CreateRequest(0x01020304);
    // Must be an ASSERT, because the lines below index commands[0] and would read past the end of
    // an empty vector.
    ASSERT_EQ(job.commands.size(), 1u);
    EXPECT_EQ(job.commands[0].command.code, 0x44);
    EXPECT_EQ(job.commands[0].command.payload, c.sent);
    EXPECT_TRUE(job.commands[0].expects_response);
    EXPECT_EQ(job.RequiredResponseCount(), 1u);
  }
}

TEST(CommandFramework, ControlJobRecords) {
  // The same id has to appear in both the start and the end record. This one has its top bit set,
  // so a signed or shortened copy would show.
  const auto job = Vrn7Command<Probe>(Probe{}).CreateRequest(0xCAFEF00D);
  EXPECT_EQ(job.start.type, 0x0C);
  EXPECT_EQ(job.start.category, 'C');
  EXPECT_EQ(job.start.job_id, 0xCAFEF00Du);
  EXPECT_EQ(job.end.type, 0);
  EXPECT_EQ(job.end.job_id, 0xCAFEF00Du);
}

TEST(CommandFramework, MaintenanceModeComesFirst) {
  // The probe's own payload byte is 1, so the all-zero payload expected in commands[0] proves that
  // the maintenance request does not borrow it.
  const auto job = Vrn7Command<Probe>(Probe{true, {1}}).CreateRequest(9);
  ASSERT_EQ(job.commands.size(), 2u);
  EXPECT_EQ(job.commands[0].command.code, 0x16);
  EXPECT_EQ(job.commands[0].command.payload, std::vector<uint8_t>(8, 0));
  EXPECT_TRUE(job.commands[0].expects_response);
  EXPECT_EQ(job.commands[1].command.code, 0x44);
  // The maintenance request counts as well: two commands that each expect a response make two
  // required replies.
  EXPECT_EQ(job.RequiredResponseCount(), 2u);
}

TEST(CommandFramework, ReplySearch) {
  const Vrn7Command<Probe> cmd(Probe{});
  struct Case {
    const char* name;
    std::vector<Vrn7Job> replies;
    int error;
    std::vector<uint8_t> answer;
  };
  // The search takes the first command with code 0x55, going through the jobs in order and through
  // each job's commands in order. Commands with code 0x30 are passed over whatever they carry,
  // even an empty payload. If no 0x55 turns up, the result is error 1006, as it is for an empty
  // list of jobs.
  const Case cases[] = {
      {"none", {}, 1006, {}},
      {"only maintenance", {ReplyJob({Command{0x30, ResultPayload(0, 16)}})}, 1006, {}},
      {"after maintenance", {ReplyJob({Command{0x30, {9}}, Command{0x55, {1}}})}, 0, {1}},
      {"earlier job wins", {ReplyJob({Command{0x55, {2}}}), ReplyJob({Command{0x55, {3}}})}, 0, {2}},
      {"first in a job wins", {ReplyJob({Command{0x30, {}}, Command{0x55, {4}}, Command{0x55, {5}}})}, 0, {4}},
  };
  for (const Case& c : cases) {
    // Declared inside the loop so that it is empty again for each case. When the parse throws, it
    // stays empty and still matches the empty answer in the table.
    std::vector<uint8_t> got;
    EXPECT_EQ(ErrorCodeOf([&] { got = cmd.ParseResponse(c.replies); }), c.error) << c.name;
    EXPECT_EQ(got, c.answer) << c.name;
  }
}

TEST(CommandFramework, UpdateReplyNeedsSixteenBytes) {
  // A non-zero result code is returned to the caller and not raised. Only the length makes this
  // function throw.
  EXPECT_EQ(ParseUpdateResponse(ResultPayload(0x01020304, 16)), 0x01020304u);
  EXPECT_EQ(ErrorCodeOf([] { ParseUpdateResponse(ResultPayload(0, 15)); }), 1006);
  // Same length with a non-zero result: fifteen bytes are refused before the result code matters,
  // so a printer error in a short reply is reported as 1006 and not as 7.
  EXPECT_EQ(ErrorCodeOf([] { ParseUpdateResponse(ResultPayload(7, 15)); }), 1006);
  // The second argument replaces the default minimum of sixteen, so eight bytes are enough here.
  EXPECT_EQ(ParseUpdateResponse(ResultPayload(7, 8), 8), 7u);
}

TEST(CommandFramework, RequestFactories) {
  struct Case {
    RequestCommand request;
    uint16_t code;
    std::vector<uint8_t> payload;
  };
  // Arguments are written big-endian from the first byte, and zeros fill the rest: 0x11223344
  // becomes 11 22 33 44 00 00 00 00. Two 32-bit arguments use up all eight bytes and leave nothing
  // to fill.
  const Case cases[] = {
      {MaintenanceModeRequest(), 0x16, Hex("00 00 00 00 00 00 00 00")},
      {IdentifierRequest(), 0x6c, Hex("00 00 00 00 00 00 00 00")},
      {FetchLogRequest(), 0x23, Hex("00 00 00 00 00 00 00 00")},
      {RealtimeStatusRequest(), 0x87, Hex("00 00 00 00 00 00 00 00")},
      {ListEepromBlocksRequest(), 0x55, Hex("00 00 00 00 00 00 00 00")},
      {InkCartridgeStatusRequest(), 0x8e, Hex("00 00 00 00 00 00 00 00")},
      {LoadEepromBlockDataRequest(0x11223344), 0x1c, Hex("11 22 33 44 00 00 00 00")},
      {FetchPartsLogRequest(0x01020304, 0xA0B0C0D0), 0x97, Hex("01 02 03 04 a0 b0 c0 d0")},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.request.command.code, c.code);
    EXPECT_EQ(c.request.command.payload, c.payload) << std::hex << c.code;
    EXPECT_TRUE(c.request.expects_response);
  }
}

TEST(CommandFramework, DefinitionConstructorsAndSetters) {
  // Being constexpr, this line also requires that the default constructor can run at compile time.
  constexpr CommandDefinition none;
  EXPECT_FALSE(none.is_maintenance_mode_required);
  EXPECT_EQ(CommandDefinition(true).request_id, 0);
  // The braces give the argument the exact type uint16_t. A plain int converts equally well to
  // bool and to uint16_t, so it could not choose between the two constructors.
  EXPECT_EQ(CommandDefinition(uint16_t{0x87}).request_id, 0x87);
  CommandDefinition d;
  // The setters must return the object itself. If they returned copies, the chained calls would
  // change temporaries and d would keep its old ids.
  d.SetIsMaintenanceModeRequired(true).SetRequestID(0x12).SetResponseID(0x34);
  EXPECT_TRUE(d.is_maintenance_mode_required);
  EXPECT_EQ(d.request_id, 0x12);
  EXPECT_EQ(d.response_id, 0x34);
}

}  // namespace
}  // namespace ZdBidi::commands
