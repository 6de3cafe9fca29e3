/*
 * Narrows the print system's queues to the usable ones and finds a printer's address. Both getList
 * overloads end in list, which resolves the URI through effectiveUri and lets hostOf decide
 * between the network check and the USB check. A test job is read from the resources and its bytes
 * are handed to the print system.
 */
#include "zd_printer.h"

#include <algorithm>

#include "print_job.h"
#include "printer_list.h"

namespace vrn7::ui {
namespace {

constexpr std::string_view kDnssdScheme = "dnssd://";

bool isDnssd(const std::string& uri) { return uri.compare(0, kDnssdScheme.size(), kDnssdScheme) == 0; }

// Only the queue and the URI are filled in, so that a resolved URI can take the place of the
// printer's own.
std::string hostOf(const Printer& printer, const std::string& uri) {
  printapi::PrinterEntry entry;
  entry.id = printer.queue;
  entry.deviceUri = uri;
  return printapi::PrinterGetAddress(entry);
}

}  // namespace

std::optional<std::string> ZdPrinter::effectiveUri(const Printer& printer) {
  if (!isDnssd(printer.deviceUri)) return printer.deviceUri;
  return ps_.resolveDeviceUri(printer.deviceUri);
}

std::string ZdPrinter::getAddress(const Printer& printer) {
  const auto uri = effectiveUri(printer);
  return uri ? hostOf(printer, *uri) : std::string();
}

std::vector<PrinterRef> ZdPrinter::getList(const std::optional<std::string>& makeAndModel) {
  if (!makeAndModel) return list(nullptr);
  const std::vector<std::string> one{*makeAndModel};
  return list(&one);
}

std::vector<PrinterRef> ZdPrinter::getList(const std::vector<std::string>& makesAndModels) {
  return list(&makesAndModels);
}

std::vector<PrinterRef> ZdPrinter::list(const std::vector<std::string>* makesAndModels) {
  std::vector<PrinterRef> out;
  for (const PrinterRef& p : ps_.printers()) {
    if (!p) continue;
    // The tests on plain fields come first, so nothing is resolved or probed for a queue that is
    // dropped anyway.
    if (makesAndModels &&
        std::find(makesAndModels->begin(), makesAndModels->end(), p->makeAndModel) == makesAndModels->end())
      continue;
    if (p->queue.find(printapi::kFileOutputQueueMark) != std::string::npos) continue;
    if (p->remote) continue;
    const auto uri = effectiveUri(*p);
    if (!uri) {
      // The flag is set on a copy, because the original is shared with the print system's list.
      auto unreachable = std::make_shared<Printer>(*p);
      unreachable->reachable = false;
      out.push_back(std::move(unreachable));
      continue;
    }
    const std::string address = hostOf(*p, *uri);
    if (address.empty() ? ps_.isOnlineUSB(p->queue) : ps_.isOnlineLAN(address)) out.push_back(p);
  }
  return out;
}

int ZdPrinter::sendData(const Printer& printer, std::string_view jobName) {
  const auto bytes = resources_.read(std::string(jobName) + kTestJobExtension);
  if (!bytes || bytes->empty()) return kErrTestJobMissing;  // an empty file is no job either
  return ps_.sendData(printer, *bytes);
}

}  // namespace vrn7::ui
