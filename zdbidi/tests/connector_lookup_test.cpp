/*
 * Follows a printer's display name to a connector that can run a job: a queue is picked by name,
 * its device URI becomes a network host or a USB address, and a connector is built from that
 * target. The table tests compare targets as text through Describe and take their queues from an
 * in-memory list. The SystemPrinter tests check when connectors are made, partly by sending jobs
 * to a simulator on loopback. The last test repeats the whole path with a private CUPS server and
 * is skipped where cupsd is not installed. Failures are compared by library code, 1001 for a name
 * or URI that leads to no printer.
 */
#include "connector_lookup.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

#include "cupsd.h"
#include "device_uri.h"
#include "code_of.h"
#include "error.h"
#include "job_client.h"
#include "network_connector.h"
#include "printer.h"
#include "simulator.h"

namespace ZdBidi::communications {
namespace {

using pal::ConnectorTarget;
using pal::NetworkTarget;
using pal::PrintQueue;

using ZdBidi::testing::CodeOf;

// Flattens either kind of target into one string for the tables. A missing serial prints as
// "(any)" and an empty one as nothing, so the two stay distinct. A target that is not a network
// one is read as USB, and std::get would throw if it were neither.
std::string Describe(const ConnectorTarget& t) {
  if (const auto* n = std::get_if<NetworkTarget>(&t)) return "net " + n->host;
  const auto& u = std::get<UsbDeviceAddress>(t);
  return "usb " + u.vendor + "|" + u.model + "|" + (u.serial ? *u.serial : "(any)");
}

TEST(DeviceUriTest, TargetsOfDeviceUris) {
  struct Case {
    const char* uri;
    const char* target;
  };
  const Case cases[] = {
      {"usb://Maker/Model%20X?serial=ABC123", "usb Maker|Model X|ABC123"},
      {"usb://Quarnel/VRN-735?interface=1&serial=A%2F1", "usb Quarnel|VRN-735|A/1"},
      {"usb://Quarnel/VRN-735?serial=", "usb Quarnel|VRN-735|"},
      {"usb://Quarnel/VRN-735", "usb Quarnel|VRN-735|(any)"},
      {"usb://Quarnel/VRN-735?serialnumber=9", "usb Quarnel|VRN-735|(any)"},
      {"usb://Quarnel%20Co/VRN%2D746?serial=S%", "usb Quarnel Co|VRN-746|S%"},
      {"USB://Quarnel/VRN-735", "net Quarnel"},
      {"lpd://10.0.0.5/queue", "net 10.0.0.5"},
      {"socket://10.0.0.5:9100", "net 10.0.0.5"},
      {"ipp://operator@printer.local:631/printers/vrn7?waitjob=false", "net printer.local"},
      {"ipp://[fe80::1]:631/ipp/print", "net fe80::1"},
      {"socket://10.0.0.7", "net 10.0.0.7"},
  };
  for (const auto& c : cases) EXPECT_EQ(Describe(pal::TargetOfDeviceUri(c.uri)), c.target) << c.uri;
  // None of these has a scheme, and "://host" shows that a host alone is not enough.
  for (const char* bad : {"", "not a uri", "://host"})
    EXPECT_EQ(CodeOf([&] { pal::TargetOfDeviceUri(bad); }), 1001) << bad;
}

TEST(DeviceUriTest, PercentDecoding) {
  struct Case {
    const char* in;
    const char* out;
  };
  // Decoding is a single pass: %2525 becomes %25 and is not decoded again to a bare percent sign.
  // An escape that is cut short or has non-hex digits is copied as it stands.
  for (const Case c : {Case{"a%20b", "a b"}, Case{"%41%7a", "Az"}, Case{"100%", "100%"}, Case{"%zz%4", "%zz%4"},
                       Case{"%2525", "%25"}, Case{"", ""}})
    EXPECT_EQ(PercentDecode(c.in), c.out) << c.in;
}

// A fixed queue list that keeps the given order, which the duplicate-name case relies on. Each
// call returns a copy, so one instance can serve many lookups.
class FakeQueues final : public pal::QueueDatabase {
 public:
  explicit FakeQueues(std::vector<PrintQueue> q) : q_(std::move(q)) {}
  std::vector<PrintQueue> Queues() const override { return q_; }

