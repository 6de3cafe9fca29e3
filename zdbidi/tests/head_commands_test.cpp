// Head and mechanics commands: codes, maintenance flag and exact payload of every class, the
// arguments each refuses, and the replies they accept.
#include "commands/head_commands.h"

#include <gtest/gtest.h>

#include "command_test_util.h"

namespace ZdBidi::commands {
namespace {

using testing::ErrorCodeOf;
using testing::Hex;
using testing::HexOf;
using testing::ReplyJob;
using testing::ResultPayload;

// Checks the wire format of the commands without a printer. Make hides each command's type behind
// two closures, one that builds the request and one that parses replies, so a single table of Case
// rows can drive the request test and the reply test. Refused arguments and the second value of
// StartPrint don't fit that table and have tests of their own.
struct Case {
  const char* name;
  std::function<Vrn7RequestJob()> build;
  std::function<uint32_t(Replies)> parse;
  uint16_t request;
  uint16_t reply;
  bool maintenance;
  const char* payload;
};

template <typename T>
Case Make(const char* name, T cmd, uint16_t request, uint16_t reply, bool maintenance, const char* payload) {
  // Both closures capture this by value, so a Case stays usable after Make returns. The copies
  // inside them are const, which means CreateRequest and ParseResponse must be callable on a const
  // command.
  const Vrn7Command<T> wrapped(std::move(cmd));
  // The job id 42 is arbitrary: the tests compare the commands in the job and not its id.
  return Case{name,
              [wrapped] { return wrapped.CreateRequest(42); },
              [wrapped](Replies r) -> uint32_t {
                const auto result = wrapped.ParseResponse(r);
                // The variable is declared const auto, so decltype yields const uint32_t.
                // Comparing with plain uint32_t would be false and send integer results to the
                // branch below, where .first doesn't compile.
                if constexpr (std::is_same_v<decltype(result), const uint32_t>) {
                  return result;
                } else {
                  // Commands that return a pair are reduced to their result code here; the second
                  // half is checked in StartPrintReturnsItsValue.
                  return result.first;
                }
              },
              request,
              reply,
              maintenance,
              payload};
}

// Short forms that keep the table rows readable. They pass the number on unchecked, so the
// rejection test can use them for values out of range, such as R(2) or H(3).
constexpr Resolution R(uint8_t v) { return Resolution{v}; }
constexpr PrintHead H(uint8_t v) { return PrintHead{v}; }
constexpr PrintHeadIndex I(uint8_t v) { return PrintHeadIndex{v}; }
// Four bytes, fewer than the eight of the smallest payload, so the StartPrint row also shows the
// zero padding.
const uint8_t kPrintData[] = {0xDE, 0xAD, 0xBE, 0xEF};

// A row gives the request code first and the reply code second. Reply codes aren't unique: both
// firing adjustment commands are answered with 0x22, and both serial number commands with 0x58.
std::vector<Case> AllCommands() {
  // Payloads are written out in full so that a shifted field shows up. Short argument lists
  // produce a reset, with a flag byte of 01 and zero values; with values given the flag is 00.
  // Signed values are two's complement bytes, so -2 becomes fe. A v-rating is a big-endian 32-bit
  // word, so 17 ends in 11. Only the low byte of wider arguments is sent: 0x103 becomes 03 and
  // 0x1FF becomes ff.
  return {
      Make("ExecuteMaintenanceMode", ExecuteMaintenanceMode(), 0x16, 0x30, false, "00 00 00 00 00 00 00 00"),
      Make("UpdateFiringAdjustment reset", UpdateFiringAdjustment(R(1), H(1)), 0x2e, 0x22, true,
           "01 01 01 00 00 00 00 00"),
      Make("UpdateFiringAdjustment", UpdateFiringAdjustment(R(0), H(2), 1, 2, 0xFE, 4), 0x2e, 0x22, true,
           "00 02 00 01 02 fe 04 00"),
      Make("UpdateFiringAdjustmentWithIndex reset", UpdateFiringAdjustmentWithIndex(R(1), H(0), I(1)), 0x30, 0x22, true,
           "01 00 01 01 00 00 00 00"),
      Make("UpdateFiringAdjustmentWithIndex", UpdateFiringAdjustmentWithIndex(R(0), H(1), I(0), 5, 6, 7, 0x80), 0x30,
           0x22, true, "00 01 00 00 05 06 07 80"),
      Make("UpdateVRating", UpdateVRating(zdbidi_print_head_t(1), 17), 0x48, 0x34, true, "00 00 00 01 00 00 00 11"),
      Make("UpdateVRatingWithIndex", UpdateVRatingWithIndex(H(2), I(1), 5), 0x31, 0x34, true,
           "00 00 00 02 00 00 00 01 00 00 00 05 00 00 00 00"),
      Make("UpdateVRatingAdjustment reset", UpdateVRatingAdjustment(H(1)), 0x74, 0x61, true, "01 01 00 00 00 00 00 00"),
      Make("UpdateVRatingAdjustment", UpdateVRatingAdjustment(H(0), 0xFF, 3), 0x74, 0x61, true,
           "00 00 ff 03 00 00 00 00"),
      Make("UpdatePrintHeadSeialNumber", UpdatePrintHeadSeialNumber(zdbidi_print_head_t(1), "AB12"), 0x88, 0x58, true,
           "00 00 00 01 41 42 31 32 00 00 00 00"),
      Make("UpdatePrintHeadSeialNumberWithIndex", UpdatePrintHeadSeialNumberWithIndex(H(2), I(1), "ABCDEFGH"), 0x32,
           0x58, true, "00 00 00 02 00 00 00 01 41 42 43 44 45 46 47 48"),
      Make("UpdateWhiteColorAlignment reset", UpdateWhiteColorAlignment(R(1)), 0x3f, 0x23, true,
           "01 01 00 00 00 00 00 00"),
      Make("UpdateWhiteColorAlignment", UpdateWhiteColorAlignment(R(0), -2, 3), 0x3f, 0x23, true,
           "00 00 fe 03 00 00 00 00"),
      Make("UpdateSameHeadsAlignment reset", UpdateSameHeadsAlignment(R(1), H(0)), 0x9d, 0x67, true,
           "01 00 01 00 00 00 00 00"),
      Make("UpdateSameHeadsAlignment", UpdateSameHeadsAlignment(R(0), H(2), -1), 0x9d, 0x67, true,
           "00 02 00 ff 00 00 00 00"),
      Make("ExecuteCarriageSpeedAdjustment", ExecuteCarriageSpeedAdjustment(true), 0x35, 0x28, true,
           "01 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"),
      Make("UpdateCarriageRoundTripMisalignmentCorrection reset", UpdateCarriageRoundTripMisalignmentCorrection(), 0x6d,
           0x3d, true, "01 00 00 00 00 00 00 00"),
      Make("UpdateCarriageRoundTripMisalignmentCorrection", UpdateCarriageRoundTripMisalignmentCorrection(-3, 4), 0x6d,
           0x3d, true, "00 fd 04 00 00 00 00 00"),
      Make("UpdateBeltPitchPrintHeadLengthCorrection", UpdateBeltPitchPrintHeadLengthCorrection(1, -1, 2, -2), 0x72,
           0x3e, true, "01 ff 02 fe 00 00 00 00"),
      Make("AdjustPlatenHeight", AdjustPlatenHeight(zdbidi_platen_height_t(0x103), zdbidi_platen_height_timing_t(1)),
           0xa0, 0x6a, true, "03 01 00 00 00 00 00 00 00 00 00 00 00 00 00 00"),
      Make("DrivePlatenUnit", DrivePlatenUnit(zdbidi_platen_unit_operation_t(2)), 0xa1, 0x6b, true,
           "02 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"),
      Make("PushButton", PushButton(zdbidi_push_button_t(0x1FF)), 0xa2, 0x6c, true, "ff 00 00 00 00 00 00 00"),
      Make("StartPrint", StartPrint(kPrintData, sizeof kPrintData), 0x89, 0x59, true, "de ad be ef 00 00 00 00"),
  };
}

TEST(HeadCommands, CodesFlagsAndPayloads) {
  for (const Case& c : AllCommands()) {
    const Vrn7RequestJob job = c.build();
    // Must be an ASSERT: it ends the test on a wrong count, before the accesses to the first and
    // last command below. ExecuteMaintenanceMode expects one command because it is the maintenance
    // request itself.
    ASSERT_EQ(job.commands.size(), c.maintenance ? 2u : 1u) << c.name;
    if (c.maintenance) {
      EXPECT_EQ(job.commands[0].command.code, 0x16) << c.name;
    }
    // The command under test is the last one, whether or not a maintenance request precedes it.
    const Command& cmd = job.commands.back().command;
    EXPECT_EQ(cmd.code, c.request) << c.name;
    EXPECT_EQ(HexOf(cmd.payload), c.payload) << c.name;
  }
}

TEST(HeadCommands, RepliesNeedSixteenBytesWithTheirOwnCode) {
  for (const Case& c : AllCommands()) {
    std::vector<Command> answer;
    // The answers follow the order of the job, so the maintenance reply, with result 0, comes
    // first.
    if (c.maintenance) answer.push_back(Command{0x30, ResultPayload(0, 16)});
    // 0x0203 fills two bytes with different values, so a parser that reads one byte or swaps the
    // two would return something else. A nonzero result is returned by parse and not thrown.
    answer.push_back(Command{c.reply, ResultPayload(0x0203, 16)});
    const std::vector<Vrn7Job> good = {ReplyJob(answer)};
    EXPECT_EQ(c.parse(good), 0x0203u) << c.name;
    // Twelve bytes under the right code are refused with 1006, and so are sixteen bytes under a
    // code one too high.
    const std::vector<Vrn7Job> short_reply = {ReplyJob({Command{c.reply, ResultPayload(0, 12)}})};
    EXPECT_EQ(ErrorCodeOf([&] { c.parse(short_reply); }), 1006) << c.name;
    const std::vector<Vrn7Job> other_code = {ReplyJob({Command{uint16_t(c.reply + 1), ResultPayload(0, 16)}})};
    EXPECT_EQ(ErrorCodeOf([&] { c.parse(other_code); }), 1006) << c.name;
  }
}

TEST(HeadCommands, RejectedArguments) {
  // Construction and CreateRequest both happen inside the closure, so the refusal may come from
  // either of them and still reach ErrorCodeOf.
  struct Reject {
    const char* name;
    std::function<Vrn7RequestJob()> build;
  };
  // Most values lie one past a limit that the table above reaches: v-rating 17 passes and 18
  // fails, eight serial characters pass and nine fail. The head limit depends on the class: the
  // indexed v-rating and serial number commands take head 2, the plain ones refuse it.
  const Reject cases[] = {
      {"v-rating 18", [] { return Vrn7Command(UpdateVRating(zdbidi_print_head_t(0), 18)).CreateRequest(1); }},
      {"v-rating head 2", [] { return Vrn7Command(UpdateVRating(zdbidi_print_head_t(2), 0)).CreateRequest(1); }},
      {"indexed v-rating head 3", [] { return Vrn7Command(UpdateVRatingWithIndex(H(3), I(0), 0)).CreateRequest(1); }},
      {"indexed v-rating index 2", [] { return Vrn7Command(UpdateVRatingWithIndex(H(0), I(2), 0)).CreateRequest(1); }},
      {"indexed v-rating 18", [] { return Vrn7Command(UpdateVRatingWithIndex(H(0), I(0), 18)).CreateRequest(1); }},
      {"serial head 2",
       [] { return Vrn7Command(UpdatePrintHeadSeialNumber(zdbidi_print_head_t(2), "A")).CreateRequest(1); }},
      {"serial of 9",
       [] { return Vrn7Command(UpdatePrintHeadSeialNumber(zdbidi_print_head_t(0), "123456789")).CreateRequest(1); }},
      {"indexed serial of 9",
       [] { return Vrn7Command(UpdatePrintHeadSeialNumberWithIndex(H(0), I(0), "123456789")).CreateRequest(1); }},
      {"indexed serial head 3",
       [] { return Vrn7Command(UpdatePrintHeadSeialNumberWithIndex(H(3), I(0), "1")).CreateRequest(1); }},
      {"indexed serial index 2",
       [] { return Vrn7Command(UpdatePrintHeadSeialNumberWithIndex(H(0), I(2), "1")).CreateRequest(1); }},
      {"white alignment resolution 2",
       [] { return Vrn7Command(UpdateWhiteColorAlignment(R(2), 0, 0)).CreateRequest(1); }},
      {"same heads resolution 2", [] { return Vrn7Command(UpdateSameHeadsAlignment(R(2), H(0), 0)).CreateRequest(1); }},
      {"same heads head 3", [] { return Vrn7Command(UpdateSameHeadsAlignment(R(0), H(3))).CreateRequest(1); }},
  };
  for (const Reject& c : cases) EXPECT_EQ(ErrorCodeOf([&] { c.build(); }), 1000) << c.name;
}

TEST(HeadCommands, StartPrintReturnsItsValue) {
  const Vrn7Command<StartPrint> cmd(StartPrint(kPrintData, sizeof kPrintData));
  const std::vector<Vrn7Job> replies = {
      ReplyJob({Command{0x59, Hex("00 00 00 00 00 00 01 00 00 00 00 00 00 00 00 00")}})};
  // Bytes 4 to 7 are 00 00 01 00, read big-endian as 256. The parentheses around the pair keep its
  // commas from splitting the macro's arguments.
  EXPECT_EQ(cmd.ParseResponse(replies), (std::pair<uint32_t, uint32_t>{0, 256}));
  // Longer data goes out unchanged.
  std::vector<uint8_t> data(20, 0x5A);
  // Twenty bytes aren't a multiple of eight, so rounding up to 24 would show here.
  const auto job = Vrn7Command<StartPrint>(StartPrint(data.data(), data.size())).CreateRequest(1);
  EXPECT_EQ(job.commands.back().command.payload, data);
}

}  // namespace
}  // namespace ZdBidi::commands
