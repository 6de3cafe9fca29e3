/*
 * Drives a simulated printer through the exported control calls and compares return codes with
 * what the simulator received. The last argument of ZDControlPrinter chooses the route: with
 * kOperateKey the second argument is an operation, with the other values used here it is a
 * configuration index. State, faults and the request log live in the shared sim_, so a test clears
 * or replaces them before a step that could otherwise read leftovers.
 */
#include "printer_control.h"

#include <gtest/gtest.h>

#include <chrono>

#include "printer_api.h"
#include "printer_sim_fixture.h"

namespace vrn7::printapi {
namespace {

using Clock = std::chrono::steady_clock;

class PrinterControlTest : public test::PrinterSimTest {};

TEST_F(PrinterControlTest, OperationsReachThePrinterByQueueAndByAddress) {
  struct Case {
    int operation;
    int argument;
    const char* key;
    nlohmann::json stored;
  };
  // The caller passes just the height; the printer must still be sent timing 1 with it.
  const Case cases[] = {
      {kOpPlatenHeight, 3, "platen_height", {{"height", 3}, {"timing", 1}}},
      {kOpPlatenUnit, 2, "platen_unit", {{"operation", 2}}},
      {kOpPushButton, 5, "push_button", {{"button", 5}}},
  };
  // The whole set runs twice, once with the queue's name and once with the printer's address in
  // its place.
  for (const std::string& name : {std::string("Press"), sim_->address()}) {
    for (const Case& c : cases) {
      // Empties the stored results, so a value left by the first name cannot pass for one sent
      // under the second.
      sim_->withState([](nlohmann::json& s) { s["head"] = nlohmann::json::object(); });
      EXPECT_EQ(ZDControlPrinter(name.c_str(), c.operation, c.argument, kOperateKey), 0) << name << " " << c.key;
      EXPECT_EQ(sim_->state()["head"][c.key], c.stored) << name << " " << c.key;
    }
  }
  testing::internal::CaptureStdout();
  EXPECT_EQ(ZDControlPrinter("Press", kOpStartPrint, 0, kOperateKey), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "00000001") << "the printer's reply value, no line end";
  const auto data = sim_->state()["print_data"].get<std::vector<uint8_t>>();
  // Stops the test when there are fewer than four bytes, since the next line reads that many.
  ASSERT_GE(data.size(), 4u);
  EXPECT_EQ(std::string(data.begin(), data.begin() + 4), "VRNL");
}

TEST_F(PrinterControlTest, OperationFailuresByCode) {
  // Starts from an empty log, so that the count of 0 below proves that neither unknown operation
  // sent anything.
  sim_->clearRequests();
  EXPECT_EQ(ZDControlPrinter("Press", 100, 0, kOperateKey), kOperateUnknown);
  EXPECT_EQ(ZDOperatePrinter("Press", 11, 0), kOperateUnknown);
  EXPECT_EQ(sim_->requests().size(), 0u) << "nothing opened for an unknown operation";
  EXPECT_EQ(ZDOperatePrinter("No such queue", kOpPushButton, 1), kOperateFailed) << "1001 from the library";
  EXPECT_EQ(ZDOperatePrinter(nullptr, kOpPushButton, 1), kOperateNotOpened);
  struct Case {
    uint32_t result;
    int expected;
  };
  // Result 1 has a code of its own, while 7 shows the general failure.
  for (const Case& c : {Case{1, kOperateFailedCode1}, Case{7, kOperateFailed}}) {
    vrn7sim::Faults f;
    f.result_code = c.result;
    sim_->setFaults(f);
    EXPECT_EQ(ZDOperatePrinter("Press", kOpPushButton, 1), c.expected) << c.result;
  }
}

TEST_F(PrinterControlTest, EveryConfigurationIndexIsOneRequestAndItsCheckedReply) {
  // Index i sends command i + 1, so 0 to 7 give the codes 1 to 8. The simulator's received list
  // has no 7, which is why the codes are also read from the request log.
  for (int index = 0; index < 8; ++index) EXPECT_EQ(ZDControlPrinter("Press", index, 0, 0), 0) << index;
  EXPECT_EQ(sim_->state()["configuration"]["received"], nlohmann::json({1, 2, 3, 4, 5, 6, 8}));
  std::vector<uint16_t> codes;
  for (const auto& r : sim_->requests()) {
    ASSERT_EQ(r.service, "control");
    ASSERT_EQ(r.commands.size(), 1u);
    EXPECT_EQ(r.commands[0].payload, std::vector<uint8_t>(4, 0));
    codes.push_back(r.commands[0].code);
  }
  EXPECT_EQ(codes, (std::vector<uint16_t>{1, 2, 3, 4, 5, 6, 7, 8}));

  sim_->clearRequests();
  EXPECT_EQ(ZDControlPrinter("Press", 8, 0, 0), kConfigureBadIndex);
  EXPECT_EQ(ZDControlPrinter("Press", -1, 0, 0), kConfigureBadIndex);
  // One less than the key is not the key: 10 is then read as a configuration index, outside 0 to
  // 7, and not as an operation.
  EXPECT_EQ(ZDControlPrinter("Press", 10, 0, kOperateKey - 1), kConfigureBadIndex);
  EXPECT_EQ(ZDConfigurePrinter("Bench", 0), kConfigureNoConnection) << "a USB queue has no address";
  EXPECT_EQ(ZDConfigurePrinter("Nowhere", 0), kConfigureNoConnection);
  EXPECT_EQ(sim_->requests().size(), 0u);
}

TEST_F(PrinterControlTest, ReplyChecks) {
  struct Case {
    const char* what;
    vrn7sim::Faults faults;
    nlohmann::json results;     // configuration.results
    nlohmann::json replyCodes;  // control.reply_codes
    int expected;
    std::chrono::milliseconds atLeast;
  };
  vrn7sim::Faults split;
  split.segment_bytes = 5;
  split.segment_gap_ms = 150;
  vrn7sim::Faults late;
  late.delay_ms = 1200;
  vrn7sim::Faults longer;
  longer.announced_length = 8;
  vrn7sim::Faults silent;
  silent.silent = true;
  vrn7sim::Faults closes;
  closes.close_after_bytes = 10;
  const nlohmann::json none = nlohmann::json::object();
  // The calls use index 1, which sends command 2; hence the "2" in the results and reply codes.
  // Result 0x100 passes because its last byte is 0, while 1 fails.
  const std::vector<Case> cases = {
      {"plain", {}, none, none, 0, {}},
      {"short pieces with pauses", split, none, none, 0, {}},
      {"a reply after two waits", late, none, none, 0, std::chrono::milliseconds(1200)},
      {"result 0x00000100: only the last byte counts", {}, {{"2", 0x100}}, none, 0, {}},
      {"non-zero result", {}, {{"2", 1}}, none, kConfigureBadReply, {}},
      {"another reply code", {}, none, {{"2", 0x0103}}, kConfigureBadReply, {}},
      {"another length", longer, none, none, kConfigureBadReply, {}},
      {"closed inside the reply", closes, none, none, kConfigureBadReply, {}},
      {"no reply", silent, none, none, kConfigureBadReply, std::chrono::milliseconds(2900)},
  };
  for (const Case& c : cases) {
    sim_->setFaults(c.faults);
    // Replaced for each case, so a result or reply code set by one case does not reach the next.
    sim_->withState([&](nlohmann::json& s) {
      s["configuration"]["results"] = c.results;
      s["control"]["reply_codes"] = c.replyCodes;
    });
    const auto start = Clock::now();
    EXPECT_EQ(ZDConfigurePrinter("Press", 1), c.expected) << c.what;
    const auto took = Clock::now() - start;
    // The lower limit shows that the call really waited: 1200 ms for the late reply, 2900 ms
    // before giving up on a silent printer. The upper limit keeps the whole wait under 3.6
    // seconds.
    EXPECT_GE(took, c.atLeast) << c.what;
    EXPECT_LT(took, std::chrono::milliseconds(3600)) << c.what;
  }
}

}  // namespace
}  // namespace vrn7::printapi
