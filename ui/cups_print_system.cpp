/*
 * Lists printers, checks whether they are online, and sends bytes to a queue through libcups.
 * sendData() takes one job through create, start, write and finish on the default connection; the
 * calls depend on that order, and a failure after creation cancels the job.
 */
#include "cups_print_system.h"

#include <cups/cups.h>

#include "printer_list.h"

// libcups resolves "dnssd://" URIs for its backends with this function; it is exported but
// declared only in a private header.
extern "C" const char* _httpResolveURI(const char* uri, char* resolved, size_t resolvedSize, int options,
                                       int (*cb)(void* context), void* context);

namespace vrn7::ui {
namespace {

constexpr const char* kRawFormat = "application/octet-stream";

}  // namespace

std::vector<PrinterRef> CupsPrintSystem::printers() {
  std::vector<PrinterRef> out;
  for (const printapi::PrinterEntry& e : printapi::CupsPrinterSource().printers()) {
    // Each call builds new Printer objects; those handed out earlier are not updated here.
    auto p = std::make_shared<Printer>();
    p->queue = e.id;
    p->name = e.displayName;
    p->makeAndModel = e.makeAndModel;
    p->deviceUri = e.deviceUri;
    p->remote = e.remote;
    out.push_back(std::move(p));
  }
  return out;
}

bool CupsPrintSystem::isOnlineLAN(const std::string& address) { return printapi::PrinterIsOnlineLAN(address); }

bool CupsPrintSystem::isOnlineUSB(const std::string& queue) { return printapi::PrinterIsOnlineUSB(queue); }

int CupsPrintSystem::sendData(const Printer& printer, std::span<const std::uint8_t> bytes) {
  const char* queue = printer.queue.c_str();
  const int job = cupsCreateJob(CUPS_HTTP_DEFAULT, queue, "", 0, nullptr);
  // No job exists yet, so there is nothing to cancel.
  if (job <= 0) return kErrJobCreate;
  // The outcome of the cancellation is ignored, so the caller gets the code of the step that
  // failed.
  auto cancel = [&](int code) {
    cupsCancelJob2(CUPS_HTTP_DEFAULT, queue, job, 0);
    return code;
  };
  if (cupsStartDocument(CUPS_HTTP_DEFAULT, queue, job, nullptr, kRawFormat, 1) != HTTP_STATUS_CONTINUE)
    return cancel(kErrJobStart);
  // libcups writes at most INT_MAX bytes per call.
  constexpr std::size_t kPiece = 1u << 20;
  http_status_t written = HTTP_STATUS_CONTINUE;
  // 2.5 MiB goes out as 1, 1 and 0.5 MiB. Empty input skips the loop and leaves written at
  // CONTINUE.
  for (std::size_t at = 0; at < bytes.size() && written == HTTP_STATUS_CONTINUE; at += kPiece) {
    const std::size_t n = std::min(kPiece, bytes.size() - at);
    written = cupsWriteRequestData(CUPS_HTTP_DEFAULT, reinterpret_cast<const char*>(bytes.data() + at), n);
  }
  // Runs even after a failed write, to end the request on the shared connection; the write error
  // is then reported first.
  const ipp_status_t finished = cupsFinishDocument(CUPS_HTTP_DEFAULT, queue);
  if (written != HTTP_STATUS_CONTINUE) return cancel(kErrJobWrite);
  if (finished != IPP_STATUS_OK) return cancel(kErrJobFinish);
  return 0;
}

std::optional<std::string> CupsPrintSystem::resolveDeviceUri(const std::string& uri) {
  struct Deadline {
    std::chrono::steady_clock::time_point end;
  } deadline{std::chrono::steady_clock::now() + resolveTimeout};
  // Captures nothing, so it converts to the plain function pointer libcups takes; the deadline
  // travels through context instead. Returning 0 ends the wait.
  auto keepGoing = [](void* context) -> int {
    return std::chrono::steady_clock::now() < static_cast<Deadline*>(context)->end ? 1 : 0;
  };
  char resolved[HTTP_MAX_URI];
  const char* r = _httpResolveURI(uri.c_str(), resolved, sizeof resolved, 0, keepGoing, &deadline);
  if (r == nullptr || *r == '\0') return std::nullopt;
  // Copied because r may point into the local buffer.
  return std::string(r);
}

}  // namespace vrn7::ui
