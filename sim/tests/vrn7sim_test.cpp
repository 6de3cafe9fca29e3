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
#include <iterator>
#include <variant>
#include <thread>

#include "job_client.h"
#include "network_connector.h"
#include "network_control.h"
#include "snmp.h"
#include "sim_wire.h"
#include "simulator.h"

namespace {

using namespace std::chrono_literals;

// A handler group of this test program, registered like the printer's own groups.
VRN7SIM_HANDLER_GROUP(test_echo) {
  // The default puts a number in the state before a request arrives, so the get<int>() in the
  // handler below does not meet a missing value.
  table.addDefaults([](nlohmann::json& s) { s["echo_count"] = 0; });
  // The answer carries another code than the request, 0x7F for 0x7E, so a test can tell this
  // handler's reply from a replacement's. The payload is the success result followed by the
  // request's own bytes; a request with {9} gets a reply that ends in 9.
  table.add(0x7E, [](const vrn7sim::WireCommand& req, vrn7sim::HandlerContext& ctx) {
    ctx.state["echo_count"] = ctx.state["echo_count"].get<int>() + 1;
    auto payload = vrn7sim::resultPayload(0, 8);
    payload.insert(payload.end(), req.payload.begin(), req.payload.end());
    return vrn7sim::replies(0x7F, payload);
  });
}

// A child process and the read end of the pipe that carries its output. waitExit reaps the child
// and closes `out` without resetting either, so read the rest of the output before it and call it
// once per Program.
struct Program {
  pid_t pid = -1;
  FILE* out = nullptr;
  std::string first_line;
};

// Starts vrn7sim with `args` and blocks until it has printed a line or closed its output. The
// first line is kept with its newline, cut at 255 characters; it stays empty when the child ends
// without printing. A failed pipe or fork shows as a pid of -1, which callers check with
// ASSERT_GT.
Program launch(const std::vector<std::string>& args) {
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) return {};
  Program p;
  p.pid = fork();
  if (p.pid == 0) {
    // Standard output and standard error share one pipe, so first_line holds the "listening" line
    // of a good start as well as the refusal of a bad one.
    dup2(pipe_fds[1], STDOUT_FILENO);
    dup2(pipe_fds[1], STDERR_FILENO);
    close(pipe_fds[0]);
    // execv takes the program's own name as argv[0] and needs a null pointer at the end. The
    // pointers lead into `args`, which stays alive until the new program replaces this process
    // image.
    std::vector<char*> argv{const_cast<char*>(VRN7SIM_PROGRAM)};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(VRN7SIM_PROGRAM, argv.data());
    // Reached when execv fails. _exit skips the exit handlers and stdio buffers copied from the
    // test process, which exit would run and flush a second time; 127 is a status that no test
    // here expects.
    _exit(127);
  }
  // The parent has to drop its copy of the write end. While it is open, fgets would wait forever
  // on a child that exits without printing, because the pipe would never report its end.
  close(pipe_fds[1]);
  p.out = fdopen(pipe_fds[0], "r");
  char line[256] = {};
  if (p.out && fgets(line, sizeof line, p.out)) p.first_line = line;
  return p;
}

