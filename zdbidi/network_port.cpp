// TCP channel over plain non-blocking sockets with poll() for the readiness checks.
#include "network_port.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "error.h"

namespace ZdBidi::communications::mac {

namespace {

vrn7::UniqueFd Connect(const std::string& host, uint16_t port) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICSERV;
  addrinfo* found = nullptr;
  if (host.empty() || getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0)
    return vrn7::UniqueFd();
  vrn7::UniqueFd fd(socket(found->ai_family, found->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, found->ai_protocol));
  if (fd && connect(fd.get(), found->ai_addr, found->ai_addrlen) != 0 && errno != EINPROGRESS) fd.reset();
  freeaddrinfo(found);
  return fd;
}

}  // namespace

NetworkPort::NetworkPort(std::string_view host, uint16_t port, const NetworkSettings& settings)
    : settings_(settings), deadline_(Clock::now() + settings.exchange_limit) {
  fd_ = Connect(std::string(host), port);
}

NetworkPort::~NetworkPort() = default;

bool NetworkPort::WaitFor(short events, std::chrono::milliseconds wait) {
  const auto until = std::min(Clock::now() + wait, deadline_);
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
    if (left < 0) return false;
    pollfd p{fd_.get(), events, 0};
    const int r = poll(&p, 1, static_cast<int>(left));
    if (r > 0) return true;  // ready, or an error that the next call reports
    if (r == 0) {
      if (Clock::now() >= until) return false;
    } else if (errno != EINTR) {
      return false;
    }
  }
}

void NetworkPort::WaitConnected() {
  if (connected_) return;
  // A host that cannot be resolved or reached never becomes writable.
  if (!fd_ || !WaitFor(POLLOUT, settings_.connect_wait)) throw TimeoutException(kNotReadyToWrite);
  int error = 0;
  socklen_t len = sizeof error;
  if (getsockopt(fd_.get(), SOL_SOCKET, SO_ERROR, &error, &len) != 0 || error != 0)
    throw TimeoutException(kNotReadyToWrite);
  connected_ = true;
}

bool NetworkPort::Write(const uint8_t* data, size_t size) {
  WaitConnected();
  size_t done = 0;
  while (done < size) {
    // MSG_NOSIGNAL: a printer that went away must not end the process.
    const ssize_t n = send(fd_.get(), data + done, size - done, MSG_NOSIGNAL);
    if (n > 0) {
      done += static_cast<size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (!WaitFor(POLLOUT, settings_.write_wait)) throw TimeoutException(kNotReadyToWrite);
    } else {
      return false;
    }
  }
  return true;
}

size_t NetworkPort::Read(uint8_t* data, size_t size, bool& ok) {
  ok = false;
  if (!fd_) return 0;
  for (;;) {
    if (!WaitFor(POLLIN, settings_.read_wait)) throw TimeoutException(kNoDataToRead);
    const ssize_t n = recv(fd_.get(), data, size, 0);
    if (n > 0) {
      ok = true;
      return static_cast<size_t>(n);
    }
    if (n == 0) return 0;
    if (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK) return 0;
  }
}

}  // namespace ZdBidi::communications::mac
