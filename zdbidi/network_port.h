// One TCP connection to a printer with readiness waits and time-outs.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "network_settings.h"
#include "unique_fd.h"

namespace ZdBidi::communications::mac {

class NetworkPort {
 public:
  // Starts connecting; the connection completes in the background.
  NetworkPort(std::string_view host, uint16_t port, const NetworkSettings& settings = {});
  ~NetworkPort();
  NetworkPort(const NetworkPort&) = delete;
  NetworkPort& operator=(const NetworkPort&) = delete;

  // False when a send fails; TimeoutException when the channel does not accept bytes in time.
  bool Write(const uint8_t* data, size_t size);
  // 0 with ok false at end of stream or on error; TimeoutException after the read wait.
  size_t Read(uint8_t* data, size_t size, bool& ok);

 private:
  using Clock = std::chrono::steady_clock;
  bool WaitFor(short events, std::chrono::milliseconds wait);
  void WaitConnected();

  vrn7::UniqueFd fd_;
  bool connected_ = false;
  NetworkSettings settings_;
  Clock::time_point deadline_;
};

}  // namespace ZdBidi::communications::mac