// Exit status, or -1 when the program is still running after `limit`.
int waitExit(Program& p, std::chrono::milliseconds limit) {
  // The steady clock keeps the limit right when the system time is changed during the wait.
  const auto until = std::chrono::steady_clock::now() + limit;
  int status = 0;
  while (std::chrono::steady_clock::now() < until) {
    // With WNOHANG the call returns 0 while the child still runs, so the loop looks again every 20
    // ms and can give up at the limit.
    if (waitpid(p.pid, &status, WNOHANG) == p.pid) {
      if (p.out) fclose(p.out);
      // Death by a signal becomes 128 plus its number, as in a shell: SIGTERM, 15, gives 143 and
      // cannot pass for a clean exit with 0.
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    std::this_thread::sleep_for(20ms);
  }
  // A child past its limit is killed and then waited for without WNOHANG, so neither a running
  // simulator nor a zombie is left behind for the tests that follow.
  kill(p.pid, SIGKILL);
  waitpid(p.pid, &status, 0);
  if (p.out) fclose(p.out);
  return -1;
}

// One run of the real program from start to end: the device ID from the state file must come back
// over SNMP, a job must be accepted, the run must last its 3 seconds, and the log must hold both
// requests in order.
TEST(Vrn7SimProgramTest, ServesTheStateFileAndStopsOnItsLimit) {
  // The process id in the name keeps test processes that run at the same time from sharing a file.
  // The log gets the same name with another extension.
  const auto state = std::filesystem::temp_directory_path() / ("vrn7sim-state-" + std::to_string(getpid()) + ".json");
  { std::ofstream(state) << R"({"device_id": "MFG:Quarnel;MDL:VRN-746;", "community": "vorbet"})"; }
  const auto log = std::filesystem::path(state).replace_extension(".jsonl");
  const std::string address = vrn7sim::randomLoopbackAddress();
  // Taken before the launch, so the time measured at the end covers the whole run, the program's
  // start included.
  const auto started = std::chrono::steady_clock::now();
  Program p = launch({"--address", address, "--state", state.string(), "--log", log.string(), "--max-seconds", "3"});
  ASSERT_GT(p.pid, 0);
  // rfind with position 0 can match at the very beginning and nowhere else, which makes it a
  // prefix test; the control port that follows in the line is left open.
  EXPECT_EQ(p.first_line.rfind("vrn7sim: listening on " + address + " job 48000 ", 0), 0u) << p.first_line;
  EXPECT_NE(p.first_line.find(" snmp 161 for 3 s\n"), std::string::npos) << p.first_line;

  ZdBidi::communications::NetworkSettings s;
  s.snmp_timeout = 300ms;
  s.snmp_retries = 2;
  s.read_wait = 1000ms;
  EXPECT_EQ(ZdBidi::communications::mac::NetworkConnector(address, s).GetIEEE1284DeviceID(),
            "MFG:Quarnel;MDL:VRN-746;");
  // The program has only the printer's own handler groups; a request that wants no reply reaches it.
  ZdBidi::VrnJobClient client(std::make_unique<ZdBidi::communications::mac::NetworkConnector>(address, s));
  // Code 0x7E has a handler in this test process but not in the launched program. The `false` asks
  // for no reply, so the result is empty, yet the request must still be counted and logged.
  EXPECT_TRUE(
      client.Request(ZdBidi::Vrn7RequestJob{{0x0C, 0x43, 9}, {{ZdBidi::Command{0x7E, {1}}, false}}, {0, 9}}).empty());
  char last[256] = {};
  // The first line was read by launch, so this fgets blocks until the time limit is reached and
  // the closing line is printed. The count of 2 is the one GET plus the one job.
  ASSERT_TRUE(fgets(last, sizeof last, p.out));
  EXPECT_STREQ(last, "vrn7sim: stopped after 2 requests\n");
  EXPECT_EQ(waitExit(p, 6000ms), 0);
  // The program sleeps 30 times for 100 ms, so it cannot end much before 3 s; the bound leaves 100
  // ms of slack.
  EXPECT_GE(std::chrono::steady_clock::now() - started, 2900ms);
  std::ifstream lines(log);
  std::vector<nlohmann::json> entries;
  for (std::string line; std::getline(lines, line);) entries.push_back(nlohmann::json::parse(line));
  // An ASSERT, because the lines below index both entries.
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0]["service"], "snmp");
  EXPECT_EQ(entries[0]["oid"], vrn7sim::kDeviceIdOid);
  EXPECT_EQ(entries[0]["community"], "ok");
  EXPECT_EQ(entries[1]["service"], "job");
  EXPECT_EQ(entries[1]["job_id"], 9);
  // The log writes the command code as a decimal number, 0x7E being 126, and the payload as hex
  // text.
  EXPECT_EQ(entries[1]["commands"], nlohmann::json::parse(R"([{"code": 126, "payload": "01"}])"));
  std::filesystem::remove(state);
  std::filesystem::remove(log);
}

