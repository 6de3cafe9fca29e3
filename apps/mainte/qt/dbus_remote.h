// Remote selection on the session bus: every text travels as the one string argument of the
// signal kRemoteMember of kRemoteInterface on kRemotePath, sent by anyone and received by every
// running VRN7Mainte of the user; answers go out the same way.
#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>

#include "remote_selection.h"

namespace vrn7::mainteqt {

inline constexpr const char* kRemotePath = "/com/quarnel/vrn7/mainte";
inline constexpr const char* kRemoteInterface = "com.quarnel.vrn7.mainte";
inline constexpr const char* kRemoteMember = "Selection";

class DbusRemote : public QObject, public mainte::RemoteChannel {
  Q_OBJECT
 public:
  explicit DbusRemote(QDBusConnection bus = QDBusConnection::sessionBus(), QObject* parent = nullptr);
  ~DbusRemote() override;

  void observe(Handler handler) override;
  void stopObserving() override;
  void post(const std::string& object) override;

  bool connected() const { return bus_.isConnected(); }

 private slots:
  void received(const QString& object);

 private:
  QDBusConnection bus_;
  Handler handler_;
  bool observing_ = false;
};

// The signal as another program sends it.
bool sendRemote(QDBusConnection bus, const QString& object);

}  // namespace vrn7::mainteqt
