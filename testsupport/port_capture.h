// A printer on the job port for tests of the print system's raw road: a listening socket on a
// loopback address of its own, taking one connection at a time.
#ifndef VRN7_TESTSUPPORT_PORT_CAPTURE_H
#define VRN7_TESTSUPPORT_PORT_CAPTURE_H

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <random>
#include <string>
#include <vector>

#include "unique_fd.h"

namespace vrn7::testsupport {

// A printer on the job port, as the print system's socket backend reaches it: takes one
// connection at a time and keeps what arrives until the backend closes it.
class PortCapture {
 public:
  PortCapture() {
    fd_.reset(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    const unsigned pid = static_cast<unsigned>(::getpid());
    address_ = "127." + std::to_string(1 + pid % 254) + "." + std::to_string(1 + (pid / 254) % 254) + "." +
               std::to_string(1 + std::random_device{}() % 254);
    ::inet_pton(AF_INET, address_.c_str(), &sa.sin_addr);
    socklen_t len = sizeof sa;
    if (!fd_ || ::bind(fd_.get(), reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 || ::listen(fd_.get(), 4) != 0 ||
        ::getsockname(fd_.get(), reinterpret_cast<sockaddr*>(&sa), &len) != 0)
      return;
    port_ = ntohs(sa.sin_port);
  }
  bool ok() const { return port_ > 0; }
  // No status queries: the capture speaks only the job port.
  std::string uri() const { return "socket://" + address_ + ":" + std::to_string(port_) + "/?snmp=false"; }

  // The bytes of the next connection; empty when none came in time.
  std::vector<unsigned char> next(int timeoutMs = 60000) {
    std::vector<unsigned char> out;
    pollfd p{fd_.get(), POLLIN, 0};
    if (::poll(&p, 1, timeoutMs) != 1) return out;
    const UniqueFd c(::accept(fd_.get(), nullptr, nullptr));
    if (!c) return out;
    unsigned char buf[65536];
    for (ssize_t n; (n = ::read(c.get(), buf, sizeof buf)) > 0;) out.insert(out.end(), buf, buf + n);
    return out;
  }

 private:
  UniqueFd fd_;
  int port_ = 0;
  std::string address_;
};

}  // namespace vrn7::testsupport

#endif
