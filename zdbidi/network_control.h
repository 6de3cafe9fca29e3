// The control port of network printers: one request frame out, one response frame back, on a
// connection made for that exchange alone. Status, ink cartridges and the parts log.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "commands/log_commands.h"
#include "commands/shared_types.h"
#include "connector.h"
#include "control_protocol.h"
#include "printer.h"

namespace ZdBidi {

inline constexpr size_t kControlReadBuffer = 1u << 20;

class NetworkControlClient {
 public:
  explicit NetworkControlClient(std::unique_ptr<communications::Connector> connector);

  // 1003 for an unconnected printer, 1002 for one that is not on the network; time-outs of the
  // connection are 1005.
  control::Response Request(const control::Request& request);
  void Request(const control::Request& request, const control::PieceCallback& callback);

 private:
  template <typename Read>
  auto Exchange(const control::Request& request, Read&& read);

  std::unique_ptr<communications::Connector> connector_;
};

class NetworkControl {
 public:
  explicit NetworkControl(const Printer& printer) : printer_(printer) {}

  std::string FetchRealtimeStatus() const;
  std::string FetchRealtimeStatusEx() const;
  std::string FetchRealtimeStatusVrn9() const;
  std::string FetchLiveStatus() const;
  std::string FetchLiveStatusVrn9() const;
  std::vector<uint8_t> FetchRealtimeStatusRaw() const;
  std::vector<uint8_t> FetchRealtimeStatusExRaw() const;
  std::vector<uint8_t> FetchRealtimeStatusVrn9Raw() const;
  std::string FetchPartsLog(const commands::TimePoint& since, uint32_t value,
                            const commands::LogCallback& callback) const;
  std::string FetchInkCartridgeStatus() const;

 private:
  template <typename Req>
  std::vector<uint8_t> FetchPayload() const;
  template <typename Req, typename Record>
  std::string FetchRecord() const;

  const Printer& printer_;
};

}  // namespace ZdBidi
