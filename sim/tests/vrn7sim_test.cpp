// The vrn7sim program from the command line, and handler groups of the simulator.
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

#include "job_client.h"
#include "network_connector.h"
#include "simulator.h"

namespace {

using namespace std::chrono_literals;

// A handler group of this test program, registered like the printer's own groups.
VRN7SIM_HANDLER_GROUP(test_echo) {
  table.AddDefaults([](nlohmann::json& s) { s["echo_count"] = 0; });
  table.Add(0x7E, [](const vrn7sim::WireCommand& req, vrn7sim::HandlerContext& ctx) {
    ctx.state["echo_count"] = ctx.state["echo_count"].get<int>() + 1;
    auto payload = vrn7sim::ResultPayload(0, 8);
    payload.insert(payload.end(), req.payload.begin(), req.payload.end());
    return vrn7sim::Replies(0x7F, payload);
  });
}

struct Program {
  pid_t pid = -1;
  FILE* out = nullptr;
  std::string first_line;
};

Program Launch(const std::vector<std::string>& args) {
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) return {};
  Program p;
  p.pid = fork();
  if (p.pid == 0) {
    dup2(pipe_fds[1], STDOUT_FILENO);
    close(pipe_fds[0]);
    std::vector<char*> argv{const_cast<char*>(VRN7SIM_PROGRAM)};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(VRN7SIM_PROGRAM, argv.data());
    _exit(127);
  }
  close(pipe_fds[1]);
  p.out = fdopen(pipe_fds[0], "r");
  char line[256] = {};
  if (p.out && fgets(line, sizeof line, p.out)) p.first_line = line;
  return p;
}

// Exit status, or -1 when the program is still running after `limit`.
int WaitExit(Program& p, std::chrono::milliseconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  int status = 0;
  while (std::chrono::steady_clock::now() < until) {
    if (waitpid(p.pid, &status, WNOHANG) == p.pid) {
      if (p.out) fclose(p.out);
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    std::this_thread::sleep_for(20ms);
  }
  kill(p.pid, SIGKILL);
  waitpid(p.pid, &status, 0);
  if (p.out) fclose(p.out);
  return -1;
}

TEST(Vrn7SimProgramTest, ServesTheStateFileAndStopsOnItsLimit) {
  const auto state = std::filesystem::temp_directory_path() / ("vrn7sim-state-" + std::to_string(getpid()) + ".json");
  {
    std::ofstream(state) << R"({"device_id": "MFG:Quarnel;MDL:VRN-746;", "community": "vorbet"})";
  }
  const auto log = std::filesystem::path(state).replace_extension(".jsonl");
  const std::string address = vrn7sim::RandomLoopbackAddress();
  const auto started = std::chrono::steady_clock::now();
  Program p = Launch({"--address", address, "--state", state.string(), "--log", log.string(), "--max-seconds", "3"});
  ASSERT_GT(p.pid, 0);
  EXPECT_EQ(p.first_line.rfind("vrn7sim: listening on " + address + " job 48000 ", 0), 0u) << p.first_line;
  EXPECT_NE(p.first_line.find( " snmp 161 for 3 s\n"), std::string::npos) << p.first_line;

  ZdBidi::communications::NetworkSettings s;
  s.snmp_timeout = 300ms;
  s.snmp_retries = 2;
  s.read_wait = 1000ms;
  EXPECT_EQ(ZdBidi::communications::mac::NetworkConnector(address, s).GetIEEE1284DeviceID(), "MFG:Quarnel;MDL:VRN-746;");
  // The program has only the printer's own handler groups; a request that wants no reply reaches it.
  ZdBidi::VrnJobClient client(std::make_unique<ZdBidi::communications::mac::NetworkConnector>(address, s));
  EXPECT_TRUE(client.Request(ZdBidi::Vrn7RequestJob{{0x0C, 0x43, 9}, {{ZdBidi::Command{0x7E, {1}}, false}}, {0, 9}}).empty());
  char last[256] = {};
  ASSERT_TRUE(fgets(last, sizeof last, p.out));
  EXPECT_STREQ(last, "vrn7sim: stopped after 2 requests\n");
  EXPECT_EQ(WaitExit(p, 6000ms), 0);
  EXPECT_GE(std::chrono::steady_clock::now() - started, 2900ms);
  std::ifstream lines(log);
  std::vector<nlohmann::json> entries;
  for (std::string line; std::getline(lines, line);) entries.push_back(nlohmann::json::parse(line));
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0]["service"], "snmp");
  EXPECT_EQ(entries[0]["oid"], vrn7sim::kDeviceIdOid);
  EXPECT_EQ(entries[1]["service"], "job");
  EXPECT_EQ(entries[1]["job_id"], 9);
  EXPECT_EQ(entries[1]["commands"], nlohmann::json::parse(R"([{"code": 126, "payload": "01"}])"));
  std::filesystem::remove(state);
  std::filesystem::remove(log);
}

