// Scenario records are written with designated initializers and leave the other fields at their defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

#include "snmp.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "network_connector.h"
#include "simulator.h"

namespace ZdBidi::communications {
namespace {

using mac::snmp::Snmp;
using Syntax = Value::Syntax;

// The interop test writes this text between double quotes into snmpd.conf, so it must not contain
// a double quote itself.
constexpr const char* kDeviceId = "MFG:Quarnel;CMD:VRN7;MDL:VRN-746;CLS:PRINTER;";

// First in this program, so that it sees the SNMP library's one-time set-up.
TEST(SnmpFilesTest, NoStateOrConfigurationFolderIsTouched) {
  // The process id keeps parallel runs apart. The test does not create the folder, so if it exists
  // at the end, the library made it.
  const auto dir = std::filesystem::temp_directory_path() / ("vrn7-snmp-state-" + std::to_string(getpid()));
  // Both variables must be set before the first Get, because the library reads them during its
  // set-up.
  setenv("SNMP_PERSISTENT_DIR", dir.c_str(), 1);
  setenv("SNMPCONFPATH", dir.c_str(), 1);
  vrn7sim::Config config;
  auto sim = vrn7sim::startOnLoopback(config);
  ASSERT_TRUE(sim);
  // A real query has to succeed here, or the missing folder would only show that the library had
  // not run.
  const GetResult r = Snmp().Get(sim->address(), "vorbet", mac::kDeviceIdOid, 1000, sim->port("snmp"), 0);
  EXPECT_TRUE(std::holds_alternative<GetResponse>(r));
  EXPECT_FALSE(std::filesystem::exists(dir)) << "the SNMP library made its state folder";
  unsetenv("SNMP_PERSISTENT_DIR");
  unsetenv("SNMPCONFPATH");
}

// Each test gets its own simulator on its own fixture object, so faults, the request log and a
// changed community do not leak from one test to the next.
class SnmpSimTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vrn7sim::Config config;
    // Several values expose a wrong width or sign: 2^32 + 2 would shrink to 2 in 32 bits, and
    // 4000000000 and 0x80000000 would turn negative as signed 32-bit numbers.
    config.state = {{"device_id", kDeviceId},
                    {"snmp_objects",
                     {{"1.3.6.1.9.1", {{"type", "counter64"}, {"value", (uint64_t{1} << 32) + 2}}},
                      {"1.3.6.1.9.2", {{"type", "integer"}, {"value", -5}}},
                      {"1.3.6.1.9.3", {{"type", "gauge32"}, {"value", 4000000000u}}},
                      {"1.3.6.1.9.4", {{"type", "timeticks"}, {"value", 99}}},
                      {"1.3.6.1.9.5", {{"type", "ipaddress"}, {"value", {10, 0, 0, 5}}}},
                      {"1.3.6.1.9.6", {{"type", "oid"}, {"value", "1.3.6.1.4.1.2699"}}},
                      {"1.3.6.1.9.7", {{"type", "unsigned32"}, {"value", 7}}},
                      {"1.3.6.1.9.8", {{"type", "counter32"}, {"value", 0x80000000u}}}}}};
    std::string error;
    sim_ = vrn7sim::startOnLoopback(config, &error);
    // A fatal failure in SetUp makes gtest skip the test body, so the tests can use sim_ without
    // checking it.
    ASSERT_TRUE(sim_) << error;
  }
  GetResult Get(const char* oid, const char* community = "vorbet") {
    return Snmp().Get(sim_->address(), community, oid, 1000, sim_->port("snmp"), 0);
  }
  mac::NetworkConnector Connector() {
    NetworkSettings s;
    s.snmp_port = sim_->port("snmp");
    s.snmp_timeout = std::chrono::milliseconds(1000);
    // Without retries, a silent agent costs one time-out of a second and not several.
    s.snmp_retries = 0;
    return mac::NetworkConnector(sim_->address(), s);
  }
  std::unique_ptr<vrn7sim::Simulator> sim_;
};

