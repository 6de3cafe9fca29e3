// Scenario records are written with designated initializers and leave the other fields at their defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

#include "network_port.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

#include "error.h"
#include "job_client.h"
#include "network_connector.h"
#include "simulator.h"

namespace ZdBidi::communications::mac {
namespace {

using namespace std::chrono_literals;

// A bare listening socket on 127.0.0.1 and a free port.
struct Listener {
  int fd = -1;
  uint16_t port = 0;
  Listener() {
    fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    listen(fd, 4);
    socklen_t len = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    port = ntohs(a.sin_port);
  }
  ~Listener() { close(fd); }
  int Accept() const { return accept(fd, nullptr, nullptr); }
};

TEST(NetworkPortTest, ReadsWhatArrivesAndReportsTheEnd) {
  Listener l;
  NetworkSettings s;
  s.read_wait = 1000ms;
  NetworkPort port("127.0.0.1", l.port, s);
  EXPECT_TRUE(port.Write(nullptr, 0));
  const int peer = l.Accept();
  ASSERT_GE(peer, 0);
  send(peer, "abc", 3, 0);
  uint8_t buf[16];
  bool ok = false;
  EXPECT_EQ(port.Read(buf, sizeof buf, ok), 3u);
  EXPECT_TRUE(ok);
  send(peer, "defgh", 5, 0);
  EXPECT_EQ(port.Read(buf, 2, ok), 2u) << "never more than asked";
  close(peer);
  EXPECT_EQ(port.Read(buf, sizeof buf, ok), 3u);
  EXPECT_EQ(port.Read(buf, sizeof buf, ok), 0u);
  EXPECT_FALSE(ok);
}

TEST(NetworkPortTest, SilenceLongerThanTheReadWaitIsATimeOut) {
  Listener l;
  NetworkSettings s;
  s.read_wait = 200ms;
  NetworkPort port("127.0.0.1", l.port, s);
  ASSERT_TRUE(port.Write(reinterpret_cast<const uint8_t*>("x"), 1));
  const int peer = l.Accept();
  uint8_t buf[4];
  bool ok = true;
  const auto t0 = std::chrono::steady_clock::now();
  try {
    port.Read(buf, sizeof buf, ok);
    ADD_FAILURE();
  } catch (const TimeoutException& e) {
    EXPECT_STREQ(e.what(), "Timeout: no data to read.");
  }
  EXPECT_GE(std::chrono::steady_clock::now() - t0, 190ms);
  close(peer);
}

TEST(NetworkPortTest, WriteToAResetConnectionFailsWithoutASignal) {
  Listener l;
  NetworkPort port("127.0.0.1", l.port);
  ASSERT_TRUE(port.Write(reinterpret_cast<const uint8_t*>("x"), 1));
  const int peer = l.Accept();
  linger hard{1, 0};
  setsockopt(peer, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
  close(peer);  // RST
  uint8_t buf[4];
  bool ok = true;
  EXPECT_EQ(port.Read(buf, sizeof buf, ok), 0u);
  EXPECT_FALSE(ok);
  const std::vector<uint8_t> big(1 << 16, 1);
  EXPECT_FALSE(port.Write(big.data(), big.size()));  // EPIPE, and the process lives on
}

TEST(NetworkPortTest, NoListenerOrNoHostIsNotReadyToWrite) {
  Listener l;
  const uint16_t closed = l.port;
  close(l.fd);
  l.fd = -1;
  for (const char* host : {"127.0.0.1", "", "host.invalid"}) {
    NetworkPort port(host, closed);
    try {
      port.Write(reinterpret_cast<const uint8_t*>("x"), 1);
      ADD_FAILURE() << host;
    } catch (const TimeoutException& e) {
      EXPECT_STREQ(e.what(), "Timeout: not ready to write.") << host;
    }
  }
}

TEST(NetworkPortTest, ATricklingPrinterCannotHoldTheCallPastTheExchangeLimit) {
  vrn7sim::Config config;
  config.snmp = false;
  auto sim = vrn7sim::startOnLoopback(config);
  ASSERT_TRUE(sim);
  sim->setHandler(0x10, [](const vrn7sim::WireCommand&, vrn7sim::HandlerContext&) {
    return vrn7sim::replies(0x20, std::vector<uint8_t>(4096, 1));
  });
  sim->setFaults({.segment_bytes = 16, .segment_gap_ms = 20});
  NetworkSettings s;
  s.read_wait = 1000ms;
  s.exchange_limit = 400ms;
  VrnJobClient client(std::make_unique<NetworkConnector>(sim->address(), s));
  const auto t0 = std::chrono::steady_clock::now();
  try {
    client.Request(Vrn7RequestJob{{0x0C, 0x43, 1}, {{Command{0x10, std::vector<uint8_t>(8, 0)}, true}}, {0, 1}});
    ADD_FAILURE();
  } catch (const Error& e) {
    EXPECT_EQ(e.Code(), 1005);
  }
  EXPECT_LT(std::chrono::steady_clock::now() - t0, 1500ms);
}

}  // namespace
}  // namespace ZdBidi::communications::mac
