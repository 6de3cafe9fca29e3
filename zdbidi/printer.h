// A printer named by queue or network address; it makes a fresh connector for each operation.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "connector.h"

namespace ZdBidi {

class Printer {
 public:
  virtual ~Printer() = default;
  virtual const std::optional<std::string>& PrinterName() const = 0;
  virtual std::unique_ptr<communications::Connector> CreateConnector() const = 0;
};

class SystemPrinter : public Printer {
 public:
  using ConnectorFactory = std::function<std::unique_ptr<communications::Connector>()>;

  SystemPrinter(std::string name, ConnectorFactory connector_factory);
  explicit SystemPrinter(ConnectorFactory connector_factory);

  // No lookup here: an unknown queue fails at the first operation.
  static std::unique_ptr<SystemPrinter> FromName(const std::string& name);
  static std::unique_ptr<SystemPrinter> FromNetworkAddress(const std::string& address);

  const std::optional<std::string>& PrinterName() const override { return printer_name_; }
  // Raises std::bad_function_call for an empty factory.
  std::unique_ptr<communications::Connector> CreateConnector() const override { return connector_factory_(); }

 private:
  std::optional<std::string> printer_name_;
  ConnectorFactory connector_factory_;
};

}  // namespace ZdBidi
