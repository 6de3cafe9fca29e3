// Any received packet, in each socket form, against the reply check.
#include <netinet/in.h>

#include <cstring>

#include "echo_check.h"

// The first byte picks the socket form, the rest is the packet.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  vrn7::ping::ReplyExpectation expect;
  const uint8_t form = data[0];
  expect.family = (form & 1) ? AF_INET6 : AF_INET;
  expect.ipHeader = (form & 2) != 0;
  expect.checkIdentifier = (form & 4) != 0;
  expect.asked.ss_family = static_cast<sa_family_t>((form & 8) ? AF_INET6 : AF_INET);
  // The sender equals the address asked, so without an IP header the address test passes and the
  // input reaches the ICMP checks.
  sockaddr_storage from = expect.asked;
  vrn7::ping::isEchoReply(std::span(data + 1, size - 1), from, expect);
  return 0;
}
