// ZdPrinter: the printers the applications may work on (queues of the model on this computer
// that answer now), their names and addresses, and raw job submission, in particular of the
// test jobs kept as resources ("<job>.svq7").
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "bundle.h"
#include "services.h"

namespace vrn7::ui {

inline constexpr int kErrTestJobMissing = -1001;
inline constexpr const char* kTestJobExtension = ".svq7";

class ZdPrinter {
 public:
  ZdPrinter(PrintSystem& printSystem, const Resources& resources) : ps_(printSystem), resources_(resources) {}

  // Local queues whose make and model equals the filter (any when none), not "FileOutput"
  // queues, that answer: an echo for a network address, the print server's state for the
  // others. A DNS-SD printer whose URI does not resolve is listed with reachable false.
  std::vector<PrinterRef> getList(const std::optional<std::string>& makeAndModel);
  // The same for any of several makes and models.
  std::vector<PrinterRef> getList(const std::vector<std::string>& makesAndModels);
  static std::string getName(const Printer& printer) { return printer.name; }
  // The device URI's host without port or IPv6 brackets; empty for USB and for a DNS-SD URI
  // that does not resolve.
  std::string getAddress(const Printer& printer);
  bool isOnlineLAN(const std::string& address) { return ps_.isOnlineLAN(address); }
  bool isOnlineUSB(const std::string& queue) { return ps_.isOnlineUSB(queue); }

  // 0, or -201 to -204.
  int sendData(const Printer& printer, std::span<const std::uint8_t> bytes) { return ps_.sendData(printer, bytes); }
  // The test job resource "<jobName>.svq7"; -1001 (and no print job) when it is missing.
  int sendData(const Printer& printer, std::string_view jobName);

 private:
  // The URI the address is read from: a DNS-SD one resolved first (nothing when it does not).
  std::optional<std::string> effectiveUri(const Printer& printer);
  // null: any make and model.
  std::vector<PrinterRef> list(const std::vector<std::string>* makesAndModels);

  PrintSystem& ps_;
  const Resources& resources_;
};

}  // namespace vrn7::ui
