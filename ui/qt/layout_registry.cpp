/*
 * Keeps one process-wide map from layout name to the function that builds its widget tree. The two
 * checks build a tree of their own, search it and delete it again.
 */
#include "layout_registry.h"

#include <QWidget>
#include <map>
#include <memory>
#include <string>

namespace vrn7::uiqt {
namespace {

// Built on first use, so a registration made during static initialization finds the map ready.
std::map<std::string, std::function<QWidget*()>, std::less<>>& registry() {
  static std::map<std::string, std::function<QWidget*()>, std::less<>> r;
  return r;
}

}  // namespace

// A name registered again replaces the earlier maker.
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

// With no such layout every outlet is missing. The root's own name is compared apart, since
// findChild() looks only below it.
QStringList missingOutlets(std::string_view layout, const QStringList& outlets) {
  std::unique_ptr<QWidget> w(makeLayoutWidget(layout));
  if (!w) return outlets;
  QStringList missing;
  for (const QString& o : outlets)
    if (w->objectName() != o && !w->findChild<QObject*>(o)) missing << o;
  return missing;
}

QStringList missingActions(std::string_view layout, const QStringList& actions) {
  std::unique_ptr<QWidget> w(makeLayoutWidget(layout));
  if (!w) return actions;
  QStringList carried;
  for (QWidget* c : w->findChildren<QWidget*>()) carried << c->property("action").toString();
  QStringList missing;
  for (const QString& a : actions)
    if (!carried.contains(a)) missing << a;
  return missing;
}

}  // namespace vrn7::uiqt
