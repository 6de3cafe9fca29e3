/*
 * Checks the echo code on three levels. Hand-built packets go straight to isEchoReply and
 * echoRequest, which needs no socket. checkHost then runs against real sockets: loopback, a child
 * process stripped of the raw-socket capability, and a private network namespace where an address
 * stays silent. The last two depend on the machine's group range and on root, and skip when the
 * condition cannot be set up.
 */
#include "echo_check.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <linux/capability.h>
#include <sched.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "unique_fd.h"

namespace vrn7::ping {
namespace {

using Clock = std::chrono::steady_clock;

// A colon selects IPv6. The rest of the structure stays zero, port included, and text that does
// not parse fails the running test.
sockaddr_storage address(const char* text) {
  sockaddr_storage s{};
  if (std::strchr(text, ':') != nullptr) {
    auto& a = reinterpret_cast<sockaddr_in6&>(s);
    a.sin6_family = AF_INET6;
    EXPECT_EQ(inet_pton(AF_INET6, text, &a.sin6_addr), 1) << text;
  } else {
    auto& a = reinterpret_cast<sockaddr_in&>(s);
    a.sin_family = AF_INET;
    EXPECT_EQ(inet_pton(AF_INET, text, &a.sin_addr), 1) << text;
  }
  return s;
}

// An IPv4 packet as a raw socket delivers it: header (with `options` extra words) and ICMP.
std::vector<uint8_t> ipv4Packet(const char* source, uint8_t protocol, std::vector<uint8_t> icmp, int options = 0) {
  std::vector<uint8_t> p(20 + 4 * options, 0);
  // Version 4 in the high half, header length in 32-bit words in the low half: three option words
  // give 0x48, a 32-byte header.
  p[0] = static_cast<uint8_t>(0x40 | (5 + options));
  p[9] = protocol;
  in_addr a{};
  inet_pton(AF_INET, source, &a);
  std::memcpy(p.data() + 12, &a, 4);
  p.insert(p.end(), icmp.begin(), icmp.end());
  return p;
}

// An 8-byte ICMP header and 20 data bytes, the size echoRequest makes by default. The checksum
// stays zero because isEchoReply does not look at it.
std::vector<uint8_t> icmp(uint8_t type, uint16_t id, uint16_t seq) {
  std::vector<uint8_t> m(28, 0);
  m[0] = type;
  m[4] = static_cast<uint8_t>(id >> 8);
  m[5] = static_cast<uint8_t>(id);
  m[6] = static_cast<uint8_t>(seq >> 8);
  m[7] = static_cast<uint8_t>(seq);
  return m;
}

// Each refused case departs from an accepted packet in one respect where possible, so a failure
// points at the check that let it through. The three expectations stand for a raw IPv4, a datagram
// IPv4 and a raw IPv6 socket.
TEST(EchoReplyTest, OnlyOurReplyFromTheAddressAskedCounts) {
  ReplyExpectation raw4;
  raw4.family = AF_INET;
  raw4.ipHeader = true;
  raw4.identifier = 0x1234;
  raw4.sequence = 7;
  raw4.asked = address("192.0.2.5");
  ReplyExpectation dgram4 = raw4;
  dgram4.ipHeader = false;
  dgram4.checkIdentifier = false;
  ReplyExpectation raw6 = raw4;
  raw6.family = AF_INET6;
  raw6.ipHeader = false;
  raw6.asked = address("2001:db8::5");

  struct Case {
    const char* what;
    // A reference, so the expectations above have to outlive the table.
    const ReplyExpectation& expect;
    std::vector<uint8_t> packet;
    const char* from;
    bool reply;
  };
  std::vector<uint8_t> truncatedHeader = ipv4Packet("192.0.2.5", 1, icmp(0, 0x1234, 7), 2);
  // The header claims 20 + 2 * 4 = 28 bytes but 26 remain: enough for the minimum header, so it is
  // the claimed length that must be refused.
  truncatedHeader.resize(26);
  std::vector<uint8_t> shortIcmp = ipv4Packet("192.0.2.5", 1, icmp(0, 0x1234, 7));
  // The whole 20-byte header and 7 bytes of ICMP, one short of its header.
  shortIcmp.resize(27);
  std::vector<uint8_t> badIhl = ipv4Packet("192.0.2.5", 1, icmp(0, 0x1234, 7));
  // Still version 4, but a length of 4 words is 16 bytes, less than the smallest header.
  badIhl[0] = 0x44;
  std::vector<uint8_t> v6Header = ipv4Packet("192.0.2.5", 1, icmp(0, 0x1234, 7));
  // Version 6 with a valid length of 5 words, so the version test alone has to refuse it.
  v6Header[0] = 0x65;
  const std::vector<Case> cases = {
      {"raw IPv4 reply", raw4, ipv4Packet("192.0.2.5", 1, icmp(0, 0x1234, 7)), "192.0.2.5", true},
      {"raw IPv4 reply behind header options", raw4, ipv4Packet("192.0.2.5", 1, icmp(0, 0x1234, 7), 3), "192.0.2.5",
       true},
      {"our own request seen on loopback", raw4, ipv4Packet("192.0.2.5", 1, icmp(8, 0x1234, 7)), "192.0.2.5", false},
      {"reply from another host", raw4, ipv4Packet("192.0.2.6", 1, icmp(0, 0x1234, 7)), "192.0.2.6", false},
      {"header names another host though the sender is right", raw4, ipv4Packet("192.0.2.6", 1, icmp(0, 0x1234, 7)),
       "192.0.2.5", false},
      {"destination unreachable", raw4, ipv4Packet("192.0.2.5", 1, icmp(3, 0x1234, 7)), "192.0.2.5", false},
      {"another process's echo", raw4, ipv4Packet("192.0.2.5", 1, icmp(0, 0x4321, 7)), "192.0.2.5", false},
      {"an older sequence", raw4, ipv4Packet("192.0.2.5", 1, icmp(0, 0x1234, 6)), "192.0.2.5", false},
      {"not ICMP", raw4, ipv4Packet("192.0.2.5", 17, icmp(0, 0x1234, 7)), "192.0.2.5", false},
      {"header longer than the packet", raw4, truncatedHeader, "192.0.2.5", false},
      {"ICMP message cut short", raw4, shortIcmp, "192.0.2.5", false},
      {"header length below 20 bytes", raw4, badIhl, "192.0.2.5", false},
      {"not an IPv4 header", raw4, v6Header, "192.0.2.5", false},
      {"empty packet", raw4, {}, "192.0.2.5", false},
      {"datagram reply with the identifier the kernel chose", dgram4, icmp(0, 0x9999, 7), "192.0.2.5", true},
      {"datagram reply from another host", dgram4, icmp(0, 0x9999, 7), "192.0.2.6", false},
      {"datagram error report", dgram4, icmp(11, 0x9999, 7), "192.0.2.5", false},
      {"IPv6 reply", raw6, icmp(129, 0x1234, 7), "2001:db8::5", true},
      {"IPv6 own request", raw6, icmp(128, 0x1234, 7), "2001:db8::5", false},
      {"IPv6 unreachable", raw6, icmp(1, 0x1234, 7), "2001:db8::5", false},
      {"IPv6 reply from another host", raw6, icmp(129, 0x1234, 7), "2001:db8::6", false},
      {"IPv6 another identifier", raw6, icmp(129, 0x1235, 7), "2001:db8::5", false},
      {"IPv4 reply type to an IPv6 request", raw6, icmp(0, 0x1234, 7), "2001:db8::5", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(isEchoReply(c.packet, address(c.from), c.expect), c.reply) << c.what;
  }
}

TEST(EchoRequestTest, ChecksumAndLayout) {
  const auto zero = echoRequest(AF_INET, 0, 0);
  ASSERT_EQ(zero.size(), 28u);
  EXPECT_EQ(zero[0], 8);
  EXPECT_EQ(zero[2], 0xF7);  // ~0x0800: only the type word is not zero
  EXPECT_EQ(zero[3], 0xFF);
  // 21 data bytes make an odd length of 29, which also exercises the padding of the last byte.
  const auto some = echoRequest(AF_INET, 0xBEEF, 0x0102, 21);
  EXPECT_EQ(some.size(), 29u);
  EXPECT_EQ(internetChecksum(some), 0) << "a message with its checksum sums to zero";
  const auto v6 = echoRequest(AF_INET6, 1, 2);
  EXPECT_EQ(v6[0], 128);
  EXPECT_EQ(v6[2] | v6[3], 0) << "the kernel fills the ICMPv6 checksum";
  const uint8_t odd[] = {0x12, 0x34, 0x56};
  EXPECT_EQ(internetChecksum(odd), static_cast<uint16_t>(~(0x1234 + 0x5600)));
}

TEST(CheckHostTest, LoopbackAnswersAndTextThatIsNoAddressDoesNot) {
  EXPECT_EQ(checkHost("127.0.0.1"), Reachability::Online);
  EXPECT_EQ(checkHost("::1"), Reachability::Online);
  EXPECT_EQ(checkHost("127.45.3.9"), Reachability::Online) << "the whole of 127/8 is this machine";
  // The same deadline as the default, so a text that got as far as waiting for a reply would break
  // the 200 ms limit below.
  const EchoOptions numeric{std::chrono::milliseconds(1000), HostForm::NumericOnly};
  const auto start = Clock::now();
  for (const char* text : {"", "Press Room", "vrn7_usb", "localhost", "127.0.0.1:48001", "[::1]"}) {
    EXPECT_EQ(checkHost(text, numeric), Reachability::Offline) << text;
  }
  EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(200)) << "no look-up, no wait";
}

// Without CAP_NET_RAW and outside ping_group_range no ICMP socket can be had.
TEST(CheckHostTest, WithoutAnyIcmpSocketTheHostCannotBeTested) {
  // Capabilities are dropped in a child so that the test process keeps its own for the tests that
  // follow. The child reports through its exit code: 0 as expected, 1 for a wrong answer, 10 and
  // 11 for failed capability calls, 12 when the condition cannot be created.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    // Version 3 of the interface passes the capability sets as two 32-bit halves, so the kernel
    // fills two elements.
    __user_cap_data_struct data[2]{};
    if (syscall(SYS_capget, &header, data) != 0) _exit(10);
    // CAP_NET_RAW is 13, which is bit 13 of element 0. Clearing the effective set is enough, as
    // that is the set the kernel consults when a raw socket is opened.
    data[CAP_NET_RAW / 32].effective &= ~(1u << (CAP_NET_RAW % 32));
    if (syscall(SYS_capset, &header, data) != 0) _exit(11);
    // The datagram socket needs the group in the range; this machine's range admits nobody.
    const int dgram = socket(AF_INET, SOCK_DGRAM, IPPROTO_ICMP);
    if (dgram >= 0) _exit(12);
    // _exit leaves without running the parent's exit handlers or flushing its copied output
    // buffers a second time.
    _exit(checkHost("127.0.0.1") == Reachability::CannotTest ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 12) GTEST_SKIP() << "ping_group_range admits this group";
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// A private network namespace: veth pair "vpa" (with addresses) and "vpb" (up, no address), so an
// echo to the far end goes out on the pair and nobody answers. Nothing leaves the namespace.
class PrivateNetwork {
 public:
  PrivateNetwork() : name_("vrn7ping" + std::to_string(getpid())) {
    // Process ids come round again, so a namespace of this name may be left from a run that was
    // killed; the result does not matter when there is none.
    run("ip netns del " + name_ + " 2>/dev/null");
    // The chain stops at the first command that fails and leaves ok_ false. The nodad flag makes
    // the IPv6 address usable at once instead of after duplicate address detection.
    ok_ = run("ip netns add " + name_) && ip("link set lo up") && ip("link add vpa type veth peer name vpb") &&
          ip("addr add 192.0.2.1/24 dev vpa") && ip("addr add 2001:db8::1/64 dev vpa nodad") && ip("link set vpa up") &&
          ip("link set vpb up");
  }
  ~PrivateNetwork() { run("ip netns del " + name_); }
  bool ok() const { return ok_; }

  // Runs f on a thread that lives in the namespace.
  template <typename F>
  auto inside(F f) {
    decltype(f()) result{};
    // setns moves only the calling thread, so a thread of its own keeps the rest of the test in
    // the original network. The join below makes the result visible and keeps the captured
    // references valid.
    std::thread t([&] {
      UniqueFd ns(open(("/run/netns/" + name_).c_str(), O_RDONLY | O_CLOEXEC));
      if (!ns || setns(ns.get(), CLONE_NEWNET) != 0) {
        // The value-initialized result is then returned, so the recorded failure is what marks the
        // test as failed.
        ADD_FAILURE() << "cannot enter " << name_;
        return;
      }
      ns.reset();
      result = f();
    });
    t.join();
    return result;
  }

 private:
  static bool run(const std::string& cmd) { return std::system((cmd + " >/dev/null 2>&1").c_str()) == 0; }
  bool ip(const std::string& args) const { return run("ip -n " + name_ + " " + args); }
  std::string name_;
  bool ok_ = false;
};

TEST(CheckHostTest, AnAddressWhereNothingAnswersIsOfflineAfterTheDeadline) {
  if (getuid() != 0) GTEST_SKIP() << "network namespaces need root";
  PrivateNetwork net;
  ASSERT_TRUE(net.ok()) << "ip netns / veth not available";
  struct Case {
    const char* host;
    Reachability expected;
    bool waits;
  };
  const Case cases[] = {
      {"192.0.2.1", Reachability::Online, false},
      {"192.0.2.2", Reachability::Offline, true},
      {"2001:db8::1", Reachability::Online, false},
      {"2001:db8::2", Reachability::Offline, true},
  };
  for (const Case& c : cases) {
    // The clock runs inside the thread, so starting it and entering the namespace are not counted.
    const auto [result, took] = net.inside([&] {
      const auto start = Clock::now();
      const Reachability r = checkHost(c.host);
      return std::pair{r, Clock::now() - start};
    });
    EXPECT_EQ(result, c.expected) << c.host;
    if (c.waits) {
      // The default deadline is 1000 ms. The lower bound shows that the silent address was waited
      // for, the upper one that the wait ended with the deadline.
      EXPECT_GE(took, std::chrono::milliseconds(950)) << c.host;
      EXPECT_LE(took, std::chrono::milliseconds(1250)) << c.host;
    } else {
      // Far below the deadline, so an answer has to end the wait early.
      EXPECT_LT(took, std::chrono::milliseconds(500)) << c.host;
    }
  }
}

}  // namespace
}  // namespace vrn7::ping
