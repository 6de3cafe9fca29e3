// Scenario records are written with designated initializers and leave the other fields at their defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

#include "job_client.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

#include "code_of.h"
#include "error.h"
#include "fake_transport.h"
#include "network_connector.h"
#include "simulator.h"

#if defined(__SANITIZE_ADDRESS__)
// Under AddressSanitizer an allocation sized by an announced length fails the run.
extern "C" const char* __asan_default_options() { return "max_allocation_size_mb=256"; }
#endif

namespace ZdBidi {
namespace {

using Bytes = std::vector<uint8_t>;
using communications::NetworkSettings;
using communications::mac::NetworkConnector;
using testing::FakeConnector;
using testing::FakeScript;

constexpr uint32_t kJobId = 0x00C0FFEE;

Vrn7RequestJob MakeRequest(std::vector<std::pair<uint16_t, bool>> commands) {
  Vrn7RequestJob job{JobStart{0x0C, 0x43, kJobId}, {}, JobEnd{0, kJobId}};
  for (auto [code, expects] : commands) job.commands.push_back({Command{code, Bytes(8, 0)}, expects});
  return job;
}

Bytes ReplyJob(uint32_t id, std::vector<uint16_t> codes) {
  Vrn7Job j{JobStart{0x0C, 0x43, id}, {}, JobEnd{0, id}};
  for (auto c : codes) j.commands.push_back(Command{c, Bytes(16, 0)});
  return j.Serialize();
}

std::vector<std::vector<uint16_t>> Codes(const std::vector<Vrn7Job>& jobs) {
  std::vector<std::vector<uint16_t>> out;
  for (const auto& j : jobs) {
    out.emplace_back();
    for (const auto& c : j.commands) out.back().push_back(c.code);
  }
  return out;
}

using ZdBidi::testing::CodeOf;

// --- transports scripted in-process ------------------------------------------

TEST(JobClientFakeTest, ConnectorStatesBecomeErrorCodes) {
  struct Case {
    const char* name;
    FakeScript script;
    int32_t code;
  };
  std::vector<Case> cases;
  cases.push_back({"not connected", FakeScript{.connected = false}, 1003});
  cases.push_back({"usb port busy", FakeScript{.interface_kind = 0, .busy = true}, 1009});
  cases.push_back({"usb silent", FakeScript{.interface_kind = 0, .timeout_when_empty = true}, 1005});
  cases.push_back({"network silent", FakeScript{.interface_kind = 1, .timeout_when_empty = true}, 1005});
  cases.push_back({"usb send refused", FakeScript{.interface_kind = 0, .send_ok = false}, 1011});
  cases.push_back({"network send refused", FakeScript{.interface_kind = 1, .send_ok = false}, 1011});
  cases.push_back({"usb end of data", FakeScript{.interface_kind = 0}, 1006});
  cases.push_back({"network end of data", FakeScript{.interface_kind = 1}, 1006});
  for (auto& c : cases) {
    VrnJobClient client(std::make_unique<FakeConnector>(c.script));
    EXPECT_EQ(CodeOf([&] { client.Request(MakeRequest({{0x10, true}})); }), c.code) << c.name;
    EXPECT_EQ(CodeOf([&] {
                client.Request(MakeRequest({{0x10, true}}), CommandCallback([](const Command&) {}));
              }),
              c.code)
        << c.name;
  }
}

TEST(JobClientFakeTest, UnknownInterfaceAndUncaughtExceptions) {
  FakeScript odd{.interface_kind = 7};
  VrnJobClient a(std::make_unique<FakeConnector>(odd));
  EXPECT_THROW(a.Request(MakeRequest({{0x10, true}})), std::domain_error);
  // Over the network only time-outs are translated.
  FakeScript busy_net{.interface_kind = 1};
  struct BusyNetwork : FakeConnector {
    using FakeConnector::FakeConnector;
    std::unique_ptr<communications::Stream> OpenNetwork(uint16_t) override {
      throw communications::UsbPortBusyException();
    }
  };
  VrnJobClient b(std::make_unique<BusyNetwork>(busy_net));
  EXPECT_THROW(b.Request(MakeRequest({{0x10, true}})), communications::UsbPortBusyException);
}

TEST(JobClientFakeTest, UsbReadsInPacketsUntilEnoughCommandsArrived) {
  struct Case {
    size_t max_packet;
    size_t expected_buffer;
  };
  for (const Case c : {Case{0, 512}, Case{64, 64}}) {
    FakeScript s{.interface_kind = 0, .max_packet = c.max_packet};
    // Trailer zeros, a job of another id, then one command and two commands.
    s.chunks = {ReplyJob(kJobId, {0x30}), ReplyJob(1, {0x99}), ReplyJob(kJobId, {0x20, 0x21}), Bytes(4096, 0)};
    VrnJobClient client(std::make_unique<FakeConnector>(s));
    const auto jobs = client.Request(MakeRequest({{0x16, true}, {0x10, true}, {0x11, true}}));
    EXPECT_EQ(Codes(jobs), (std::vector<std::vector<uint16_t>>{{0x30}, {0x20, 0x21}}));
    EXPECT_EQ(s.sent, MakeRequest({{0x16, true}, {0x10, true}, {0x11, true}}).Serialize()) << "no frame over USB";
    ASSERT_FALSE(s.receive_sizes.empty());
    EXPECT_EQ(s.receive_sizes.front(), c.expected_buffer);
    EXPECT_FALSE(s.chunks.empty()) << "the last trailer stays unread";
  }
}

TEST(JobClientFakeTest, NothingIsReadWhenNoReplyIsExpected) {
  for (int kind : {0, 1}) {
    FakeScript s{.interface_kind = kind, .timeout_when_empty = true};
    VrnJobClient client(std::make_unique<FakeConnector>(s));
    EXPECT_TRUE(client.Request(MakeRequest({{0x10, false}})).empty());
    EXPECT_TRUE(s.receive_sizes.empty()) << kind;
    EXPECT_FALSE(s.sent.empty());
  }
  FakeScript net{.interface_kind = 1};
  VrnJobClient client(std::make_unique<FakeConnector>(net));
  client.Request(MakeRequest({{0x10, false}}));
  EXPECT_EQ(net.network_port, 48000);
  EXPECT_EQ(net.sent, SerializeAsVrn7NetworkBidi(MakeRequest({{0x10, false}}).Serialize()));
}

// --- the simulator over TCP ---------------------------------------------------

class JobClientSimTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vrn7sim::Config config;
    config.snmp = false;
    std::string error;
    sim_ = vrn7sim::startOnLoopback(config, &error);
    ASSERT_TRUE(sim_) << error;
    // 0x10 answers 0x20 carrying its job id; 0x11 answers twice; 0x12 is never answered.
    sim_->setHandler(0x10, [](const vrn7sim::WireCommand&, vrn7sim::HandlerContext& ctx) {
      auto p = vrn7sim::resultPayload(0, 16);
      vrn7sim::putBE32(p, 4, ctx.job_id);
      return vrn7sim::replies(0x20, p);
    });
    sim_->setHandler(0x11, [](const vrn7sim::WireCommand&, vrn7sim::HandlerContext&) {
      return std::vector<vrn7sim::WireCommand>{{0x21, vrn7sim::resultPayload(0)}, {0x22, vrn7sim::resultPayload(0)}};
    });
    sim_->setHandler(0x40, [](const vrn7sim::WireCommand&, vrn7sim::HandlerContext&) {
      return vrn7sim::replies(0x41, Bytes(2048 + 5, 0xAB));
    });
  }