TEST(Vrn7SimProgramTest, PortOverridesAndBadArguments) {
  const std::string address = vrn7sim::randomLoopbackAddress();
  // Port 0 asks for a free port, so the printed job port must differ from the default 48000, while
  // the SNMP port must be the one given. The limit of 5 s is longer than the 3 s wait below, so an
  // exit in time has to come from the signal.
  Program p = launch({"--address", address, "--job-port", "0", "--snmp-port", "16161", "--max-seconds", "5"});
  ASSERT_GT(p.pid, 0);
  EXPECT_NE(p.first_line.find(" snmp 16161 "), std::string::npos) << p.first_line;
  EXPECT_EQ(p.first_line.find(" job 48000 "), std::string::npos) << p.first_line;
  // The program installs its handlers before it prints the line that launch waited for, so the
  // signal cannot arrive too early and kill it. The expected status is therefore 0 and not 143.
  kill(p.pid, SIGTERM);
  EXPECT_EQ(waitExit(p, 3000ms), 0);

  const auto folder = std::filesystem::temp_directory_path();
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string first_line;  // its beginning; empty: not checked
  };
  // Status 2 is a refused command line, 1 a simulator that did not start, 0 the help. The long
  // numbers take two paths: 9223372036854775807 still fits a 64-bit long and fails the range,
  // while the twenty nines overflow strtol.
  const Case cases[] = {
      {{"--max-seconds", "0"}, 2, "vrn7sim: bad --max-seconds 0 (1 to 2592000)"},
      {{"--max-seconds", "-5"}, 2, "vrn7sim: bad --max-seconds -5 (1 to 2592000)"},
      {{"--max-seconds", "2592001"}, 2, "vrn7sim: bad --max-seconds 2592001 (1 to 2592000)"},
      {{"--max-seconds", "9223372036854775807"}, 2, "vrn7sim: bad --max-seconds 9223372036854775807 (1 to 2592000)"},
      {{"--max-seconds", "99999999999999999999"}, 2, "vrn7sim: bad --max-seconds 99999999999999999999 (1 to 2592000)"},
      {{"--job-port", "70000"}, 2, "vrn7sim: bad --job-port 70000 (0 to 65535)"},
      {{"--state", "/nonexistent/state.json"}, 2, "vrn7sim: cannot read /nonexistent/state.json: "},
      {{"--state", folder.string()}, 2, "vrn7sim: cannot read " + folder.string() + ": it is a folder"},
      {{"--log", "/nonexistent/log.jsonl", "--max-seconds", "1"},
       2,
       "vrn7sim: cannot write the log /nonexistent/log.jsonl: "},
      {{"--log", folder.string(), "--max-seconds", "1"},
       2,
       "vrn7sim: cannot write the log " + folder.string() + ": it is a folder"},
      {{"--frobnicate"}, 2, "vrn7sim: unknown argument --frobnicate"},
      {{"--address"}, 2, "vrn7sim: --address needs a value"},
      {{"--help"}, 0, "usage: vrn7sim "},
      {{"--address", "not-an-address", "--max-seconds", "1"}, 1, ""},
  };
  for (const auto& c : cases) {
    Program bad = launch(c.args);
    const std::string first_line = bad.first_line;
    // The option alone does not identify a case, since --max-seconds is tried with several values;
    // the last argument in the message tells them apart.
    EXPECT_EQ(waitExit(bad, 3000ms), c.status) << c.args[0] << " " << c.args.back();
    if (!c.first_line.empty()) {
      EXPECT_EQ(first_line.rfind(c.first_line, 0), 0u) << first_line;
    }
  }
}

// Values of another type than the printer's own state would end a handler; the program refuses them.
TEST(Vrn7SimProgramTest, StateFileWithWrongTypesIsRefused) {
  // The files here are valid JSON objects, so the command line accepts them and the simulator's
  // start refuses them. That is why the expected status is 1 and not 2.
  const auto state = std::filesystem::temp_directory_path() / ("vrn7sim-types-" + std::to_string(getpid()) + ".json");
  struct Case {
    const char* json;
    const char* message;
  };
  // Messages that end in a newline are compared as whole lines. The one for "faults" stops after
  // the colon, which leaves the wording of the reason free.
  const Case cases[] = {
      {R"({"community": 5})", "vrn7sim: state \"community\": string expected, number given\n"},
      {R"({"ink_cartridges": "x", "status": 3})", "vrn7sim: state \"ink_cartridges\": object expected, string given\n"},
      {R"({"ink_cartridges": {"black": []}})",
       "vrn7sim: state \"ink_cartridges.black\": object expected, array given\n"},
      {R"({"status": {"printer_status": "busy"}})",
       "vrn7sim: state \"status.printer_status\": number expected, string given\n"},
      {R"({"faults": {"delay_ms": "slow"}})", "vrn7sim: state \"faults\": "},
  };
  for (const Case& c : cases) {
    // The temporary stream is destroyed at the end of the statement, so the file is complete
    // before the program opens it. Opening it again truncates the previous case's text.
    std::ofstream(state) << c.json;
    Program p =
        launch({"--address", vrn7sim::randomLoopbackAddress(), "--state", state.string(), "--max-seconds", "5"});
    // A program that took the bad state would run for 5 s, outlast this wait and give -1.
    EXPECT_EQ(waitExit(p, 3000ms), 1) << c.json;
    EXPECT_EQ(p.first_line.rfind(c.message, 0), 0u) << p.first_line;
  }
  std::filesystem::remove(state);
}