TEST(Vrn7SimProgramTest, PortOverridesAndBadArguments) {
  const std::string address = vrn7sim::RandomLoopbackAddress();
  Program p = Launch({"--address", address, "--job-port", "0", "--snmp-port", "16161", "--max-seconds", "5"});
  ASSERT_GT(p.pid, 0);
  EXPECT_NE(p.first_line.find(" snmp 16161 "), std::string::npos) << p.first_line;
  EXPECT_EQ(p.first_line.find(" job 48000 "), std::string::npos) << p.first_line;
  kill(p.pid, SIGTERM);
  EXPECT_EQ(WaitExit(p, 3000ms), 0);

  struct Case {
    std::vector<std::string> args;
    int status;
  };
  const Case cases[] = {
      {{"--max-seconds", "0"}, 2},
      {{"--job-port", "70000"}, 2},
      {{"--state", "/nonexistent/state.json"}, 2},
      {{"--frobnicate"}, 2},
      {{"--address", "not-an-address", "--max-seconds", "1"}, 1},
  };
  for (const auto& c : cases) {
    Program bad = Launch(c.args);
    EXPECT_EQ(WaitExit(bad, 3000ms), c.status) << c.args[0];
  }
}

TEST(SimulatorTest, HandlerGroupsSeedStateAndInstanceHandlersWin) {
  vrn7sim::Config config;
  config.snmp = false;
  config.state = {{"serial", "X1"}};
  auto sim = vrn7sim::StartOnLoopback(config);
  ASSERT_TRUE(sim);
  EXPECT_EQ(sim->State()["echo_count"], 0);
  EXPECT_EQ(sim->State()["serial"], "X1");
  ZdBidi::communications::NetworkSettings s;
  s.read_wait = 1000ms;
  const auto ask = [&] {
    ZdBidi::VrnJobClient client(std::make_unique<ZdBidi::communications::mac::NetworkConnector>(sim->Address(), s));
    return client.Request(ZdBidi::Vrn7RequestJob{{0x0C, 0x43, 3}, {{ZdBidi::Command{0x7E, {9}}, true}}, {0, 3}});
  };
  EXPECT_EQ(ask()[0].commands[0].code, 0x7F);
  EXPECT_EQ(sim->State()["echo_count"], 1);
  sim->SetHandler(0x7E, [](const vrn7sim::WireCommand&, vrn7sim::HandlerContext&) {
    return vrn7sim::Replies(0x55, vrn7sim::ResultPayload(0));
  });
  EXPECT_EQ(ask()[0].commands[0].code, 0x55);
  EXPECT_EQ(sim->State()["echo_count"], 1);
}

TEST(SimulatorTest, FaultsReadFromTheState) {
  vrn7sim::Config config;
  config.snmp = false;
  config.state = {{"faults", {{"delay_ms", 5}, {"result_code", 7}, {"junk_before", {1, 2}}}}};
  auto sim = vrn7sim::StartOnLoopback(config);
  ASSERT_TRUE(sim);
  const vrn7sim::Faults f = sim->GetFaults();
  EXPECT_EQ(f.delay_ms, 5);
  EXPECT_EQ(f.result_code, std::optional<uint32_t>(7));
  EXPECT_EQ(f.junk_before, (std::vector<uint8_t>{1, 2}));
  EXPECT_EQ(nlohmann::json(f)["result_code"], 7);
}

// Bytes without "@@" end the connection at the stray-byte limit instead of holding it open.
TEST(SimulatorTest, JunkWithoutAFrameMarkerClosesTheConnection) {
  vrn7sim::Config config;
  config.snmp = false;
  auto sim = vrn7sim::StartOnLoopback(config);
  ASSERT_TRUE(sim);
  struct Case {
    const char* service;
    size_t junk;
    bool closed;
  };
  const Case cases[] = {
      {"job", vrn7sim::kSimMaxStrayBytes, false},
      {"job", vrn7sim::kSimMaxStrayBytes + 1, true},
      {"control", vrn7sim::kSimMaxStrayBytes, false},
      {"control", vrn7sim::kSimMaxStrayBytes + 1, true},
  };
  for (const Case& c : cases) {
    sim->ClearRequests();
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(sim->Port(c.service));
    inet_pton(AF_INET, sim->Address().c_str(), &to.sin_addr);
    ASSERT_EQ(connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to), 0) << c.service;
    // Single '@' bytes are no marker either.
    std::string junk(c.junk, 'x');
    for (size_t i = 1; i < junk.size(); i += 2) junk[i] = '@';
    size_t sent = 0;
    while (sent < junk.size()) {
      const ssize_t k = send(fd, junk.data() + sent, junk.size() - sent, MSG_NOSIGNAL);
      if (k <= 0) break;
      sent += static_cast<size_t>(k);
    }
    EXPECT_EQ(sent, junk.size()) << c.service;
    pollfd p{fd, POLLIN, 0};
    const int ready = poll(&p, 1, c.closed ? 10000 : 300);
    char b = 0;
    EXPECT_EQ(ready == 1 && recv(fd, &b, 1, 0) <= 0, c.closed) << c.service << " " << c.junk;
    close(fd);
    if (c.closed) {
      const auto log = sim->Requests();
      ASSERT_EQ(log.size(), 1u) << c.service;
      EXPECT_EQ(log[0].service, c.service);
      EXPECT_EQ(log[0].error, "no frame marker");
    }
  }
}

}  // namespace
