// Is a host online: one ICMP echo (IPv4 or IPv6) answered within a deadline. A datagram ICMP
// socket is tried first (no privilege where net.ipv4.ping_group_range admits the caller's
// group), then a raw socket (root or CAP_NET_RAW); with neither the host cannot be tested.
#pragma once

#include <sys/socket.h>

#include <chrono>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace vrn7::ping {

enum class Reachability { Online, Offline, CannotTest };

enum class HostForm {
  NumericOnly,  // a numeric IPv4 or IPv6 address; any other text is offline without a look-up
  AnyName,      // host names are resolved as well
};

struct EchoOptions {
  std::chrono::milliseconds deadline{1000};
  HostForm form = HostForm::AnyName;
};

// Sends one echo request to the first address of `host` and waits for its reply until the
// deadline. Text that is no address (or no resolvable name) is Offline.
Reachability checkHost(const std::string& host, const EchoOptions& options = {});

// What a received packet must match to be the reply to our request.
struct ReplyExpectation {
  int family = AF_INET;         // AF_INET or AF_INET6
  bool ipHeader = false;        // IPv4 raw sockets deliver the IP header before the ICMP message
  bool checkIdentifier = true;  // datagram sockets rewrite the identifier: nothing to compare
  std::uint16_t identifier = 0;
  std::uint16_t sequence = 0;
  sockaddr_storage asked{};  // the address the request went to
};

// True when `packet`, received from `from`, is the echo reply to the request described: an
// echo reply (not our own request seen on loopback, not an error report), from the address
// asked (the IP header's source where there is one, else the sender), with our identifier and
// sequence. Pure: the socket code and the tests share it.
bool isEchoReply(std::span<const std::uint8_t> packet, const sockaddr_storage& from, const ReplyExpectation& expect);

// The 8-byte ICMP echo header with `dataBytes` zero bytes after it; the Internet checksum is
// filled for IPv4 (the kernel computes it for ICMPv6).
std::vector<std::uint8_t> echoRequest(int family, std::uint16_t identifier, std::uint16_t sequence,
                                      std::size_t dataBytes = 20);

// One's complement of the one's-complement sum of the 16-bit big-endian words.
std::uint16_t internetChecksum(std::span<const std::uint8_t> bytes);

}  // namespace vrn7::ping