// Dereferences only what a getter found.
template <typename T>
T Found(const T* p) {
  if (p == nullptr) {
    // ASSERT macros need a function returning void, so the miss is recorded and the caller goes on
    // with an empty T.
    ADD_FAILURE() << "wrong syntax";
    return T{};
  }
  // Returned by value because p often points into a temporary Value that dies at the end of the
  // caller's expression.
  return *p;
}

// Gives 0 for an answer, so one integer column can hold both outcomes. The failures in these tests
// are non-zero, including -1 for an answer without variables.
int32_t ErrorOf(const GetResult& r) {
  const auto* e = std::get_if<ErrorCode>(&r);
  return e ? static_cast<int32_t>(*e) : 0;
}

TEST_F(SnmpSimTest, AnswersAndFailures) {
  struct Case {
    const char* name;
    vrn7sim::Faults faults;
    const char* oid;
    const char* community;
    int32_t code;   // of Get
    Syntax syntax;  // when it succeeds
  };
  // An object the agent does not have is still an answer: code 0 with the syntax NoSuchObject. No
  // answer at all is 1005 whatever the cause, an error status is 1011, and an OID text that cannot
  // be parsed is 1000. Syntax is ignored in the failing rows.
  const Case cases[] = {
      {"device id", {}, mac::kDeviceIdOid, "vorbet", 0, Syntax::OctetString},
      {"no such object", {}, "1.3.6.1.2.1.1.1.0", "vorbet", 0, Syntax::NoSuchObject},
      {"integer instead of text", {.snmp_integer_value = true}, mac::kDeviceIdOid, "vorbet", 0, Syntax::Integer},
      {"wrong community gets no answer", {}, mac::kDeviceIdOid, "public", 1005, Syntax::Empty},
      {"silent agent", {.snmp_silent = true}, mac::kDeviceIdOid, "vorbet", 1005, Syntax::Empty},
      {"error status", {.snmp_error_status = 5}, mac::kDeviceIdOid, "vorbet", 1011, Syntax::Empty},
      {"answer without variables", {.snmp_no_varbinds = true}, mac::kDeviceIdOid, "vorbet", -1, Syntax::Empty},
      {"non-numeric oid", {}, "1.3.six.1", "vorbet", 1000, Syntax::Empty},
      {"empty oid", {}, "", "vorbet", 1000, Syntax::Empty},
      // Last: the agent answers one request at a time.
      {"answer later than the time-out", {.snmp_delay_ms = 2000}, mac::kDeviceIdOid, "vorbet", 1005, Syntax::Empty},
  };
  for (const auto& c : cases) {
    // Replaces the faults of the previous case as a whole; a leftover snmp_silent would turn the
    // 1011 row into 1005.
    sim_->setFaults(c.faults);
    const GetResult r = Get(c.oid, c.community);
    EXPECT_EQ(ErrorOf(r), c.code) << c.name;
    // The second condition keeps std::get from throwing when a query that should succeed has
    // failed; the EXPECT above has already reported it.
    if (c.code == 0 && c.code == ErrorOf(r)) {
      const auto& answer = std::get<GetResponse>(r);
      EXPECT_EQ(answer.value.GetSyntax(), c.syntax) << c.name;
      std::vector<uint32_t> expected;
      // The answer carries its OID as numbers, so the requested text is parsed to the same form
      // before the two are compared.
      ASSERT_TRUE(mac::snmp::ParseOid(c.oid, expected));
      EXPECT_EQ(answer.oid, expected) << c.name;
    }
  }
}

TEST_F(SnmpSimTest, ValuesOfEachType) {
  // Each call sends a request of its own. If it fails, std::get throws and the test ends there.
  const auto value = [&](const char* oid) { return std::get<GetResponse>(Get(oid)).value; };

  EXPECT_EQ(Found(value(mac::kDeviceIdOid).GetOctetString()), kDeviceId);
  EXPECT_EQ(Found(value("1.3.6.1.9.1").GetCounter64()), (uint64_t{1} << 32) + 2);
  EXPECT_EQ(Found(value("1.3.6.1.9.2").GetInteger()), -5);
  EXPECT_EQ(Found(value("1.3.6.1.9.3").GetGauge32()), 4000000000u);
  EXPECT_EQ(Found(value("1.3.6.1.9.4").GetTimeTicks()), 99u);
  EXPECT_EQ(Found(value("1.3.6.1.9.5").GetIpAddress()), (std::array<uint8_t, 4>{10, 0, 0, 5}));
  EXPECT_EQ(Found(value("1.3.6.1.9.6").GetOid()), (std::vector<uint32_t>{1, 3, 6, 1, 4, 1, 2699}));
  EXPECT_EQ(Found(value("1.3.6.1.9.7").GetUnsigned32()), 7u);
  EXPECT_EQ(Found(value("1.3.6.1.9.8").GetCounter32()), 0x80000000u);
  // Getters of another syntax give nothing.
  EXPECT_EQ(value("1.3.6.1.9.1").GetCounter32(), nullptr);
  EXPECT_EQ(value(mac::kDeviceIdOid).GetBits(), nullptr);
}