 private:
  std::vector<PrintQueue> q_;
};

TEST(ConnectorLookupTest, QueueChosenByExactDisplayName) {
  // The fields are display name, identifier and device URI. The last queue has no URI at all.
  const FakeQueues queues({
      {"Shop Floor", "shop_floor", "socket://10.1.1.1:9100"},
      {"Shop Floor", "shop_floor_2", "socket://10.1.1.2"},
      {"Bench", "bench", "usb://Quarnel/VRN-746?serial=B7"},
      {"No Device", "nodev", std::nullopt},
  });
  struct Case {
    const char* name;
    const char* target;  // nullptr: PrinterNotFound
  };
  // Matching is exact, so a change of case or a trailing space misses. A queue that exists but has
  // no device URI ends in the same 1001 as an unknown name.
  const Case cases[] = {
      {"Shop Floor", "net 10.1.1.1"},                           // duplicates: the first in the system's order
      {"shop floor", nullptr},        {"shop_floor", nullptr},  // the identifier is not what users name
      {"Shop Floor ", nullptr},       {"Bench", "usb Quarnel|VRN-746|B7"},
      {"No Device", nullptr},         {"", nullptr},
  };
  for (const auto& c : cases) {
    std::string got;
    // The code is not compared when a target is expected, but a throw would leave got empty and
    // fail the text comparison instead.
    const int32_t code = CodeOf([&] { got = Describe(pal::ResolveQueue(c.name, queues)); });
    if (c.target) {
      EXPECT_EQ(got, c.target) << c.name;
    } else {
      EXPECT_EQ(code, 1001) << c.name;
    }
  }
  EXPECT_EQ(pal::CreateConnector("Bench", queues)->Interface(), InterfaceKind::Usb);
  auto net = pal::CreateConnector("Shop Floor", queues);
  // Guards the static_cast below, which does no check of its own and would be undefined behaviour
  // on a USB connector.
  ASSERT_EQ(net->Interface(), InterfaceKind::Network);
  EXPECT_EQ(static_cast<mac::NetworkConnector&>(*net).Host(), "10.1.1.1");
  EXPECT_EQ(CodeOf([] { pal::ResolveQueue("x", FakeQueues({})); }), 1001);
  EXPECT_EQ(GetDriverModelCode("anything"), "VRN7xx");
}

// A minimal job with one command, 0x10, that expects a response. It pairs with the handler in
// StartSim, which answers that code, so one request yields one reply job.
Vrn7RequestJob Probe() {
  return Vrn7RequestJob{JobStart{0x0C, 0x43, 77}, {{Command{0x10, std::vector<uint8_t>(8, 0)}, true}}, JobEnd{0, 77}};
}

std::unique_ptr<vrn7sim::Simulator> StartSim() {
  vrn7sim::Config config;
  config.snmp = false;
  auto sim = vrn7sim::startOnLoopback(config);
  // Starting can fail and give null. The handler is then skipped and the null goes back to the
  // caller, so each test asserts on it before use.
  if (sim) {
    sim->setHandler(0x10, [](const vrn7sim::WireCommand&, vrn7sim::HandlerContext&) {
      return vrn7sim::replies(0x20, vrn7sim::resultPayload(0));
    });
  }
  return sim;
}

TEST(SystemPrinterTest, EveryOperationGetsAFreshConnectorWithTheCallersSettings) {
  auto sim = StartSim();
  ASSERT_TRUE(sim);
  const FakeQueues queues({{"Line 3", "line3", "socket://" + sim->address() + ":9100"}});
  NetworkSettings settings;
  settings.read_wait = std::chrono::milliseconds(1000);
  int made = 0;
  // The lambda holds references to made, queues and settings. They are declared before the printer
  // and therefore outlive it.
  SystemPrinter printer("Line 3", [&] {
    ++made;
    return pal::CreateConnector("Line 3", queues, settings);
  });
  // Two operations through one printer must call the factory twice. A cached connector would leave
  // made at 1.
  for (int i = 0; i < 2; ++i) {
    VrnJobClient client(printer.CreateConnector());
    ASSERT_EQ(client.Request(Probe()).size(), 1u);
  }
  EXPECT_EQ(made, 2);
  EXPECT_EQ(printer.PrinterName(), std::optional<std::string>("Line 3"));
  EXPECT_EQ(sim->requests().size(), 2u);
}

TEST(SystemPrinterTest, FactoriesDeferEveryCheckToTheFirstOperation) {
  // An empty address is accepted here and by CreateConnector. Only the request fails, with 1005.
  auto by_address = SystemPrinter::FromNetworkAddress("");
  EXPECT_FALSE(by_address->PrinterName().has_value());
  VrnJobClient client(by_address->CreateConnector());
  EXPECT_EQ(CodeOf([&] { client.Request(Probe()); }), 1005);
  // An empty factory is noticed only when it is called. It throws a standard exception, not the
  // library's Error, so CodeOf would let it escape and EXPECT_THROW is used.
  EXPECT_THROW(SystemPrinter(SystemPrinter::ConnectorFactory()).CreateConnector(), std::bad_function_call);
}

// Queues of a private print server through libcups.
TEST(CupsLookupTest, DisplayNamesAndDeviceUrisOfRealQueues) {
  if (!vrn7::testsupport::Cupsd::installed()) GTEST_SKIP() << "cupsd is not installed";
  std::string why;
  auto cupsd = vrn7::testsupport::Cupsd::start({}, &why);
  ASSERT_TRUE(cupsd) << why;
  auto sim = StartSim();
  ASSERT_TRUE(sim);
  const std::string ppd = cupsd->writePpd("VRN7", cupsd->recordingFilter());
  ASSERT_TRUE(cupsd->addQueue("vrn7_net", ppd, "socket://" + sim->address() + ":9100", &why)) << why;
  ASSERT_TRUE(cupsd->addQueue("vrn7_usb", ppd, "usb://Quarnel/VRN-735?serial=Q12", &why)) << why;
  // Only vrn7_net gets a description. The queue vrn7_usb is left without one to show that its
  // identifier then serves as the display name.
  const std::string describe = "lpadmin -h " + cupsd->server() + " -p vrn7_net -D 'Press Room' >/dev/null 2>&1";
  ASSERT_EQ(std::system(describe.c_str()), 0);

  const auto queues = pal::CupsQueueDatabase().Queues();
  std::map<std::string, PrintQueue> by_id;
  for (const auto& q : queues) by_id[q.identifier] = q;
  // These checks come first because operator[] on a map inserts an empty queue for a missing key,
  // which would blur the failure.
  ASSERT_EQ(by_id.count("vrn7_net"), 1u);
  ASSERT_EQ(by_id.count("vrn7_usb"), 1u);
  EXPECT_EQ(by_id["vrn7_net"].display_name, "Press Room");
  EXPECT_EQ(by_id["vrn7_usb"].display_name, "vrn7_usb");
  EXPECT_EQ(by_id["vrn7_usb"].device_uri, std::optional<std::string>("usb://Quarnel/VRN-735?serial=Q12"));

  // The whole road: display name, device URI, host, job port of the simulator.
  auto printer = ZdBidi::SystemPrinter::FromName("Press Room");
  VrnJobClient client(printer->CreateConnector());
  EXPECT_EQ(client.Request(Probe()).size(), 1u);
  EXPECT_EQ(Describe(pal::ResolveQueue("vrn7_usb", pal::CupsQueueDatabase())), "usb Quarnel|VRN-735|Q12");
  EXPECT_EQ(CodeOf([] { ZdBidi::SystemPrinter::FromName("press room")->CreateConnector(); }), 1001);
}

}  // namespace
}  // namespace ZdBidi::communications
