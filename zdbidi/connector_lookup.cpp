// Queue lookup: display name to device URI to a USB or network connector.
#include "connector_lookup.h"

#include <cups/cups.h>

#include "device_uri.h"
#include "error.h"
#include "network_connector.h"

namespace ZdBidi::communications {

std::unique_ptr<Connector> CreateConnector(std::string_view name) { return pal::CreateConnector(name); }

std::unique_ptr<Connector> CreateConnectorFromNetworkAddress(std::string_view address) {
  return pal::CreateConnectorFromNetworkAddress(address);
}

std::string GetDriverModelCode(std::string_view name) { return pal::GetDriverModelCode(name); }

namespace pal {

namespace {

constexpr const char* kUsbScheme = "usb";
constexpr const char* kSerialKey = "serial";

}  // namespace

std::vector<PrintQueue> CupsQueueDatabase::Queues() const {
  cups_dest_t* dests = nullptr;
  const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
  std::vector<PrintQueue> out;
  for (int i = 0; i < count; ++i) {
    const cups_dest_t& d = dests[i];
    if (d.instance != nullptr) continue;  // instances share their queue's device
    PrintQueue q;
    q.identifier = d.name;
    const char* info = cupsGetOption("printer-info", d.num_options, d.options);
    q.display_name = info != nullptr && *info != '\0' ? info : d.name;
    if (const char* uri = cupsGetOption("device-uri", d.num_options, d.options)) q.device_uri = uri;
    out.push_back(std::move(q));
  }
  cupsFreeDests(count, dests);
  return out;
}

ConnectorTarget TargetOfDeviceUri(std::string_view uri) {
  const auto parts = SplitDeviceUri(uri);
  if (!parts) throw Error::PrinterNotFound(nullptr);
  if (parts->scheme != kUsbScheme) return NetworkTarget{HostOfAuthority(parts->authority)};
  UsbDeviceAddress usb;
  usb.vendor = PercentDecode(parts->authority);
  usb.model = PercentDecode(std::string_view(parts->path).substr(parts->path.empty() ? 0 : 1));
  usb.serial = QueryValue(parts->query, kSerialKey);
  return usb;
}

ConnectorTarget ResolveQueue(std::string_view name, const QueueDatabase& queues) {
  for (const auto& q : queues.Queues()) {
    if (q.display_name != name) continue;
    if (!q.device_uri) throw Error::PrinterNotFound(nullptr);
    return TargetOfDeviceUri(*q.device_uri);
  }
  throw Error::PrinterNotFound(nullptr);
}

std::unique_ptr<Connector> CreateConnector(std::string_view name) { return CreateConnector(name, CupsQueueDatabase()); }

std::unique_ptr<Connector> CreateConnector(std::string_view name, const QueueDatabase& queues,
                                           const NetworkSettings& settings) {
  auto target = ResolveQueue(name, queues);
  if (auto* usb = std::get_if<UsbDeviceAddress>(&target)) return CreateUsbConnector(*usb);
  return std::make_unique<mac::NetworkConnector>(std::get<NetworkTarget>(target).host, settings);
}

std::unique_ptr<Connector> CreateConnectorFromNetworkAddress(std::string_view address) {
  return std::make_unique<mac::NetworkConnector>(std::string(address));
}

std::string GetDriverModelCode(std::string_view) { return "VRN7xx"; }

}  // namespace pal
}  // namespace ZdBidi::communications