  std::unique_ptr<communications::Connector> Connector(
      std::chrono::milliseconds read_wait = std::chrono::milliseconds(2000)) {
    NetworkSettings s;
    s.read_wait = read_wait;
    s.connect_wait = std::chrono::milliseconds(1000);
    return std::make_unique<NetworkConnector>(sim_->address(), s);
  }

  std::unique_ptr<vrn7sim::Simulator> sim_;
};

TEST_F(JobClientSimTest, ReplyScenarios) {
  using J = std::vector<std::vector<uint16_t>>;
  struct Case {
    const char* name;
    vrn7sim::Faults faults;
    std::vector<std::pair<uint16_t, bool>> commands;
    int read_wait_ms;
    int32_t code;
    J jobs;
  };
  const Case cases[] = {
      {"one reply", {}, {{0x10, true}}, 2000, 0, {{0x20}}},
      {"reply in 7-byte segments", {.segment_bytes = 7, .segment_gap_ms = 1}, {{0x10, true}}, 2000, 0, {{0x20}}},
      {"two commands in one job", {}, {{0x10, true}, {0x11, true}}, 2000, 0, {{0x20, 0x21, 0x22}}},
      {"a frame per reply job, reading stops at the count",
       {.job_per_command = true},
       {{0x10, true}, {0x11, true}},
       2000,
       0,
       {{0x20}, {0x21}}},
      {"two jobs in one frame",
       {.job_per_command = true, .jobs_in_one_frame = true},
       {{0x10, true}, {0x10, true}},
       2000,
       0,
       {{0x20}, {0x20}}},
      {"another job id skipped", {.foreign_job_first = true}, {{0x10, true}}, 2000, 0, {{0x20}}},
      {"another job id in the same frame",
       {.jobs_in_one_frame = true, .foreign_job_first = true},
       {{0x10, true}},
       2000,
       0,
       {{0x20}}},
      {"junk and trailing bytes around the frame",
       {.junk_before = {1, '@', 2, 0, 0}, .trailing_after = Bytes(100, 0)},
       {{0x10, true}},
       2000,
       0,
       {{0x20}}},
      {"one command more than expected", {.extra_command = true}, {{0x10, true}}, 2000, 0, {{0x20, 0x20}}},
      {"answer within the read wait", {.delay_ms = 150}, {{0x10, true}}, 1500, 0, {{0x20}}},
      {"silent printer", {.silent = true}, {{0x10, true}}, 300, 1005, {}},
      {"answer after the read wait", {.delay_ms = 900}, {{0x10, true}}, 300, 1005, {}},
      {"fewer replies than expected", {}, {{0x10, true}, {0x12, true}}, 300, 1005, {}},
      {"connection closed without answer", {.close_after_request = true}, {{0x10, true}}, 2000, 1006, {}},
      {"reply cut short", {.close_after_bytes = 30}, {{0x10, true}}, 2000, 1006, {}},
      {"zeros after the job inside the frame", {.trailing_in_frame = Bytes(8, 0)}, {{0x10, true}}, 2000, 1006, {}},
      {"announced length 0xFFFFFFF0", {.announced_length = 0xFFFFFFF0u}, {{0x10, true}}, 2000, 1006, {}},
  };
  for (const auto& c : cases) {
    sim_->setFaults(c.faults);
    VrnJobClient client(Connector(std::chrono::milliseconds(c.read_wait_ms)));
    std::vector<Vrn7Job> jobs;
    EXPECT_EQ(CodeOf([&] { jobs = client.Request(MakeRequest(c.commands)); }), c.code) << c.name;
    EXPECT_EQ(Codes(jobs), c.jobs) << c.name;
    for (const auto& j : jobs) EXPECT_EQ(j.start.job_id, kJobId) << c.name;
  }
}

