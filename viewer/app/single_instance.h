// One viewer per user and cache folder. Two viewers on one folder would each open every job that
// arrives, and the desktop starts the viewer again for each job file a user opens; so a second
// start hands its files to the running viewer, which opens them and comes to the front, and ends.
// The link is a local socket in the user's runtime folder (without one, a folder of the user's
// own in the temporary folder), open to the user alone; a peer of another user is refused on
// either side.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class QLocalServer;

namespace vrn7::viewerqt {

class SingleInstance : public QObject {
 public:
  // name: the link's socket name, from the cache folder (LinkName()).
  explicit SingleInstance(QString name, QObject* parent = nullptr);
  ~SingleInstance() override;

  // Hands files (absolute paths; none: just come to the front) to a viewer of this user already
  // running; false when none answers.
  bool forward(const QStringList& files) const;
  // Becomes the running viewer: later starts reach received. A socket nobody answers on (left by
  // a viewer that was killed) is replaced. False when the link cannot be made: another viewer
  // answers (forward to it), or the name is taken otherwise (the viewer then runs on its own).
  bool listen();
  // Files a later start handed over (possibly none).
  std::function<void(const QStringList& files)> received;

  // Path of the link's socket for the cache folder, named after the user and the folder, in
  // LinkFolder(); empty when there is none.
  static QString linkName(const QString& cacheFolder);
  // $XDG_RUNTIME_DIR when it is a folder of this user's; else "vrn7-fileviewer-<uid>" in the
  // temporary folder, made with mode 0700 and taken only when it is a folder (not a link) that
  // belongs to this user, closed to others. Empty when it is not: another user made that name.
  static QString linkFolder();
  static QString fallbackFolder();

 private:
  void accept();

  QString name_;
  QLocalServer* server_ = nullptr;
};

}  // namespace vrn7::viewerqt