TEST_F(SnmpSimTest, DeviceIdQueryOfTheNetworkConnector) {
  EXPECT_EQ(Connector().GetIEEE1284DeviceID(), kDeviceId);
  const auto log = sim_->requests();
  // Must be fatal, since back() on an empty log is undefined.
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back().service, "snmp");
  EXPECT_EQ(log.back().community, "ok") << "whether it matched, never the community itself";
  EXPECT_EQ(log.back().oid, mac::kDeviceIdOid);

  sim_->setFaults({.snmp_integer_value = true});
  // A value of the wrong syntax gives an empty string, while the failures below throw.
  EXPECT_EQ(Connector().GetIEEE1284DeviceID(), "");
  struct Case {
    vrn7sim::Faults faults;
    int32_t code;
  };
  // The connector throws the same codes that Snmp::Get returns. Status 2 here and 5 in the table
  // above both give 1011.
  for (const Case& c : {Case{{.snmp_silent = true}, 1005}, Case{{.snmp_error_status = 2}, 1011},
                        Case{{.snmp_no_varbinds = true}, -1}}) {
    sim_->setFaults(c.faults);
    try {
      Connector().GetIEEE1284DeviceID();
      // Reached only when the query did not throw.
      ADD_FAILURE() << c.code;
    } catch (const Error& e) {
      EXPECT_EQ(e.Code(), c.code);
    }
  }
  sim_->clearRequests();
  // Clears the fault left by the last loop pass, which would make the final query throw.
  sim_->setFaults({});
  mac::NetworkConnector other = Connector();
  // Starting from the connector's own settings keeps the simulator's port and the time-out; only
  // the community changes.
  NetworkSettings s = other.Settings();
  s.read_community = "workshop";
  // The running simulator now expects another community, so the query succeeds only if
  // read_community is really sent.
  sim_->withState([](nlohmann::json& state) { state["community"] = "workshop"; });
  EXPECT_EQ(mac::NetworkConnector(sim_->address(), s).GetIEEE1284DeviceID(), kDeviceId);
}

TEST(SnmpValueTest, CopiesAreDeepAndGettersMatchTheirSyntax) {
  const std::vector<uint8_t> bits = {0xF0, 0x01};
  Value a = Value::OfBits(bits);
  Value b = a;
  // Overwriting a must leave b alone; a shared buffer would show up in the checks on b.
  a = Value::OfInteger32(3);
  ASSERT_NE(b.GetBits(), nullptr);
  EXPECT_EQ(*b.GetBits(), bits);
  EXPECT_EQ(*a.GetInteger32(), 3);
  // Integer32 and Integer are separate syntaxes, so a value made as one is not visible through the
  // getter of the other.
  EXPECT_EQ(a.GetInteger(), nullptr);
  EXPECT_EQ(Value().GetSyntax(), Syntax::Empty);
  EXPECT_EQ(Value::OfOpaque(bits).GetSyntax(), Syntax::Opaque);
  EXPECT_EQ(Value::OfNoSuchInstance().GetSyntax(), Syntax::NoSuchInstance);
  Value moved = std::move(b);
  EXPECT_EQ(*moved.GetBits(), bits);
}