TEST_F(JobClientSimTest, SimulatorLogsTheRequestAsSent) {
  VrnJobClient client(Connector());
  const auto jobs = client.Request(MakeRequest({{0x10, true}}));
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(vrn7sim::getBE32(std::vector<uint8_t>(jobs[0].commands[0].payload), 4), kJobId);
  const auto log = sim_->requests();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].service, "job");
  EXPECT_EQ(log[0].job_id, kJobId);
  ASSERT_EQ(log[0].commands.size(), 1u);
  EXPECT_EQ(log[0].commands[0].code, 0x10);
  EXPECT_EQ(log[0].commands[0].payload, Bytes(8, 0));
}

TEST_F(JobClientSimTest, ZeroExpectedRepliesSendsAndReturns) {
  VrnJobClient client(Connector(std::chrono::milliseconds(200)));
  EXPECT_TRUE(client.Request(MakeRequest({{0x10, false}})).empty());
  for (int i = 0; i < 100 && sim_->requests().empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_EQ(sim_->requests().size(), 1u);
}

TEST_F(JobClientSimTest, PrinterResultReachesTheReplyUntouched) {
  sim_->setFaults({.result_code = 0xE0001234u});
  VrnJobClient client(Connector());
  const auto jobs = client.Request(MakeRequest({{0x10, true}}));
  ASSERT_EQ(Codes(jobs), (std::vector<std::vector<uint16_t>>{{0x20}}));
  EXPECT_EQ(vrn7sim::getBE32(jobs[0].commands[0].payload, 0), 0xE0001234u);
}

TEST_F(JobClientSimTest, CallbackFormsWalkEveryJobOfAFrame) {
  sim_->setFaults({.job_per_command = true, .jobs_in_one_frame = true, .foreign_job_first = true});
  {
    VrnJobClient client(Connector());
    std::vector<uint16_t> codes;
    client.Request(MakeRequest({{0x10, true}, {0x11, true}}),
                   CommandCallback([&](const Command& c) { codes.push_back(c.code); }));
    EXPECT_EQ(codes, (std::vector<uint16_t>{0x20, 0x21, 0x22}));
  }
  sim_->setFaults({.segment_bytes = 100});
  VrnJobClient client(Connector());
  std::vector<size_t> pieces;
  client.Request(MakeRequest({{0x40, true}}), PieceCallback([&](uint32_t code, const uint8_t* data, size_t n) {
                   EXPECT_EQ(code, 0x41u);
                   pieces.push_back(data ? n : SIZE_MAX);
                 }));
  EXPECT_EQ(pieces, (std::vector<size_t>{1024, 1024, 5, SIZE_MAX}));
}

TEST_F(JobClientSimTest, ConnectionResetWhileSendingIsACommunicationError) {
  // Larger than any socket buffer, so the send is still running when the reset comes.
  Vrn7RequestJob job = MakeRequest({{0x10, true}});
  job.commands[0].command.payload.assign(24u << 20, 0x5A);
  sim_->setFaults({.reset_after_bytes = 65536});
  VrnJobClient client(Connector());
  EXPECT_EQ(CodeOf([&] { client.Request(job); }), 1011);
  ASSERT_FALSE(sim_->requests().empty());
  EXPECT_EQ(sim_->requests()[0].error, "reset by fault");
}

TEST_F(JobClientSimTest, NoPrinterAtTheAddressIsATimeout) {
  const std::string address = sim_->address();
  sim_.reset();
  NetworkSettings s;
  s.connect_wait = std::chrono::milliseconds(200);
  VrnJobClient client(std::make_unique<NetworkConnector>(address, s));
  EXPECT_EQ(CodeOf([&] { client.Request(MakeRequest({{0x10, true}})); }), 1005);
  VrnJobClient nameless(std::make_unique<NetworkConnector>("", s));
  EXPECT_EQ(CodeOf([&] { nameless.Request(MakeRequest({{0x10, true}})); }), 1005);
}

}  // namespace
}  // namespace ZdBidi
