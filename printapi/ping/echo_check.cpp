// ICMP echo over a datagram or a raw socket, one request and its reply.
#include "echo_check.h"

#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <random>

#include "byte_order.h"
#include "unique_fd.h"

namespace vrn7::ping {
namespace {

constexpr std::uint8_t kEchoRequestV4 = 8;
constexpr std::uint8_t kEchoReplyV4 = 0;
constexpr std::uint8_t kEchoRequestV6 = 128;
constexpr std::uint8_t kEchoReplyV6 = 129;
constexpr std::uint8_t kProtocolIcmp = 1;
// Type, code and checksum come first, then the identifier at byte 4 and the sequence at byte 6;
// echoRequest writes and isEchoReply reads these same offsets.
constexpr std::size_t kIcmpHeaderBytes = 8;
constexpr std::size_t kMinIpv4HeaderBytes = 20;
constexpr std::size_t kIpv4SourceOffset = 12;
constexpr std::size_t kIpv4ProtocolOffset = 9;
// One Ethernet frame: a reply larger than this is not ours.
constexpr std::size_t kReceiveBytes = 1518;

// Owns the getaddrinfo list, so each return of checkHost frees it. The address used for sending
// points into this list and is valid only while this object lives.
struct AddrInfo {
  addrinfo* list = nullptr;
  ~AddrInfo() {
    if (list != nullptr) ::freeaddrinfo(list);
  }
};

// Compares the address bytes alone, because ports and IPv6 scope ids may differ between the
// address asked and the sender. A family other than IPv4 and IPv6 never compares equal, not even
// to itself.
bool sameAddress(const sockaddr_storage& a, const sockaddr_storage& b) {
  if (a.ss_family != b.ss_family) return false;
  if (a.ss_family == AF_INET) {
    return std::memcmp(&reinterpret_cast<const sockaddr_in&>(a).sin_addr,
                       &reinterpret_cast<const sockaddr_in&>(b).sin_addr, sizeof(in_addr)) == 0;
  }
  if (a.ss_family == AF_INET6) {
    return std::memcmp(&reinterpret_cast<const sockaddr_in6&>(a).sin6_addr,
                       &reinterpret_cast<const sockaddr_in6&>(b).sin6_addr, sizeof(in6_addr)) == 0;
  }
  return false;
}

// Each thread seeds its own generator once, so concurrent checks share no state and need no lock.
std::uint16_t randomWord() {
  static thread_local std::mt19937 gen{std::random_device{}()};
  return static_cast<std::uint16_t>(gen());
}

}  // namespace

// Carries gather in the upper half of the 32-bit sum and are folded back at the end, in a loop
// because a fold can carry again. For 12 34 56 the sum is 0x1234 + 0x5600 = 0x6834 and the result
// 0x97CB.
std::uint16_t internetChecksum(std::span<const std::uint8_t> bytes) {
  std::uint32_t sum = 0;
  for (std::size_t i = 0; i < bytes.size(); i += 2) {
    const std::uint32_t hi = bytes[i];
    // An odd last byte is the high half of a word whose low half counts as zero.
    const std::uint32_t lo = i + 1 < bytes.size() ? bytes[i + 1] : 0;
    sum += (hi << 8) | lo;
  }
  while (sum >> 16) sum = (sum & 0xFFFF) + (sum >> 16);
  return static_cast<std::uint16_t>(~sum);
}

std::vector<std::uint8_t> echoRequest(int family, std::uint16_t identifier, std::uint16_t sequence,
                                      std::size_t dataBytes) {
  std::vector<std::uint8_t> out(kIcmpHeaderBytes + dataBytes, 0);
  out[0] = family == AF_INET6 ? kEchoRequestV6 : kEchoRequestV4;
  putBe16(out, 4, identifier);
  putBe16(out, 6, sequence);
  // Must come last: the sum covers the identifier and sequence, and the checksum field itself has
  // to be zero while it is summed.
  if (family != AF_INET6) putBe16(out, 2, internetChecksum(out));
  return out;
}

bool isEchoReply(std::span<const std::uint8_t> packet, const sockaddr_storage& from, const ReplyExpectation& expect) {
  std::size_t at = 0;
  if (expect.ipHeader) {
    if (packet.size() < kMinIpv4HeaderBytes || (packet[0] >> 4) != 4) return false;
    // The low four bits count 32-bit words, so 0x45 means 5 * 4 = 20 bytes and 0x48 means 32, with
    // the ICMP message starting right after.
    const std::size_t headerBytes = std::size_t{packet[0] & 0x0Fu} * 4;
    // Besides refusing a bad length, this keeps the offset within the packet, so the unsigned
    // subtraction below cannot wrap.
    if (headerBytes < kMinIpv4HeaderBytes || packet.size() < headerBytes) return false;
    if (packet[kIpv4ProtocolOffset] != kProtocolIcmp) return false;
    if (expect.asked.ss_family != AF_INET ||
        std::memcmp(packet.data() + kIpv4SourceOffset, &reinterpret_cast<const sockaddr_in&>(expect.asked).sin_addr,
                    sizeof(in_addr)) != 0)
      return false;
    at = headerBytes;
  } else if (!sameAddress(from, expect.asked)) {
    return false;
  }
  if (packet.size() - at < kIcmpHeaderBytes) return false;
  const auto icmp = packet.subspan(at);
  const std::uint8_t reply = expect.family == AF_INET6 ? kEchoReplyV6 : kEchoReplyV4;
  if (icmp[0] != reply || icmp[1] != 0) return false;
  if (expect.checkIdentifier && getBe16(icmp, 4) != expect.identifier) return false;
  return getBe16(icmp, 6) == expect.sequence;
}

Reachability checkHost(const std::string& host, const EchoOptions& options) {
  // Taken before the name look-up, so time spent resolving shortens the wait for the reply.
  const auto until = std::chrono::steady_clock::now() + options.deadline;
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_DGRAM;
  if (options.form == HostForm::NumericOnly) hints.ai_flags = AI_NUMERICHOST;
  AddrInfo found;
  if (host.empty() || ::getaddrinfo(host.c_str(), nullptr, &hints, &found.list) != 0 || found.list == nullptr)
    return Reachability::Offline;
  const addrinfo& first = *found.list;
  const int family = first.ai_family;
  if (family != AF_INET && family != AF_INET6) return Reachability::Offline;
  const int protocol = family == AF_INET ? int{IPPROTO_ICMP} : int{IPPROTO_ICMPV6};

  ReplyExpectation expect;
  expect.family = family;
  std::memcpy(&expect.asked, first.ai_addr, first.ai_addrlen);
  int fd = ::socket(family, SOCK_DGRAM | SOCK_CLOEXEC, protocol);
  if (fd >= 0) {
    expect.checkIdentifier = false;
  } else {
    fd = ::socket(family, SOCK_RAW | SOCK_CLOEXEC, protocol);
    // Neither kind of socket could be opened, which says nothing about the host, hence not
    // Offline.
    if (fd < 0) return Reachability::CannotTest;
    expect.ipHeader = family == AF_INET;
  }
  const UniqueFd socket(fd);
  expect.identifier = randomWord();
  expect.sequence = randomWord();
  const auto request = echoRequest(family, expect.identifier, expect.sequence);
  if (::sendto(fd, request.data(), request.size(), 0, first.ai_addr, first.ai_addrlen) !=
      static_cast<ssize_t>(request.size()))
    return Reachability::Offline;

  std::array<std::uint8_t, kReceiveBytes> buffer{};
  // Packets that fail the reply check are dropped and the wait goes on. The time left is worked
  // out afresh on each pass, so unrelated traffic or signals cannot extend the deadline.
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    // The cast drops fractions, so less than one millisecond left counts as expired; a negative
    // value must not reach poll, where it would mean waiting without limit.
    if (left.count() <= 0) return Reachability::Offline;
    pollfd p{fd, POLLIN, 0};
    const int ready = ::poll(&p, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return Reachability::Offline;
    sockaddr_storage from{};
    socklen_t fromLength = sizeof(from);
    const ssize_t n = ::recvfrom(fd, buffer.data(), buffer.size(), 0, reinterpret_cast<sockaddr*>(&from), &fromLength);
    if (n < 0) {
      // An interrupted call or a packet that is gone after poll announced it is no verdict on the
      // host; go back to waiting.
      if (errno == EINTR || errno == EAGAIN) continue;
      return Reachability::Offline;
    }
    if (isEchoReply(std::span(buffer.data(), static_cast<std::size_t>(n)), from, expect)) return Reachability::Online;
  }
}

}  // namespace vrn7::ping