TEST(SnmpValueTest, OidTexts) {
  struct Case {
    const char* text;
    bool ok;
    size_t length;
  };
  // 128 components, a first "1" and 127 times ".1", are the longest OID accepted.
  const std::string longest = [] {
    std::string s = "1";
    for (int i = 1; i < 128; ++i) s += ".1";
    return s;
  }();
  const std::string too_long = longest + ".1";
  // One leading dot is allowed, but an empty component, a trailing dot or a sign is not. A
  // component has to fit in 32 bits: 4294967295 passes and 4294967296 fails. The c_str() pointers
  // stay valid because both strings outlive the table.
  const Case cases[] = {
      {"1.3.6.1", true, 4},     {".1.3.6.1", true, 4},        {"1..3", false, 0},
      {"1.3.", false, 0},       {"1.3.-6", false, 0},         {"4294967295", true, 1},
      {"4294967296", false, 0}, {longest.c_str(), true, 128}, {too_long.c_str(), false, 0},
  };
  for (const auto& c : cases) {
    std::vector<uint32_t> out;
    EXPECT_EQ(mac::snmp::ParseOid(c.text, out), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(out.size(), c.length) << c.text;
    }
  }
}

// Debian's agent on a loopback port with the device-ID object overridden.
TEST(SnmpInteropTest, DeviceIdFromSnmpd) {
  const char* snmpd = "/usr/sbin/snmpd";
  if (access(snmpd, X_OK) != 0) GTEST_SKIP() << "snmpd is not installed";
  const std::string address = vrn7sim::randomLoopbackAddress();
  const auto dir = std::filesystem::temp_directory_path() / ("vrn7-snmpd-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const auto conf = dir / "snmpd.conf";
  {
    // The inner block closes the stream, so the whole configuration is on disk before snmpd
    // starts.
    std::ofstream out(conf);
    out << "rocommunity vorbet\n"
        << "override ." << mac::kDeviceIdOid << " octet_str \"" << kDeviceId << "\"\n";
  }
  const std::string listen = "udp:" + address + ":16161";
  const pid_t pid = fork();
  if (pid == 0) {
    // Sends the state files of snmpd to the test's folder, where remove_all deletes them with the
    // rest.
    setenv("SNMP_PERSISTENT_DIR", dir.c_str(), 1);
    setenv("MIBS", "", 1);
    // With -f snmpd stays in the foreground, so pid remains the process to stop. -C with -c makes
    // it read only this configuration.
    execl(snmpd, snmpd, "-f", "-C", "-c", conf.c_str(), "-Lf", (dir / "log").c_str(), "-I", "-smux", listen.c_str(),
          static_cast<char*>(nullptr));
    // Runs only when execl fails. _exit ends the child at once, without running the remaining
    // tests a second time in the copied process.
    _exit(127);
  }
  ASSERT_GT(pid, 0);
  std::string got;
  // snmpd needs a moment to open its port, so early queries may fail and leave got empty. The 50
  // tries of 100 ms bound the wait to about 5 seconds.
  for (int i = 0; i < 50 && got.empty(); ++i) {
    const GetResult r = Snmp().Get(address, "vorbet", mac::kDeviceIdOid, 100, 16161, 0);
    if (const auto* answer = std::get_if<GetResponse>(&r)) {
      if (const auto* text = answer->value.GetOctetString()) got = *text;
    }
  }
  // Asked while the agent still runs but checked after the clean-up, so a failed assertion leaves
  // no process or folder behind.
  const GetResult missing = Snmp().Get(address, "vorbet", "1.3.6.1.4.1.2699.1.2.1.2.1.1.3.2", 500, 16161, 0);
  kill(pid, SIGTERM);
  // Waits until snmpd has ended, so that it no longer writes into the folder being removed, and
  // leaves no zombie.
  waitpid(pid, nullptr, 0);
  std::filesystem::remove_all(dir);
  EXPECT_EQ(got, kDeviceId);
  ASSERT_TRUE(std::holds_alternative<GetResponse>(missing));
  const Syntax s = std::get<GetResponse>(missing).value.GetSyntax();
  // An agent may report a missing value either way, depending on whether it knows the object, so
  // both are accepted.
  EXPECT_TRUE(s == Syntax::NoSuchObject || s == Syntax::NoSuchInstance);
}

}  // namespace
}  // namespace ZdBidi::communications
