#include "layout_registry.h"

#include <QWidget>
#include <map>
#include <string>

namespace vrn7::uiqt {
namespace {

std::map<std::string, std::function<QWidget*()>, std::less<>>& registry() {
  static std::map<std::string, std::function<QWidget*()>, std::less<>> r;
  return r;
}

}  // namespace

bool registerLayout(std::string_view name, std::function<QWidget*()> make) {
  registry()[std::string(name)] = std::move(make);
  return true;
}

QWidget* makeLayoutWidget(std::string_view name) {
  auto it = registry().find(name);
  return it == registry().end() ? nullptr : it->second();
}

QStringList layoutNames() {
  QStringList names;
  for (const auto& [name, make] : registry()) names << QString::fromStdString(name);
  return names;
}

}  // namespace vrn7::uiqt