TEST(SimulatorTest, HandlerGroupsSeedStateAndInstanceHandlersWin) {
  vrn7sim::Config config;
  config.snmp = false;
  // The configured state is merged over the defaults: "serial" is taken from here while echo_count
  // from the handler group remains.
  config.state = {{"serial", "X1"}};
  auto sim = vrn7sim::startOnLoopback(config);
  ASSERT_TRUE(sim);
  EXPECT_EQ(sim->state()["echo_count"], 0);
  EXPECT_EQ(sim->state()["serial"], "X1");
  ZdBidi::communications::NetworkSettings s;
  s.read_wait = 1000ms;
  // Each call opens a new connection, so the second one shows that a handler set on the running
  // simulator takes effect without a restart.
  const auto ask = [&] {
    ZdBidi::VrnJobClient client(std::make_unique<ZdBidi::communications::mac::NetworkConnector>(sim->address(), s));
    return client.Request(ZdBidi::Vrn7RequestJob{{0x0C, 0x43, 3}, {{ZdBidi::Command{0x7E, {9}}, true}}, {0, 3}});
  };
  EXPECT_EQ(ask()[0].commands[0].code, 0x7F);
  EXPECT_EQ(sim->state()["echo_count"], 1);
  // This handler belongs to the one simulator instance and takes precedence over the group's. It
  // leaves echo_count alone, so the count staying at 1 below proves that the group's handler did
  // not run as well.
  sim->setHandler(0x7E, [](const vrn7sim::WireCommand&, vrn7sim::HandlerContext&) {
    return vrn7sim::replies(0x55, vrn7sim::resultPayload(0));
  });
  EXPECT_EQ(ask()[0].commands[0].code, 0x55);
  EXPECT_EQ(sim->state()["echo_count"], 1);
}

TEST(SimulatorTest, FaultsReadFromTheState) {
  vrn7sim::Config config;
  config.snmp = false;
  // The faults are given as plain JSON under "faults" and must arrive as typed fields, with
  // result_code as an optional that is now set. The last check converts them back to JSON.
  config.state = {{"faults", {{"delay_ms", 5}, {"result_code", 7}, {"junk_before", {1, 2}}}}};
  auto sim = vrn7sim::startOnLoopback(config);
  ASSERT_TRUE(sim);
  const vrn7sim::Faults f = sim->getFaults();
  EXPECT_EQ(f.delay_ms, 5);
  EXPECT_EQ(f.result_code, std::optional<uint32_t>(7));
  EXPECT_EQ(f.junk_before, (std::vector<uint8_t>{1, 2}));
  EXPECT_EQ(nlohmann::json(f)["result_code"], 7);
}

