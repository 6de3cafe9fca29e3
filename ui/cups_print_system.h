// The print system of the programs: the local print server through libcups.
#pragma once

#include <chrono>

#include "services.h"

namespace vrn7::ui {

inline constexpr int kErrJobCreate = -201;
inline constexpr int kErrJobStart = -202;
inline constexpr int kErrJobWrite = -203;
inline constexpr int kErrJobFinish = -204;

class CupsPrintSystem : public PrintSystem {
 public:
  std::vector<PrinterRef> printers() override;
  // One ICMP echo, one second at most.
  bool isOnlineLAN(const std::string& address) override;
  // The queue's state reasons hold neither "paused" nor "offline-report".
  bool isOnlineUSB(const std::string& queue) override;
  // cupsCreateJob with an empty title, one "application/octet-stream" document, the bytes as
  // they are; a failed step cancels the job.
  int sendData(const Printer& printer, std::span<const std::uint8_t> bytes) override;
  // Through libcups' DNS-SD resolver, given up after resolveTimeout.
  std::optional<std::string> resolveDeviceUri(const std::string& uri) override;

  std::chrono::milliseconds resolveTimeout{5000};
};

}  // namespace vrn7::ui
