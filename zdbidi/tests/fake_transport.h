// In-process connectors and streams for the job client: scripted replies,
// refusals and transport exceptions without any socket.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "connector.h"
#include "error.h"

namespace ZdBidi::testing {

// Plays the printer's side of a connection from a script the test fills in. The connector and the
// streams it opens hold a reference to the same FakeScript, so it must outlive them; they take
// replies from it and write back what the client did. Chunks belong to the script and not to a
// stream, so a second stream carries on where the first one stopped.
struct FakeScript {
  bool connected = true;
  int32_t interface_kind = 0;
  size_t max_packet = 0;  // reported after OpenUsb
  bool busy = false;      // OpenUsb raises UsbPortBusyException
  bool send_ok = true;
  std::deque<std::vector<uint8_t>> chunks;  // one per receive
  bool timeout_when_empty = false;          // else: end of data
  // What the client did.
  std::vector<uint8_t> sent;
  std::vector<size_t> receive_sizes;
  int opened_usb = 0;
  int opened_network = 0;
  uint16_t network_port = 0;
};

class FakeStream final : public communications::Stream {
 public:
  explicit FakeStream(FakeScript& s) : s_(s) {}
  bool SendData(const uint8_t* data, size_t size) override {
    s_.sent.insert(s_.sent.end(), data, data + size);
    return s_.send_ok;
  }
  size_t RecieveData(std::vector<uint8_t>& buffer, bool& ok) override {
    // Logged before the outcome is known, so reads that time out or hit the end of data count too.
    s_.receive_sizes.push_back(buffer.size());
    if (s_.chunks.empty()) {
      if (s_.timeout_when_empty) throw communications::TimeoutException(communications::kNoDataToRead);
      ok = false;
      return 0;
    }
    auto& front = s_.chunks.front();
    // A chunk larger than the buffer is handed out in pieces: 10 bytes read through a 4-byte
    // buffer arrive as 4, 4 and 2, and only then is the chunk dropped. An empty chunk gives a
    // successful read of zero bytes.
    const size_t n = std::min(front.size(), buffer.size());
    std::copy(front.begin(), front.begin() + static_cast<std::ptrdiff_t>(n), buffer.begin());
    front.erase(front.begin(), front.begin() + static_cast<std::ptrdiff_t>(n));
    if (front.empty()) s_.chunks.pop_front();
    ok = true;
    return n;
  }

 private:
  FakeScript& s_;
};

class FakeConnector : public communications::Connector {
 public:
  explicit FakeConnector(FakeScript& s) : s_(s) {}
  std::string GetIEEE1284DeviceID() override { return "MDL:FAKE;"; }
  std::unique_ptr<communications::Stream> OpenUsb() override {
    ++s_.opened_usb;
    if (s_.busy) throw communications::UsbPortBusyException();
    opened_ = true;
    return std::make_unique<FakeStream>(s_);
  }
  std::unique_ptr<communications::Stream> OpenNetwork(uint16_t port) override {
    ++s_.opened_network;
    s_.network_port = port;
    return std::make_unique<FakeStream>(s_);
  }
  bool IsConnected() override { return s_.connected; }
  communications::InterfaceKind Interface() const override {
    return static_cast<communications::InterfaceKind>(s_.interface_kind);
  }
  // Stays 0 until OpenUsb succeeds; a busy port throws before opened_ is set, and OpenNetwork
  // leaves it alone.
  size_t MaxPacketSize() override { return opened_ ? s_.max_packet : 0; }

 private:
  FakeScript& s_;
  bool opened_ = false;
};

}  // namespace ZdBidi::testing
