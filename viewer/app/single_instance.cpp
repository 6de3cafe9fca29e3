/*
 * Lets one viewer per user and cache folder receive the files of later starts over a local socket.
 * linkName() picks a name in a folder that belongs to the user; a start then tries forward(), and
 * listen() if nobody answered. Both ends check the peer's user id. A message is the UTF-8 paths,
 * one a line, ended by the sender's disconnect, and accept() gathers it whole before calling
 * received.
 */
#include "single_instance.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <memory>

#include "unique_fd.h"

namespace vrn7::viewerqt {

namespace {

constexpr int kConnectMs = 1000;
// A start hands over at most this much: file paths, one a line.
constexpr qint64 kMaxMessage = 1 << 20;
constexpr int kMaxFiles = 1000;

// The kernel supplies the peer's user id, not the peer itself; a failed query counts as a
// stranger.
bool sameUser(const QLocalSocket& s) {
  ucred peer{};
  socklen_t len = sizeof peer;
  return getsockopt(static_cast<int>(s.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer, &len) == 0 &&
         peer.uid == getuid();
}

}  // namespace

SingleInstance::SingleInstance(QString name, QObject* parent) : QObject(parent), name_(std::move(name)) {}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::fallbackFolder() {
  return QDir(QDir::tempPath()).filePath(QStringLiteral("vrn7-fileviewer-%1").arg(::getuid()));
}

QString SingleInstance::linkFolder() {
  const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
  struct stat st {};
  // lstat() does not follow a symbolic link, so a link in place of the folder leads to the
  // fallback.
  if (!runtime.isEmpty() && ::lstat(runtime.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid())
    return QString::fromLocal8Bit(runtime);
  // A shared temporary folder: anyone may have made the name first.
  const QByteArray own = QFile::encodeName(fallbackFolder());
  if (::mkdir(own.constData(), 0700) != 0 && errno != EEXIST) return {};
  // Owner and mode are checked through the open descriptor, so the folder tested is the one
  // fchmod() changes; O_NOFOLLOW refuses a link.
  UniqueFd dir(::open(own.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!dir || ::fstat(dir.get(), &st) != 0 || st.st_uid != ::getuid()) return {};
  // An existing folder of mode 0755 gives 055 here and is narrowed to 0700.
  if ((st.st_mode & 077) != 0 && ::fchmod(dir.get(), 0700) != 0) return {};
  return QFile::decodeName(own);
}

QString SingleInstance::linkName(const QString& cacheFolder) {
  const QString dir = linkFolder();
  if (dir.isEmpty()) return {};
  // Sixteen hex digits of the hash keep the socket path short, and cleanPath() makes /a/b/ and
  // /a/b share a name.
  const QByteArray key =
      QCryptographicHash::hash(QDir::cleanPath(cacheFolder).toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
  return QDir(dir).filePath(QStringLiteral("vrn7-fileviewer-%1-%2").arg(getuid()).arg(QString::fromLatin1(key)));
}

bool SingleInstance::forward(const QStringList& files) const {
  if (name_.isEmpty()) return false;
  QLocalSocket s;
  s.connectToServer(name_);
  // Only to a viewer of this user: in a shared temporary folder another could sit on the name.
  if (!s.waitForConnected(kConnectMs) || !sameUser(s)) return false;
  QByteArray message;
  for (const QString& f : files) {
    if (f.contains(QLatin1Char('\n'))) continue;  // cannot be told apart from two paths
    message += f.toUtf8() + '\n';
  }
  s.write(message);
  s.disconnectFromServer();  // writes what is pending first
  if (s.state() != QLocalSocket::UnconnectedState) s.waitForDisconnected(kConnectMs);
  return true;
}

bool SingleInstance::listen() {
  if (name_.isEmpty()) return false;
  server_ = new QLocalServer(this);
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  if (!server_->listen(name_)) {
    // A socket left by a viewer that ended without removing it: nobody answers on it.
    QLocalSocket probe;
    // An answer means another viewer holds the name; only a refused connection shows a dead socket
    // that may be removed.
    probe.connectToServer(name_);
    if (probe.waitForConnected(kConnectMs) || probe.error() != QLocalSocket::ConnectionRefusedError) return false;
    QLocalServer::removeServer(name_);
    if (!server_->listen(name_)) return false;
  }
  connect(server_, &QLocalServer::newConnection, this, [this] { accept(); });
  return true;
}

void SingleInstance::accept() {
  while (QLocalSocket* s = server_->nextPendingConnection()) {
    if (!sameUser(*s)) {
      s->abort();
      s->deleteLater();
      continue;
    }
    struct Message {
      QByteArray bytes;
      bool tooLong = false;
    };
    auto m = std::make_shared<Message>();
    auto take = [s, m] {
      if (m->tooLong) return;
      m->bytes.append(s->readAll());
      if (m->bytes.size() > kMaxMessage) {
        m->tooLong = true;
        m->bytes.clear();
      }
    };
    connect(s, &QLocalSocket::readyRead, s, take);
    // The disconnect marks the end of the message; take() runs once more for bytes not yet read.
    connect(s, &QLocalSocket::disconnected, this, [this, s, m, take] {
      take();
      s->deleteLater();
      if (m->tooLong) return;
      QStringList files;
      // Each path ends in a newline, so two paths split into three pieces, the last empty and
      // dropped.
      for (const QByteArray& line : m->bytes.split('\n'))
        if (!line.isEmpty() && files.size() < kMaxFiles) files << QString::fromUtf8(line);
      // Called for an empty list too, so a start without files still reaches the running viewer.
      if (received) received(files);
    });
  }
}

}  // namespace vrn7::viewerqt
