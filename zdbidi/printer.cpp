// Printers made from a queue name or a network address.
#include "printer.h"

#include "connector_lookup.h"

namespace ZdBidi {

SystemPrinter::SystemPrinter(std::string name, ConnectorFactory connector_factory)
    : printer_name_(std::move(name)), connector_factory_(std::move(connector_factory)) {}

SystemPrinter::SystemPrinter(ConnectorFactory connector_factory) : connector_factory_(std::move(connector_factory)) {}

std::unique_ptr<SystemPrinter> SystemPrinter::FromName(const std::string& name) {
  return std::make_unique<SystemPrinter>(name, [name] { return communications::CreateConnector(name); });
}

std::unique_ptr<SystemPrinter> SystemPrinter::FromNetworkAddress(const std::string& address) {
  return std::make_unique<SystemPrinter>(
      ConnectorFactory([address] { return communications::CreateConnectorFromNetworkAddress(address); }));
}

}  // namespace ZdBidi