// Bytes without "@@" end the connection at the stray-byte limit instead of holding it open, and
// so does a frame that announces more than its port takes; one at the limit is waited for.
TEST(SimulatorTest, JunkWithoutAFrameMarkerOrAnOverlongFrameClosesTheConnection) {
  vrn7sim::Config config;
  config.snmp = false;
  auto sim = vrn7sim::startOnLoopback(config);
  ASSERT_TRUE(sim);
  const auto junk = [](size_t n) {
    // Single '@' bytes are no marker either.
    std::string s(n, 'x');
    // Every second byte becomes '@', so two never stand together: junk(5) is "x@x@x".
    for (size_t i = 1; i < s.size(); i += 2) s[i] = '@';
    return s;
  };
  // A header without a body: "@@", two zero bytes and the length with its highest byte first, 8
  // bytes in all. For 1048577 the length bytes are 00 10 00 01. A refusal must therefore come from
  // the announced length alone.
  const auto announcing = [](uint32_t length) {
    std::string s = {'@', '@', 0, 0};
    for (int shift = 24; shift >= 0; shift -= 8) s += static_cast<char>(length >> shift);
    return s;
  };
  // A start record and a command announcing `length` bytes, as the bulk pipe carries them.
  const auto rawCommand = [](uint32_t length) {
    std::string s = {0x1B, 0x7C, 0x31, 0x30, 0x40};
    // Zeros fill the start record to 32 bytes. With "##", two more bytes and the four of the
    // length, 40 bytes are sent in all, and the announced data never follows.
    s.resize(32, '\0');
    s += "##";
    // The braces pick the list constructor and give the two bytes 00 and 6C. With parentheses it
    // would mean zero copies of a character, an empty string.
    s += std::string{0, 0x6C};
    for (int shift = 24; shift >= 0; shift -= 8) s += static_cast<char>(length >> shift);
    return s;
  };
  constexpr uint32_t kControlCap = 1u << 20;  // the control port's own limit
  struct Case {
    const char* service;
    std::string bytes;
    const char* error;  // null: the connection stays open
  };
  // The cases come in pairs, one that must stay open and one that must be closed. Most pairs are
  // the limit and the limit plus one. The last pair differs: 64 bytes below kSimMaxFrame leave
  // room for the 40 bytes that rawCommand sends, kSimMaxFrame itself leaves none.
  const Case cases[] = {
      {"job", junk(vrn7sim::kSimMaxStrayBytes), nullptr},
      {"job", junk(vrn7sim::kSimMaxStrayBytes + 1), "no frame marker"},
      {"control", junk(vrn7sim::kSimMaxStrayBytes), nullptr},
      {"control", junk(vrn7sim::kSimMaxStrayBytes + 1), "no frame marker"},
      {"job", announcing(vrn7sim::kSimMaxFrame), nullptr},
      {"job", announcing(vrn7sim::kSimMaxFrame + 1), "frame too long"},
      {"control", announcing(kControlCap), nullptr},
      {"control", announcing(kControlCap + 1), "frame too long"},
      {"usb", junk(vrn7sim::kSimMaxStrayBytes), nullptr},
      {"usb", junk(vrn7sim::kSimMaxStrayBytes + 1), "no start record"},
      {"usb", rawCommand(vrn7sim::kSimMaxFrame - 64), nullptr},
      {"usb", rawCommand(vrn7sim::kSimMaxFrame), "job too long"},
  };
  for (const Case& c : cases) {
    // Emptied for each case, so that the single entry expected below belongs to this connection.
    sim->clearRequests();
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(sim->port(c.service));
    inet_pton(AF_INET, sim->address().c_str(), &to.sin_addr);
    ASSERT_EQ(connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to), 0) << c.service;
    size_t sent = 0;
    while (sent < c.bytes.size()) {
      // send may take fewer bytes than offered, hence the loop. MSG_NOSIGNAL turns a connection
      // closed by the simulator into an error return instead of a SIGPIPE that would end the test
      // program.
      const ssize_t k = send(fd, c.bytes.data() + sent, c.bytes.size() - sent, MSG_NOSIGNAL);
      if (k <= 0) break;
      sent += static_cast<size_t>(k);
    }
    EXPECT_EQ(sent, c.bytes.size()) << c.service;
    const bool closed = c.error != nullptr;
    pollfd p{fd, POLLIN, 0};
    // For a close, 10 s is just an upper bound, as poll returns once it happens. For an open
    // connection the full 300 ms of silence are waited out.
    const int ready = poll(&p, 1, closed ? 10000 : 300);
    char b = 0;
    // Readable with nothing to read means closed: recv gives 0 for an orderly end and -1 for a
    // reset. A byte of real data would give 1 and count as still open.
    EXPECT_EQ(ready == 1 && recv(fd, &b, 1, 0) <= 0, closed) << c.service << " " << c.bytes.size();
    close(fd);
    if (closed) {
      const auto log = sim->requests();
      ASSERT_EQ(log.size(), 1u) << c.service;
      EXPECT_EQ(log[0].service, c.service);
      EXPECT_EQ(log[0].error, c.error);
    }
  }
}

