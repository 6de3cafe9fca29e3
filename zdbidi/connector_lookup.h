// From a queue name or a network address to a connector. The queue list comes
// through a small interface, so tests can hand in queues of their own.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "connector.h"
#include "network_settings.h"

namespace ZdBidi::communications {

std::unique_ptr<Connector> CreateConnector(std::string_view name);
std::unique_ptr<Connector> CreateConnectorFromNetworkAddress(std::string_view address);
std::string GetDriverModelCode(std::string_view name);

namespace pal {

struct PrintQueue {
  std::string display_name;  // what users see (the queue's description, else its name)
  std::string identifier;    // the queue name
  std::optional<std::string> device_uri;
};

class QueueDatabase {
 public:
  virtual ~QueueDatabase() = default;
  // In the printing system's order; an empty list when it cannot be read.
  virtual std::vector<PrintQueue> Queues() const = 0;
};

// Local queues of the CUPS server that libcups is pointed at.
class CupsQueueDatabase final : public QueueDatabase {
 public:
  std::vector<PrintQueue> Queues() const override;
};

struct NetworkTarget {
  std::string host;
};
using ConnectorTarget = std::variant<UsbDeviceAddress, NetworkTarget>;

// The target of the first queue whose display name equals `name` byte for byte;
// PrinterNotFound when there is none or its device URI is missing or unreadable.
ConnectorTarget ResolveQueue(std::string_view name, const QueueDatabase& queues);
ConnectorTarget TargetOfDeviceUri(std::string_view uri);

std::unique_ptr<Connector> CreateConnector(std::string_view name);
std::unique_ptr<Connector> CreateConnector(std::string_view name, const QueueDatabase& queues,
                                           const NetworkSettings& settings = {});
std::unique_ptr<Connector> CreateConnectorFromNetworkAddress(std::string_view address);
std::string GetDriverModelCode(std::string_view name);

}  // namespace pal
}  // namespace ZdBidi::communications
