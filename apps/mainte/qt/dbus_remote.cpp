/*
 * Carries remote texts between the session bus and a single handler: observe connects the signal
 * to received, which passes each text on, and post sends through sendRemote, which other programs
 * can also use.
 */
#include "dbus_remote.h"

#include <QDBusMessage>
#include <cstdio>

namespace vrn7::mainteqt {

DbusRemote::DbusRemote(QDBusConnection bus, QObject* parent) : QObject(parent), bus_(std::move(bus)) {}

DbusRemote::~DbusRemote() { stopObserving(); }

void DbusRemote::observe(Handler handler) {
  // Replaced even while observing, so a second observe changes the receiver without connecting the
  // slot twice.
  handler_ = std::move(handler);
  if (observing_) return;
  if (!bus_.isConnected()) {
    std::fprintf(stderr, "VRN7Mainte: no session bus, remote selection is off\n");
    return;
  }
  observing_ = bus_.connect(QString(), kRemotePath, kRemoteInterface, kRemoteMember, this, SLOT(received(QString)));
}

void DbusRemote::stopObserving() {
  handler_ = nullptr;
  if (!observing_) return;
  // The arguments must match those of the connect call, or the slot would stay connected.
  bus_.disconnect(QString(), kRemotePath, kRemoteInterface, kRemoteMember, this, SLOT(received(QString)));
  observing_ = false;
}

void DbusRemote::post(const std::string& object) { sendRemote(bus_, QString::fromStdString(object)); }

void DbusRemote::received(const QString& object) {
  // Copied: the handler may stop observing while it runs.
  if (Handler h = handler_) h(object.toStdString());
}

bool sendRemote(QDBusConnection bus, const QString& object) {
  if (!bus.isConnected()) return false;
  QDBusMessage signal = QDBusMessage::createSignal(kRemotePath, kRemoteInterface, kRemoteMember);
  signal << object;
  return bus.send(signal);
}

}  // namespace vrn7::mainteqt
