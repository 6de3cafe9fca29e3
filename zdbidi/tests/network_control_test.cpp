// The control-port facade against the simulated printer on loopback, and its refusals of
// printers it cannot reach.
#include "network_control.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "bidi.h"
#include "command_sim.h"
#include "command_test_util.h"
#include "fake_transport.h"
#include "printer_state.h"
#include "status_records.h"

namespace ZdBidi {
namespace {

using testing::ErrorCodeOf;
using testing::HexOf;

class ControlSim : public testing::CommandSim {
 protected:
  SystemPrinter Printer() {
    return SystemPrinter([this] { return Connector(); });
  }
  std::vector<std::string> Seen() {
    std::vector<std::string> out;
    for (const auto& r : sim_->requests()) {
      for (const auto& c : r.commands)
        out.push_back(r.service + " " + std::to_string(c.code) + ": " + HexOf(c.payload));
    }
    return out;
  }
};

bool Keep(const uint8_t*, size_t) { return true; }

TEST_F(ControlSim, TenMethodsReadTheSameStateAsTheJobPort) {
  const SystemPrinter p = Printer();
  const NetworkControl control(p);
  const Bidi bidi(p);
  struct Case {
    const char* name;
    std::function<std::string()> over_control;
    std::function<std::string()> over_job;
    uint16_t request;
  };
  const auto hex = [](std::vector<uint8_t> v) { return HexOf(v); };
  const auto since = commands::convert_to_system_clock_from_printer_clock(1);
  const Case cases[] = {
      {"realtime", [&] { return control.FetchRealtimeStatus(); }, [&] { return bidi.FetchRealtimeStatus(); }, 7},
      {"realtime ex", [&] { return control.FetchRealtimeStatusEx(); }, [&] { return bidi.FetchRealtimeStatusEx(); },
       10},
      {"realtime vrn9", [&] { return control.FetchRealtimeStatusVrn9(); },
       [&] { return bidi.FetchRealtimeStatusVrn9(); }, 13},
      {"live", [&] { return control.FetchLiveStatus(); }, [&] { return bidi.FetchLiveStatus(); }, 12},
      {"live vrn9", [&] { return control.FetchLiveStatusVrn9(); }, [&] { return bidi.FetchLiveStatusVrn9(); }, 14},
      {"realtime raw", [&] { return hex(control.FetchRealtimeStatusRaw()); },
       [&] { return hex(bidi.FetchRealtimeStatusRaw()); }, 7},
      {"realtime ex raw", [&] { return hex(control.FetchRealtimeStatusExRaw()); },
       [&] { return hex(bidi.FetchRealtimeStatusExRaw()); }, 10},
      {"realtime vrn9 raw", [&] { return hex(control.FetchRealtimeStatusVrn9Raw()); },
       [&] { return hex(bidi.FetchRealtimeStatusVrn9Raw()); }, 13},
      {"ink", [&] { return control.FetchInkCartridgeStatus(); }, [&] { return bidi.FetchInkCartridgeStatus(); }, 9},
      {"parts log", [&] { return control.FetchPartsLog(since, 5, Keep); },
       [&] { return bidi.FetchPartsLog(since, 5, Keep); }, 11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sim_->clearRequests();
    const std::string a = c.over_control();
    const auto seen = Seen();
    ASSERT_EQ(seen.size(), 1u);
    const std::string payload = c.request == 11 ? "00 00 00 01 00 00 00 05" : "00 00 00 00";
    EXPECT_EQ(seen[0], "control " + std::to_string(c.request) + ": " + payload);
    EXPECT_FALSE(a.empty());
    EXPECT_EQ(a, c.over_job());
  }
}

TEST_F(ControlSim, ResponsesThatDoNotFit) {
  const SystemPrinter p = Printer();
  const NetworkControl control(p);
  // An answer to another request.
  Edit([](nlohmann::json& s) { s["control"]["reply_codes"]["10"] = 0x107; });
  EXPECT_EQ(ErrorCodeOf([&] { control.FetchRealtimeStatusExRaw(); }), 1006);
  // 100 bytes: raw gives them back, the record cannot be decoded.
  sim_->setHandler(0x87, [](const vrn7sim::WireCommand&, vrn7sim::HandlerContext&) {
    return vrn7sim::replies(0x57, testing::DistinctBytes(100));
  });
  EXPECT_EQ(control.FetchRealtimeStatusRaw(), testing::DistinctBytes(100));
  EXPECT_EQ(ErrorCodeOf([&] { control.FetchRealtimeStatus(); }), 1006);
  // The first four bytes are never a result over this port.
  sim_->setHandler(0x8f, [](const vrn7sim::WireCommand&, vrn7sim::HandlerContext& ctx) {
    auto payload = vrn7sim::buildStatusPayload(ctx.state, vrn7sim::StatusKind::RealtimeEx);
    payload[0] = 0xFF;
    return vrn7sim::replies(0x5e, payload);
  });
  Edit([](nlohmann::json& s) { s["control"]["reply_codes"] = nlohmann::json::object(); });
  EXPECT_EQ(ErrorCodeOf([&] { control.FetchRealtimeStatusEx(); }), 0);
  // A parts log under another code is no log at all.
  Edit([](nlohmann::json& s) { s["control"]["reply_codes"]["11"] = 0x10C; });
  int calls = 0;
  EXPECT_EQ(ErrorCodeOf([&] {
              control.FetchPartsLog(commands::printer_base_time(), 0,
                                    [&](const uint8_t*, size_t) { return ++calls, true; });
            }),
            1006);
  EXPECT_EQ(calls, 0);
  // A start before the printer clock's base is refused before anything is sent.
  sim_->clearRequests();
  EXPECT_EQ(ErrorCodeOf([&] {
              control.FetchPartsLog(commands::printer_base_time() - std::chrono::seconds(1), 0,
                                    [&](const uint8_t*, size_t) { return ++calls, true; });
            }),
            1000);
  EXPECT_TRUE(Seen().empty());
}

// Without a result byte on this port, a body of the right length is a status only when its
// enumeration and flag bytes hold values the layout gives them.
TEST_F(ControlSim, BodiesOfOtherBytesAreNoStatus) {
  const SystemPrinter p = Printer();
  const NetworkControl control(p);
  std::mt19937 random(7);
  std::vector<uint8_t> body;
  sim_->setHandler(0x87,
                   [&](const vrn7sim::WireCommand&, vrn7sim::HandlerContext&) { return vrn7sim::replies(0x57, body); });
  for (int i = 0; i < 20; ++i) {
    body.assign(kRealtimeStatusSize + 16, 0);
    for (auto& b : body) b = static_cast<uint8_t>(random());
    body[0] = 0;  // a head as a printer sends it
    EXPECT_EQ(ErrorCodeOf([&] { control.FetchRealtimeStatus(); }), 1006) << i;
    EXPECT_EQ(control.FetchRealtimeStatusRaw(), body) << "raw bytes stay as received";
  }
  struct Case {
    const char* name;
    size_t at;
    uint8_t value;
    int code;
  };
  const Case cases[] = {
      {"unnamed print direction", 248, 3, 0},
      {"print direction past its values", 248, 7, 1006},
      {"last screen time-out", 250, 4, 0},
      {"screen time-out past its values", 250, 5, 1006},
      {"menu time-out past its values", 251, 3, 1006},
      {"temperature unit past its values", 253, 2, 1006},
      {"cleaning timing past its values", 256, 2, 1006},
      {"flag of 2", 263, 2, 1006},
      {"counter byte of any value", 257, 0xFF, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sim_->setHandler(0x87, [&](const vrn7sim::WireCommand&, vrn7sim::HandlerContext& ctx) {
      auto payload = vrn7sim::buildStatusPayload(ctx.state, vrn7sim::StatusKind::Realtime);
      payload.at(c.at) = c.value;
      return vrn7sim::replies(0x57, payload);
    });
    EXPECT_EQ(ErrorCodeOf([&] { control.FetchRealtimeStatus(); }), c.code);
  }
}

// Both facades render printer text that is not UTF-8 with replacement characters instead of failing
// the call; the raw bytes still carry what the printer sent.
TEST_F(ControlSim, TextThatIsNotUtf8IsReplacedByBothFacades) {
  Edit([](nlohmann::json& s) { s["status"]["current_job"]["name"] = std::string("job\xFF"); });
  const SystemPrinter p = Printer();
  const NetworkControl control(p);
  const Bidi bidi(p);
  for (const std::string& text : {control.FetchRealtimeStatusEx(), bidi.FetchRealtimeStatusEx()}) {
    EXPECT_NE(text.find("\"name\":\"job\xEF\xBF\xBD"), std::string::npos) << text;
  }
  const std::vector<uint8_t> raw = control.FetchRealtimeStatusExRaw();
  ASSERT_GE(raw.size(), 436u);
  EXPECT_EQ(raw[435], 0xFF);
}

TEST_F(ControlSim, PartsLogPiecesAndPrinterResult) {
  const SystemPrinter p = Printer();
  const NetworkControl control(p);
  // 2048 payload bytes: 36 header bytes, then 2012 log bytes and one end mark.
  Edit([](nlohmann::json& s) { s["parts_log"]["data"] = std::string(2012, 'q'); });
  size_t bytes = 0;
  int end_marks = 0;
  const std::string json = control.FetchPartsLog(commands::printer_base_time(), 0, [&](const uint8_t* d, size_t n) {
    if (d == nullptr) {
      ++end_marks;
    } else {
      bytes += n;
    }
    return false;
  });
  EXPECT_EQ(bytes, 2012u);
  EXPECT_EQ(end_marks, 1);
  EXPECT_EQ(nlohmann::json::parse(json)["log_size"], 2012);
  Edit([](nlohmann::json& s) { s["parts_log"]["result"] = 7; });
  int calls = 0;
  EXPECT_EQ(ErrorCodeOf([&] {
              control.FetchPartsLog(commands::printer_base_time(), 0,
                                    [&](const uint8_t*, size_t) { return ++calls, true; });
            }),
            7);
  EXPECT_EQ(calls, 0);
}

TEST_F(ControlSim, SilenceIsATimeoutAndACutIsIncorrect) {
  communications::NetworkSettings s;
  s.read_wait = std::chrono::milliseconds(200);
  const SystemPrinter p([&] { return std::make_unique<communications::mac::NetworkConnector>(sim_->address(), s); });
  vrn7sim::Faults f;
  f.silent = true;
  sim_->setFaults(f);
  EXPECT_EQ(ErrorCodeOf([&] { NetworkControl(p).FetchLiveStatus(); }), 1005);
  // 999 of 1000 announced bytes, then the connection closes.
  f = {};
  f.announced_length = 1000;
  f.close_after_bytes = 8 + 999;
  sim_->setHandler(0x98, [](const vrn7sim::WireCommand&, vrn7sim::HandlerContext&) {
    return vrn7sim::replies(0x62, std::vector<uint8_t>(1000, 0));
  });
  sim_->setFaults(f);
  EXPECT_EQ(ErrorCodeOf([&] { NetworkControl(p).FetchLiveStatus(); }), 1006);
}

TEST(NetworkControl, UsbAndUnconnectedPrintersOpenNoSocket) {
  struct Case {
    const char* name;
    bool connected;
    int32_t kind;
    int code;
  };
  const Case cases[] = {
      {"usb", true, 0, 1002},
      {"not connected", false, 1, 1003},
      {"not connected usb", false, 0, 1003},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::FakeScript script;
    script.connected = c.connected;
    script.interface_kind = c.kind;
    const SystemPrinter p([&] { return std::make_unique<testing::FakeConnector>(script); });
    const NetworkControl control(p);
    const std::function<void()> calls[] = {
        [&] { control.FetchRealtimeStatus(); },
        [&] { control.FetchRealtimeStatusEx(); },
        [&] { control.FetchRealtimeStatusVrn9(); },
        [&] { control.FetchLiveStatus(); },
        [&] { control.FetchLiveStatusVrn9(); },
        [&] { control.FetchRealtimeStatusRaw(); },
        [&] { control.FetchRealtimeStatusExRaw(); },
        [&] { control.FetchRealtimeStatusVrn9Raw(); },
        [&] { control.FetchInkCartridgeStatus(); },
        [&] { control.FetchPartsLog(commands::printer_base_time(), 0, Keep); },
    };
    for (const auto& call : calls) EXPECT_EQ(ErrorCodeOf(call), c.code);
    EXPECT_EQ(script.opened_network, 0);
    EXPECT_EQ(script.opened_usb, 0);
  }
}

TEST(NetworkControl, SendFailureIsCommunicationError) {
  testing::FakeScript script;
  script.interface_kind = 1;
  script.send_ok = false;
  const SystemPrinter p([&] { return std::make_unique<testing::FakeConnector>(script); });
  EXPECT_EQ(ErrorCodeOf([&] { NetworkControl(p).FetchRealtimeStatus(); }), 1011);
  EXPECT_EQ(script.network_port, communications::kControlPort);
}

}  // namespace
}  // namespace ZdBidi