// Start checks the state, but withState can change it afterwards. The second half breaks one value
// for each service, expects a failure with its reason in the log, and then repairs the state to
// show that the same simulator still works.
TEST(SimulatorTest, BadStateIsRefusedAtStartAndAnsweredAsAnErrorLater) {
  vrn7sim::Config config;
  config.state = {{"status", 3}};
  std::string error;
  EXPECT_EQ(vrn7sim::startOnLoopback(config, &error), nullptr);
  EXPECT_EQ(error, "state \"status\": object expected, number given");

  config.state = nlohmann::json::object();
  auto sim = vrn7sim::startOnLoopback(config);
  ASSERT_TRUE(sim);
  ZdBidi::communications::NetworkSettings s;
  s.read_wait = 1000ms;
  s.control_port = sim->port("control");
  // The helpers below build a new client per call, so a connection lost to one failure does not
  // affect the next request.
  const auto ink = [&] {
    ZdBidi::VrnJobClient client(std::make_unique<ZdBidi::communications::mac::NetworkConnector>(sim->address(), s));
    return client.Request(ZdBidi::Vrn7RequestJob{{0x0C, 0x43, 4}, {{ZdBidi::Command{0x8e, {}}, true}}, {0, 4}});
  };
  const auto status = [&] {
    ZdBidi::NetworkControlClient client(
        std::make_unique<ZdBidi::communications::mac::NetworkConnector>(sim->address(), s));
    return client.Request(ZdBidi::control::Request{7, {0, 0, 0, 0}});
  };
  const auto device_id = [&] {
    return ZdBidi::communications::mac::snmp::Snmp().Get(sim->address(), "vorbet", vrn7sim::kDeviceIdOid, 1000,
                                                         sim->port("snmp"), 0);
  };
  const auto last_error = [&] { return sim->requests().back().error; };
  // Sizes of good answers, kept to compare with after the repair. The status must be longer than 4
  // bytes, or the 4-byte failure answer could not be told from it.
  const size_t ink_replies = ink()[0].commands.size();
  const size_t status_bytes = status().payload.size();
  ASSERT_GT(status_bytes, 4u);
  ASSERT_TRUE(std::holds_alternative<ZdBidi::communications::GetResponse>(device_id()));
  // A copy of the whole good state, put back at the end in one assignment.
  const nlohmann::json good = sim->state();

  // Changed under a running simulator: every service answers with a failure, logs why, and goes on.
  sim->withState([](nlohmann::json& st) {
    // Each value has the wrong type for one service: a string for the cartridge object read by the
    // job, a string for the status number, and text in an SNMP object declared as an integer.
    st["ink_cartridges"]["black"] = "x";
    st["status"]["printer_status"] = "busy";
    st["snmp_objects"] = {{vrn7sim::kDeviceIdOid, {{"type", "integer"}, {"value", "seven"}}}};
  });
  EXPECT_ANY_THROW(ink());
  EXPECT_EQ(last_error().rfind("handler 0x8e: ", 0), 0u) << last_error();
  EXPECT_EQ(status().payload.size(), 4u) << "the short unknown-request answer, not a record";
  EXPECT_EQ(last_error().rfind("handler 0x87: ", 0), 0u) << last_error();
  EXPECT_TRUE(std::holds_alternative<ZdBidi::ErrorCode>(device_id()));
  EXPECT_EQ(last_error().rfind("state object " + std::string(vrn7sim::kDeviceIdOid) + ": ", 0), 0u) << last_error();
  // The broken SNMP object is still in place, yet the error now names the community, so the
  // community is read before the object is looked up.
  sim->withState([](nlohmann::json& st) { st["community"] = 5; });
  EXPECT_TRUE(std::holds_alternative<ZdBidi::ErrorCode>(device_id()));
  EXPECT_EQ(last_error().rfind("state \"community\": ", 0), 0u) << last_error();

  sim->withState([&](nlohmann::json& st) { st = good; });
  EXPECT_EQ(ink()[0].commands.size(), ink_replies);
  EXPECT_EQ(status().payload.size(), status_bytes);
  EXPECT_TRUE(std::holds_alternative<ZdBidi::communications::GetResponse>(device_id()));
  EXPECT_EQ(last_error(), "");
}

// The request log says whether the community matched; the community is a password.
TEST(SimulatorTest, LogHoldsNoCommunity) {
  const auto log =
      std::filesystem::temp_directory_path() / ("vrn7sim-community-" + std::to_string(getpid()) + ".jsonl");
  vrn7sim::Config config;
  config.log_path = log.string();
  config.state = {{"community", "s3cret-word"}};
  auto sim = vrn7sim::startOnLoopback(config);
  ASSERT_TRUE(sim);
  // Both words end in "-word", so the single search below finds either of them in the file. The
  // results of the calls are ignored, because this test is about the log.
  for (const char* community : {"s3cret-word", "guess-word"})
    ZdBidi::communications::mac::snmp::Snmp().Get(sim->address(), community, vrn7sim::kDeviceIdOid, 200,
                                                  sim->port("snmp"), 0);
  // The simulator is stopped before its request list and the log file are examined.
  sim->stop();
  const auto requests = sim->requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].community, "ok");
  EXPECT_EQ(requests[1].community, "wrong");
  std::ifstream in(log);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text.find("-word"), std::string::npos) << text;
  EXPECT_NE(text.find(R"("community":"ok")"), std::string::npos) << text;
  EXPECT_NE(text.find(R"("community":"wrong")"), std::string::npos) << text;
  std::filesystem::remove(log);
}

}  // namespace
