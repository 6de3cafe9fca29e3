// Printer list over libcups, online tests over the shared echo check and IPP.
#include "printer_list.h"

#include <cups/cups.h>

#include <cstring>

#include "device_uri.h"
#include "echo_check.h"
#include "printer_api.h"

namespace vrn7::printapi {
namespace {

constexpr const char* kUsbScheme = "usb";
constexpr const char* kStateReasons = "printer-state-reasons";

bool endsWith(const std::string& text, const char* suffix) {
  const size_t n = std::strlen(suffix);
  return text.size() >= n && text.compare(text.size() - n, n, suffix) == 0;
}

std::string option(const cups_dest_t& d, const char* name) {
  const char* v = cupsGetOption(name, d.num_options, d.options);
  return v != nullptr ? v : "";
}

void copyOut(char* out, const std::string& text) {
  if (out == nullptr) return;
  const size_t n = std::min(text.size(), kPrinterTextBytes - 1);
  std::memcpy(out, text.data(), n);
  out[n] = '\0';
}

}  // namespace

std::vector<PrinterEntry> CupsPrinterSource::printers() const {
  cups_dest_t* dests = nullptr;
  const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
  std::vector<PrinterEntry> out;
  for (int i = 0; i < count; ++i) {
    const cups_dest_t& d = dests[i];
    if (d.instance != nullptr) continue;  // an instance is its queue again, with other options
    PrinterEntry p;
    p.id = d.name;
    p.displayName = option(d, "printer-info");
    if (p.displayName.empty()) p.displayName = p.id;
    p.makeAndModel = option(d, "printer-make-and-model");
    p.deviceUri = option(d, "device-uri");
    p.remote = (std::strtoul(option(d, "printer-type").c_str(), nullptr, 10) & CUPS_PRINTER_REMOTE) != 0;
    out.push_back(std::move(p));
  }
  cupsFreeDests(count, dests);
  return out;
}

OnlineTests realOnlineTests() { return OnlineTests{PrinterIsOnlineLAN, PrinterIsOnlineUSB}; }

int enumPrinters(const std::function<bool(const std::string&)>& next, const PrinterSource& source,
                 const OnlineTests& tests) {
  for (const PrinterEntry& p : source.printers()) {
    if (p.makeAndModel != kModelName || p.remote) continue;
    if (!endsWith(p.id, kFileOutputSuffix)) {
      const std::string address = PrinterGetAddress(p);
      if (!(address.empty() ? tests.usb(p.id) : tests.lan(address))) continue;
    }
    if (!next(p.displayName)) return kEnumStopped;
  }
  return 0;
}

std::optional<PrinterEntry> PrinterGet(const char* name, const PrinterSource& source) {
  if (name == nullptr) return std::nullopt;
  for (PrinterEntry& p : source.printers())
    if (p.displayName == name) return std::move(p);
  return std::nullopt;
}

std::optional<PrinterEntry> PrinterGet(const char* name) { return PrinterGet(name, CupsPrinterSource()); }

void PrinterGetID(char* out, const char* name) {
  const auto p = PrinterGet(name);
  copyOut(out, p ? p->id : "");
}

void PrinterGetIP(char* out, const char* name) {
  const auto p = PrinterGet(name);
  copyOut(out, p ? PrinterGetAddress(*p) : "");
}

std::string PrinterGetAddress(const PrinterEntry& printer) {
  const auto uri = ZdBidi::communications::SplitDeviceUri(printer.deviceUri);
  if (!uri || uri->scheme == kUsbScheme) return {};
  return ZdBidi::communications::HostOfAuthority(uri->authority);
}

bool PrinterIsOnlineLAN(const std::string& address) { return ping::checkHost(address) == ping::Reachability::Online; }

bool PrinterIsOnlineUSB(const std::string& queueId) {
  char uri[HTTP_MAX_URI];
  if (httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof(uri), "ipp", nullptr, "localhost", 0, "/printers/%s",
                       queueId.c_str()) != HTTP_URI_STATUS_OK)
    return false;
  ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, kStateReasons);
  ipp_t* answer = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
  bool online = false;
  if (ipp_attribute_t* reasons = ippFindAttribute(answer, kStateReasons, IPP_TAG_KEYWORD)) {
    online = true;
    for (int i = 0; i < ippGetCount(reasons); ++i) {
      const char* r = ippGetString(reasons, i, nullptr);
      if (r != nullptr && (std::strcmp(r, "paused") == 0 || std::strcmp(r, "offline-report") == 0)) online = false;
    }
  }
  ippDelete(answer);
  return online;
}

int CheckIpAddress(const char* text) {
  if (text == nullptr) return 0;
  return ping::checkHost(text, ping::EchoOptions{std::chrono::milliseconds(1000), ping::HostForm::NumericOnly}) ==
                 ping::Reachability::Online
             ? 1
             : 0;
}

}  // namespace vrn7::printapi

int ZDEnumPrinters(ZDEnumPrintersCallback callback) {
  if (callback == nullptr) return 0;
  return vrn7::printapi::enumPrinters([&](const std::string& name) { return callback(name.c_str()) != 0; },
                                      vrn7::printapi::CupsPrinterSource(), vrn7::printapi::realOnlineTests());
}
