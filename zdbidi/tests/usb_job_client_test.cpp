// The job client over the USB connector, with the printer scripted on the fake backend.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

#include <gtest/gtest.h>

#include "code_of.h"
#include "job_client.h"
#include "sim_wire.h"
#include "usb_connector.h"
#include "usb_fake_backend.h"

namespace ZdBidi::testing {
namespace {

using Bytes = std::vector<uint8_t>;
using communications::UsbDeviceAddress;
using communications::mac::UsbConnector;

// Start and end of the request carry this id; replies must carry it too to be accepted.
constexpr uint32_t kJobId = 0x00C0FFEE;

// Each pair is a command code and whether a reply to it is expected. Payloads are 8 zero bytes.
Vrn7RequestJob MakeRequest(std::vector<std::pair<uint16_t, bool>> commands) {
  Vrn7RequestJob job{JobStart{0x0C, 0x43, kJobId}, {}, JobEnd{0, kJobId}};
  for (auto [code, expects] : commands) job.commands.push_back({Command{code, Bytes(8, 0)}, expects});
  return job;
}

// Written by the simulator's own job writer, not the library's.
Bytes Reply(uint32_t id, std::vector<uint16_t> codes) {
  vrn7sim::SimJob job;
  job.job_id = id;
  // The payload repeats the low byte of the code, so replies with different codes differ in
  // content as well.
  for (auto c : codes) job.commands.push_back({c, Bytes(16, uint8_t(c))});
  return vrn7sim::writeJobBytes(job);
}

// Puts jobs back to back, so that packet borders need not fall on job borders.
Bytes Join(std::vector<Bytes> parts) {
  Bytes out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Cuts the bytes as bulk IN would deliver them, with the last packet short: 150 bytes at 64 give
// 64, 64 and 22. Empty input gives no steps, and `size` must not be 0 or the loop would not
// advance.
std::deque<BulkStep> Packets(const Bytes& bytes, size_t size) {
  std::deque<BulkStep> out;
  for (size_t at = 0; at < bytes.size(); at += size)
    out.push_back(BulkStep{
        Bytes(bytes.begin() + std::ptrdiff_t(at), bytes.begin() + std::ptrdiff_t(std::min(at + size, bytes.size())))});
  return out;
}

using Codes = std::vector<std::vector<uint16_t>>;

// Keeps one inner list per job, so two jobs of one command, {{0x20}, {0x21}}, stay distinct from
// one job of two, {{0x20, 0x21}}.
Codes CodesOf(const std::vector<Vrn7Job>& jobs) {
  Codes out;
  for (const auto& j : jobs) {
    out.emplace_back();
    for (const auto& c : j.commands) out.back().push_back(c.code);
  }
  return out;
}

TEST(UsbJobClientTest, ReplyScenarios) {
  // A read that brings nothing and uses 250 ms of fake time.
  const BulkStep quiet{{}, usb::kTransactionTimeout, Millis(250)};
  const Bytes one = Reply(kJobId, {0x20});
  struct Case {
    const char* name;
    std::vector<std::pair<uint16_t, bool>> commands;
    std::deque<BulkStep> in;
    std::deque<BulkStep> out;
    uint16_t packet = 512;
    bool held = false;
    bool absent = false;
    int32_t code = 0;
    Codes jobs;
  };
  // A silent printer and a reply cut after 40 bytes both end in 1005, since the emptied queue
  // makes later reads time out; the partial job is not returned. A stalled read gives 1006, as
  // does a missing printer, while a stalled write gives 1011 and a held interface 1009.
  const Case cases[] = {
      {"one reply", {{0x10, true}}, Packets(one, 512), {}, 512, false, false, 0, {{0x20}}},
      {"reply in 64-byte packets", {{0x10, true}}, Packets(one, 64), {}, 64, false, false, 0, {{0x20}}},
      {"reply after two quiet reads",
       {{0x10, true}},
       [&] {
         // Quiet steps go ahead of the reply, so the client has to read on after a timeout instead
         // of giving up.
         auto in = Packets(one, 512);
         in.push_front(quiet);
         in.push_front(quiet);
         return in;
       }(),
       {},
       512,
       false,
       false,
       0,
       {{0x20}}},
      {"another job id first, zeros after",
       {{0x10, true}, {0x11, true}},
       Packets(Join({Reply(1, {0x99}), Reply(kJobId, {0x20, 0x21}), Bytes(700, 0)}), 64),
       {},
       64,
       false,
       false,
       0,
       {{0x20, 0x21}}},
      {"two reply jobs",
       {{0x10, true}, {0x11, true}},
       Packets(Join({Reply(kJobId, {0x20}), Reply(kJobId, {0x21})}), 512),
       {},
       512,
       false,
       false,
       0,
       {{0x20}, {0x21}}},
      {"partial write retried",
       {{0x10, true}},
       Packets(one, 512),
       {BulkStep{{}, usb::kTransactionTimeout, Millis(50), 100}},
       512,
       false,
       false,
       0,
       {{0x20}}},
      {"nothing expected, nothing read", {{0x10, false}}, {}, {}, 512, false, false, 0, {}},
      {"silent printer", {{0x10, true}}, {}, {}, 512, false, false, 1005, {}},
      {"reply cut short",
       {{0x10, true}},
       {BulkStep{Bytes(one.begin(), one.begin() + 40)}},
       {},
       512,
       false,
       false,
       1005,
       {}},
      {"held by another client", {{0x10, true}}, Packets(one, 512), {}, 512, true, false, 1009, {}},
      {"read stalls", {{0x10, true}}, {BulkStep{{}, usb::kPipeStalled}}, {}, 512, false, false, 1006, {}},
      {"write stalls",
       {{0x10, true}},
       Packets(one, 512),
       {BulkStep{{}, usb::kPipeStalled, Millis(0), 0}},
       512,
       false,
       false,
       1011,
       {}},
      {"no such printer attached", {{0x10, true}}, {}, {}, 512, false, true, 1006, {}},
  };
  for (const auto& c : cases) {
    FakeUsb fake;
    // The absent case still attaches a printer, but of another model, so the address has to be
    // matched and not just the presence of a device.
    auto d = fake.AddPrinter(c.absent ? "VRN-746" : "VRN-735", u"Q12", c.packet);
    // Copied because the fake removes steps from its queues as it plays them.
    d->in = c.in;
    d->out = c.out;
    // An hour of fake time is longer than the client keeps trying, as the expected 1009 shows.
    if (c.held) d->held_until = fake.clock->now + std::chrono::hours(1);
    VrnJobClient client(std::make_unique<UsbConnector>(UsbDeviceAddress{"Quarnel", "VRN-735", "Q12"}, fake.Env()));
    const auto request = MakeRequest(c.commands);
    std::vector<Vrn7Job> jobs;
    // If Request throws, the assignment never happens and `jobs` stays empty, which is what the
    // failing rows expect.
    EXPECT_EQ(CodeOf([&] { jobs = client.Request(request); }), c.code) << c.name;
    EXPECT_EQ(CodesOf(jobs), c.jobs) << c.name;
    for (const auto& j : jobs) EXPECT_EQ(j.start.job_id, kJobId) << c.name;
    // Failed requests are left out because they may stop part-way: the write-stall row accepts 0
    // bytes. In the partial-write row this comparison would expose bytes sent twice or skipped.
    if (c.code == 0) {
      EXPECT_EQ(d->written, request.Serialize()) << c.name << ": each byte once, no frame over USB";
    }
    // Reads must ask for exactly one IN packet, 64 or 512 bytes according to the row.
    for (size_t n : d->read_sizes) EXPECT_EQ(n, c.packet) << c.name;
    // The client is still alive here, so the release has to come from the request itself and not
    // from a destructor at the end of the loop body.
    EXPECT_EQ(d->held, 0) << c.name << ": the port is closed after the request";
    EXPECT_EQ(d->open_handles, 0) << c.name;
  }
}

// Three expected replies arrive in two jobs, one command and then two. The callback sees them as a
// single sequence in order of arrival, without job borders.
TEST(UsbJobClientTest, CallbackFormsOverUsb) {
  FakeUsb fake;
  // No serial string on the device and none in the address below: the printer must be found by
  // vendor and model alone.
  auto d = fake.AddPrinter("VRN-735", std::nullopt, 64);
  d->in = Packets(Join({Reply(kJobId, {0x20}), Reply(kJobId, {0x21, 0x22})}), 64);
  VrnJobClient client(std::make_unique<UsbConnector>(UsbDeviceAddress{"Quarnel", "VRN-735", std::nullopt}, fake.Env()));
  std::vector<uint16_t> codes;
  client.Request(MakeRequest({{0x10, true}, {0x11, true}, {0x12, true}}),
                 CommandCallback([&](const Command& c) { codes.push_back(c.code); }));
  EXPECT_EQ(codes, (std::vector<uint16_t>{0x20, 0x21, 0x22}));
  // Here 64 can only come from the IN endpoint, because OUT is still 512.
  EXPECT_EQ(client.MaxPacketSize(), 64u);
}

}  // namespace
}  // namespace ZdBidi::testing
