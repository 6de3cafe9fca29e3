// The cache folder wired to the viewer's windows, offscreen, on a real folder under VRN7_ROOT: what
// the launch scan opens, a job completed by chmod 0777 opening its window (raised) within a second,
// a write alone opening nothing, a corrupt job alerted and removed, and the link that hands a later
// start's files to the running viewer, which takes only regular files: a pipe, /dev/zero, a folder or
// a huge sparse file, on the command line or handed over, is an alert within a second. Without a
// runtime folder the link lives in a folder of the user's own, refused when another user made it.
// Screenshots go to VRN7_SCREENSHOTS.
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <functional>
#include <fstream>

#include "cache_feed.h"
#include "cache_folder.h"
#include "document_window.h"
#include "fake_services.h"
#include "job_open.h"
#include "other_user.h"
#include "main_window.h"
#include "qt_services.h"
#include "single_instance.h"
#include "svq7_squares_job.h"
#include "temp_root.h"
#include "ui_Document.h"
#include "ui_MainWindow.h"
#include "viewer_app.h"
#include "viewer_fixture.h"

using namespace vrn7;
namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;

// The mode a writer gives a finished job.
constexpr mode_t kComplete = printapi::kJobFileCompleteMode;

const Bytes kCorrupt = {0x1B, 0x7C, 0x31, 0x30, 0x40, 1, 2, 3};

void Write(const fs::path& p, const Bytes& b, mode_t mode) {
  std::ofstream(p, std::ios::binary)
      .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
  ::chmod(p.c_str(), mode);
}

}  // namespace

class CacheFeedTest : public QObject, protected viewerqt::testing::ViewerFixture {
  Q_OBJECT

 public:
  CacheFeedTest() : job_(jobfile::test::MakeSquaresJob(2, 1, true)) {}

 private:
  fs::path cache(const std::string& name) const { return root_.cacheFolder() / name; }
  std::vector<std::string> openFiles() const {
    std::vector<std::string> out;
    for (auto* w : viewer_.windows()) out.push_back(w->document().file());
    return out;
  }

  Bytes job_;
  std::unique_ptr<viewerqt::CacheFeed> feed_;

 private slots:
  void init() {
    QVERIFY(!job_.empty());
    fs::remove_all(root_.cacheFolder());
    fs::create_directories(root_.cacheFolder());
    feed_ = std::make_unique<viewerqt::CacheFeed>(viewer_);
  }
  void cleanup() {
    feed_.reset();
    closeAll();
  }

  void launchScanOpensOnlyCompleteJobFiles();
  void completedJobOpensItsWindowWithinASecond();
  void corruptJobIsAlertedAndRemoved();
  void laterStartHandsItsFilesOver();
  void staleLinkIsTakenOver();
  void linkOfAnotherUserGetsNothing();
  void mainWindowOpensJobFiles();
  void programRunsOncePerCacheFolder();
  void onlyRegularFilesOpenAndTheRestIsAnAlertWithinASecond();
  void linkFolderOfAnotherUserIsRefused();
  void programWithoutRuntimeFolderRunsOnce();
  void screenshotsGiveEachJobItsPngAndOneLine();
};

namespace {

// Paths that must never be read as a job, made under folder.
std::vector<std::pair<const char*, std::string>> hostileFiles(const fs::path& folder) {
  fs::create_directories(folder);
  const fs::path fifo = folder / "fifo.svq7", dir = folder / "folder.svq7", huge = folder / "huge.svq7";
  ::mkfifo(fifo.c_str(), 0600);
  fs::create_directory(dir);
  std::ofstream(huge.string()).close();
  (void)!::truncate(huge.c_str(), static_cast<off_t>(viewer::kMaxJobFileSize + 1));
  return {{"pipe", fifo.string()},
          {"zero device", "/dev/zero"},
          {"folder", dir.string()},
          {"huge sparse file", huge.string()}};
}

std::unique_ptr<QProcess> startViewer(const QStringList& args, const QProcessEnvironment& env) {
  auto p = std::make_unique<QProcess>();
  p->setProcessEnvironment(env);
  p->setProcessChannelMode(QProcess::SeparateChannels);
  p->start(QStringLiteral(VRN7_VIEWER_PROGRAM), args);
  return p;
}

QProcessEnvironment viewerEnvironment() {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  return env;
}

}  // namespace

void CacheFeedTest::launchScanOpensOnlyCompleteJobFiles() {
  struct Case {
    const char* name;
    mode_t mode;
    bool opens;
  } cases[] = {
      {"100.svq7", kComplete, true}, {"101.SVQ7", kComplete, true}, {"102.svq7", 0666, false},
      {"103.svq7", 0444, false},     {"104.svq7", 04777, false},    {"105.tmp", kComplete, false},
  };
  std::vector<std::string> expected;
  for (const Case& c : cases) {
    Write(cache(c.name), job_, c.mode);
    if (c.opens) expected.push_back(cache(c.name).string());
  }
  // Never a folder or a link, whatever their names and modes.
  fs::create_directory(cache("folder.svq7"));
  ::chmod(cache("folder.svq7").c_str(), kComplete);
  const fs::path outside = root_.root() / "outside.svq7";
  Write(outside, job_, kComplete);
  fs::create_symlink(outside, cache("link.svq7"));

  feed_->start(root_.cacheFolder().string());
  QVERIFY(feed_->watching());
  std::vector<std::string> opened = openFiles();
  std::sort(opened.begin(), opened.end());
  QCOMPARE(opened, expected);
  QVERIFY(alerts_.shown.empty());
  // Cache-folder jobs: no Send, Save in place of Open.
  for (auto* w : viewer_.windows()) {
    QVERIFY(w->ui().buttonSend->isHidden());
    QCOMPARE(w->ui().buttonFile->text(), QStringLiteral("Save..."));
  }
  // Nothing the scan opened opens again from the events it caused.
  QTest::qWait(400);
  QCOMPARE(viewer_.windows().size(), expected.size());
}

void CacheFeedTest::completedJobOpensItsWindowWithinASecond() {
  feed_->start();  // the cache folder under VRN7_ROOT
  QVERIFY(feed_->watching());
  std::vector<viewerqt::DocumentWindow*> arrived;
  feed_->onWindow = [&](viewerqt::DocumentWindow* w) { arrived.push_back(w); };

  // Written but not marked complete: nothing.
  const fs::path p = cache("200.svq7");
  Write(p, job_, 0644);
  QTest::qWait(500);
  QVERIFY(viewer_.windows().empty());

  QElapsedTimer t;
  t.start();
  ::chmod(p.c_str(), kComplete);
  QTRY_VERIFY_WITH_TIMEOUT(!viewer_.windows().empty(), 1000);
  qInfo("the job's window opened %lld ms after the chmod", static_cast<long long>(t.elapsed()));
  QCOMPARE(viewer_.windows().size(), std::size_t(1));
  viewerqt::DocumentWindow* w = viewer_.windows().front();
  QCOMPARE(w->document().file(), p.string());
  QCOMPARE(arrived, std::vector<viewerqt::DocumentWindow*>{w});
  QVERIFY(w->isVisible());
  QTRY_VERIFY_WITH_TIMEOUT(QApplication::activeWindow() == w, 1000);
  QCOMPARE(w->document().layerTitles(), (std::vector<std::string>{"1 W+CMYK"}));
  if (!qEnvironmentVariableIsEmpty("VRN7_SCREENSHOTS"))
    QVERIFY(!uiqt::saveScreenshot(w, QStringLiteral("arrived-job")).isEmpty());

  // A second job comes to the front over the first.
  const fs::path q = cache("201.svq7");
  Write(q, job_, 0644);
  ::chmod(q.c_str(), kComplete);
  QTRY_VERIFY_WITH_TIMEOUT(viewer_.windows().size() == 2, 1000);
  QTRY_VERIFY_WITH_TIMEOUT(QApplication::activeWindow() == viewer_.windows().back(), 1000);
  QCOMPARE(viewer_.windows().back()->document().file(), q.string());

  // Closing a cache-folder job's window removes its file.
  w->close();
  QCoreApplication::processEvents();
  QVERIFY(!fs::exists(p));
  QVERIFY(alerts_.shown.empty());
}

void CacheFeedTest::corruptJobIsAlertedAndRemoved() {
  // The window alerts sit on comes to the front over a job window the user is in.
  QWidget alertWindow;
  alertWindow.setWindowTitle(QStringLiteral("alerts"));
  alertWindow.show();
  feed_->setAlertWindow(&alertWindow);
  const fs::path good = cache("299.svq7");
  Write(good, job_, kComplete);
  feed_->start(root_.cacheFolder().string());
  QCOMPARE(viewer_.windows().size(), std::size_t(1));
  QTRY_VERIFY(QApplication::activeWindow() == viewer_.windows().front());
  const fs::path p = cache("300.svq7");
  Write(p, kCorrupt, 0644);
  ::chmod(p.c_str(), kComplete);
  QTRY_VERIFY_WITH_TIMEOUT(!alerts_.shown.empty(), 1000);
  QCOMPARE(alerts_.shown.size(), std::size_t(1));
  QCOMPARE(alerts_.shown[0].alert.message, strings_.text("IDS_ERR_SVP_DATA"));
  QCOMPARE(viewer_.windows().size(), std::size_t(1));
  QTRY_VERIFY(QApplication::activeWindow() == &alertWindow);
  // Kept until the user has seen the alert, then gone.
  QVERIFY(fs::exists(p));
  alerts_.press(0);
  QVERIFY(!fs::exists(p));
  // Its removal is not a new job.
  QTest::qWait(300);
  QCOMPARE(alerts_.shown.size(), std::size_t(1));
  QCOMPARE(viewer_.windows().size(), std::size_t(1));
}

void CacheFeedTest::laterStartHandsItsFilesOver() {
  const QString name = viewerqt::SingleInstance::linkName(QString::fromStdString(root_.cacheFolder().string()));
  viewerqt::SingleInstance running(name);
  QVERIFY(!running.forward({}));  // nobody runs yet
  QVERIFY(running.listen());
  std::vector<QStringList> received;
  running.received = [&](const QStringList& f) { received.push_back(f); };
  struct Case {
    const char* what;
    QStringList files;
  } cases[] = {
      {"two files", {"/jobs/a.svq7", QStringLiteral("/jobs/ä b.svq7")}},
      {"no file: just to the front", {}},
  };
  for (const Case& c : cases) {
    received.clear();
    viewerqt::SingleInstance later(name);
    QVERIFY2(later.forward(c.files), c.what);
    QTRY_VERIFY2_WITH_TIMEOUT(received.size() == 1, c.what, 2000);
    QCOMPARE(received[0], c.files);
  }
  // Another cache folder is another viewer.
  viewerqt::SingleInstance other(viewerqt::SingleInstance::linkName(QStringLiteral("/elsewhere/")));
  QVERIFY(!other.forward({}));
}

void CacheFeedTest::staleLinkIsTakenOver() {
  // A viewer that was killed leaves its socket behind: nobody answers on it.
  const QString name = viewerqt::SingleInstance::linkName(QString::fromStdString((root_.root() / "stale").string()));
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  const QByteArray path = name.toLocal8Bit();
  QVERIFY(std::size_t(path.size()) < sizeof a.sun_path);
  std::memcpy(a.sun_path, path.constData(), std::size_t(path.size()));
  QCOMPARE(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  ::close(fd);
  QVERIFY(QFileInfo::exists(name));
  viewerqt::SingleInstance viewer(name);
  QVERIFY(!viewer.forward({}));
  QVERIFY(viewer.listen());
  std::vector<QStringList> received;
  viewer.received = [&](const QStringList& f) { received.push_back(f); };
  QVERIFY(viewerqt::SingleInstance(name).forward({"/x.svq7"}));
  QTRY_COMPARE(received.size(), std::size_t(1));
}

void CacheFeedTest::linkOfAnotherUserGetsNothing() {
  if (::getuid() != 0) QSKIP("needs root to listen as another user");
  // Another user listens on the name first (a shared temporary folder): the files of a start
  // never reach it.
  const fs::path dir = root_.root() / "shared";
  fs::create_directories(dir);
  ::chmod(root_.root().c_str(), 0755);
  ::chmod(dir.c_str(), 01777);
  const std::string name = (dir / "link").string();
  int got[2], ready[2];
  QCOMPARE(::pipe(got), 0);
  QCOMPARE(::pipe(ready), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(got[0]);
    ::close(ready[0]);
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::memcpy(a.sun_path, name.c_str(), name.size());
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::chmod(name.c_str(), 0777) != 0 ||
        ::listen(fd, 4) != 0)
      ::_exit(3);
    (void)!::write(ready[1], "r", 1);
    for (;;) {
      const int c = ::accept(fd, nullptr, nullptr);
      char b[256];
      for (ssize_t n; c >= 0 && (n = ::read(c, b, sizeof b)) > 0;) (void)!::write(got[1], b, std::size_t(n));
      if (c >= 0) ::close(c);
    }
  }
  ::close(got[1]);
  ::close(ready[1]);
  bool forwarded = true;
  {
    // The child ends however this block is left.
    const std::unique_ptr<void, std::function<void(void*)>> reap(reinterpret_cast<void*>(1), [child](void*) {
      ::kill(child, SIGKILL);
      ::waitpid(child, nullptr, 0);
    });
    char r = 0;
    QCOMPARE(::read(ready[0], &r, 1), ssize_t(1));
    forwarded = viewerqt::SingleInstance(QString::fromStdString(name)).forward({"/secret/job.svq7"});
    QTest::qWait(200);
  }
  QVERIFY(!forwarded);
  char b[256];
  QCOMPARE(::read(got[0], b, sizeof b), ssize_t(0));  // nothing was written to it
  ::close(got[0]);
  ::close(ready[0]);
}

void CacheFeedTest::mainWindowOpensJobFiles() {
  viewerqt::MainWindow w(viewer_);
  w.show();
  QVERIFY(QTest::qWaitForWindowExposed(&w));
  QCOMPARE(w.windowTitle(), QString::fromStdString(strings_.text("IDS_MAIN_TITLE")));
  QCOMPARE(w.ui().buttonOpen->text(), QStringLiteral("Open..."));
  // The whole text shows.
  QVERIFY(w.ui().labelWaiting->heightForWidth(w.ui().labelWaiting->width()) <= w.ui().labelWaiting->height());
  if (!qEnvironmentVariableIsEmpty("VRN7_SCREENSHOTS"))
    QVERIFY(!uiqt::saveScreenshot(&w, QStringLiteral("main-window")).isEmpty());
  files_.requests.clear();
  w.ui().buttonOpen->click();
  QCOMPARE(files_.requests.size(), std::size_t(1));
  QCOMPARE(files_.requests[0].kind, std::string("open"));
  QCOMPARE(files_.requests[0].request.extensions, std::vector<std::string>{"svq7"});
  const fs::path p = root_.root() / "mine.svq7";
  Write(p, job_, 0644);
  files_.answer(p.string());
  QCOMPARE(openFiles(), std::vector<std::string>{p.string()});
  QVERIFY(!viewer_.windows().front()->ui().buttonSend->isHidden());
}

void CacheFeedTest::programRunsOncePerCacheFolder() {
  // The program itself, on this test's VRN7_ROOT.
  const QString link = viewerqt::SingleInstance::linkName(QString::fromStdString(root_.cacheFolder().string()));
  auto start = [](const QStringList& args) {
    auto p = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p->setProcessEnvironment(env);
    p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p->start(QStringLiteral(VRN7_VIEWER_PROGRAM), args);
    return p;
  };
  auto end = [](QProcess& p) {
    p.terminate();
    p.waitForFinished(10000);
  };
  std::unique_ptr<QProcess> first = start({});
  QVERIFY(first->waitForStarted());
  QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(link), 10000);
  // A later start, with a file or without, hands over and ends; the first keeps running.
  for (const QStringList& args :
       {QStringList{QString::fromStdString((root_.root() / "mine.svq7").string())}, QStringList{}}) {
    std::unique_ptr<QProcess> later = start(args);
    QVERIFY(later->waitForFinished(10000));
    QCOMPARE(later->exitStatus(), QProcess::NormalExit);
    QCOMPARE(later->exitCode(), 0);
    QCOMPARE(first->state(), QProcess::Running);
  }
  // Killed, the first leaves its link; the next start takes it over and stays, with a job of the
  // cache folder open.
  first->kill();
  first->waitForFinished(10000);
  QVERIFY(QFileInfo::exists(link));
  const fs::path pending = cache("400.svq7");
  Write(pending, job_, kComplete);
  std::unique_ptr<QProcess> next = start({});
  QVERIFY(!next->waitForFinished(1500));
  QCOMPARE(next->state(), QProcess::Running);
  std::unique_ptr<QProcess> again = start({});
  QVERIFY(again->waitForFinished(10000));
  QCOMPARE(again->exitCode(), 0);
  // Ended by a signal, it removes its link and keeps the job it still showed.
  end(*next);
  QCOMPARE(next->exitStatus(), QProcess::NormalExit);
  QVERIFY(!QFileInfo::exists(link));
  QVERIFY(fs::exists(pending));
}

void CacheFeedTest::onlyRegularFilesOpenAndTheRestIsAnAlertWithinASecond() {
  for (const auto& [what, path] : hostileFiles(root_.root())) {
    alerts_.shown.clear();
    QElapsedTimer t;
    t.start();
    // The way a later start's files arrive, and the command line's.
    QVERIFY2(!viewer_.open(path, true), what);
    QVERIFY2(t.elapsed() < 1000, what);
    QCOMPARE(alerts_.shown.size(), std::size_t(1));
    QCOMPARE(alerts_.shown[0].alert.message, strings_.text("IDS_ERR_READ"));
    const std::string reason =
        strings_.text(path.find("huge") != std::string::npos ? "IDS_ERR_TOO_LARGE" : "IDS_ERR_NOT_FILE");
    QVERIFY2(alerts_.shown[0].alert.informative == path + "\n" + reason, alerts_.shown[0].alert.informative.c_str());
  }
  QVERIFY(viewer_.windows().empty());
  // The program itself, given them on the command line: an error each, and it ends at once.
  QStringList args{QStringLiteral("--screenshots"), QString::fromStdString((root_.root() / "shots").string())};
  for (const auto& [what, path] : hostileFiles(root_.root() / "cli")) args << QString::fromStdString(path);
  QElapsedTimer t;
  t.start();
  std::unique_ptr<QProcess> p = startViewer(args, viewerEnvironment());
  QVERIFY(p->waitForFinished(10000));
  QCOMPARE(p->exitCode(), 1);
  QVERIFY2(t.elapsed() < 5000, "the program's start included");
  QCOMPARE(p->readAllStandardError().count("could not be read"), 4);

  // Handed to a running viewer by later starts: it alerts and stays responsive (a signal still
  // ends it at once).
  QProcessEnvironment env = viewerEnvironment();
  const fs::path shared = root_.root() / "tmp";
  fs::create_directories(shared);
  env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
  env.insert(QStringLiteral("TMPDIR"), QString::fromStdString(shared.string()));
  std::unique_ptr<QProcess> running = startViewer({}, env);
  QVERIFY(running->waitForStarted());
  const QString folder = QString::fromStdString((shared / ("vrn7-fileviewer-" + std::to_string(::getuid()))).string());
  QTRY_VERIFY_WITH_TIMEOUT(!QDir(folder).entryList(QDir::System | QDir::NoDotAndDotDot).isEmpty(), 10000);
  for (const auto& [what, path] : hostileFiles(root_.root() / "handed")) {
    std::unique_ptr<QProcess> later = startViewer({QString::fromStdString(path)}, env);
    QVERIFY2(later->waitForFinished(10000), what);
    QCOMPARE(later->exitCode(), 0);
  }
  QTest::qWait(500);
  QCOMPARE(running->state(), QProcess::Running);
  running->terminate();
  QVERIFY(running->waitForFinished(2000));
  QCOMPARE(running->exitStatus(), QProcess::NormalExit);
}

void CacheFeedTest::linkFolderOfAnotherUserIsRefused() {
  if (const std::string why = vrn7::test::whyNoOtherUser(); !why.empty()) QSKIP(why.c_str());
  const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR"), tmp = qgetenv("TMPDIR");
  const fs::path shared = root_.root() / "tmp";
  fs::create_directories(shared);
  ::chmod(root_.root().c_str(), 0755);
  ::chmod(shared.c_str(), 01777);
  qunsetenv("XDG_RUNTIME_DIR");
  qputenv("TMPDIR", QByteArray::fromStdString(shared.string()));
  const QString own = viewerqt::SingleInstance::fallbackFolder();
  // Made here when missing: the user's, closed to others; a mode opened later is closed again.
  QCOMPARE(viewerqt::SingleInstance::linkFolder(), own);
  struct stat st {};
  QCOMPARE(::lstat(own.toLocal8Bit().constData(), &st), 0);
  QCOMPARE(st.st_mode & 07777, mode_t(0700));
  ::chmod(own.toLocal8Bit().constData(), 0755);
  QCOMPARE(viewerqt::SingleInstance::linkFolder(), own);
  QCOMPARE(::lstat(own.toLocal8Bit().constData(), &st), 0);
  QCOMPARE(st.st_mode & 07777, mode_t(0700));
  fs::remove_all(own.toStdString());
  // Another user was first: a folder of theirs, or a link of theirs to a folder of the user's.
  const std::string name = own.toStdString(), mine = (root_.root() / "mine").string();
  fs::create_directory(mine);
  for (bool link : {false, true}) {
    QVERIFY(vrn7::test::asNobody(
        [&] { return link ? ::symlink(mine.c_str(), name.c_str()) == 0 : ::mkdir(name.c_str(), 0777) == 0; }));
    QVERIFY(viewerqt::SingleInstance::linkFolder().isEmpty());
    QVERIFY(viewerqt::SingleInstance::linkName(QStringLiteral("/cache")).isEmpty());
    QVERIFY(!viewerqt::SingleInstance(QString()).forward({}));
    fs::remove_all(name);
  }
  qputenv("XDG_RUNTIME_DIR", runtime);
  if (tmp.isNull())
    qunsetenv("TMPDIR");
  else
    qputenv("TMPDIR", tmp);
}

void CacheFeedTest::programWithoutRuntimeFolderRunsOnce() {
  // Three starts without a runtime folder: one viewer, the later two hand over and end.
  QProcessEnvironment env = viewerEnvironment();
  env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
  const fs::path shared = root_.root() / "tmp";
  fs::create_directories(shared);
  env.insert(QStringLiteral("TMPDIR"), QString::fromStdString(shared.string()));
  std::unique_ptr<QProcess> first = startViewer({}, env);
  QVERIFY(first->waitForStarted());
  const QString folder = QString::fromStdString((shared / ("vrn7-fileviewer-" + std::to_string(::getuid()))).string());
  QTRY_VERIFY_WITH_TIMEOUT(!QDir(folder).entryList(QDir::System | QDir::NoDotAndDotDot).isEmpty(), 10000);
  for (int i = 0; i < 2; ++i) {
    std::unique_ptr<QProcess> later = startViewer({}, env);
    QVERIFY(later->waitForFinished(10000));
    QCOMPARE(later->exitCode(), 0);
  }
  QCOMPARE(first->state(), QProcess::Running);
  first->terminate();
  QVERIFY(first->waitForFinished(10000));
}

void CacheFeedTest::screenshotsGiveEachJobItsPngAndOneLine() {
  // Two jobs of one name in two folders, and a name with a newline and a tab in it.
  const fs::path a = root_.root() / "a" / "job.svq7", b = root_.root() / "b" / "job.svq7",
                 odd = root_.root() / "a" / "two\nlines\t.svq7", shots = root_.root() / "shots";
  for (const fs::path& p : {a, b, odd}) {
    fs::create_directories(p.parent_path());
    Write(p, job_, 0644);
  }
  std::unique_ptr<QProcess> p = startViewer(
      {QStringLiteral("--screenshots"), QString::fromStdString(shots.string()), QString::fromStdString(a.string()),
       QString::fromStdString(b.string()), QString::fromStdString(odd.string())},
      viewerEnvironment());
  QVERIFY(p->waitForFinished(30000));
  QCOMPARE(p->exitCode(), 0);
  const QList<QByteArray> lines = p->readAllStandardOutput().trimmed().split('\n');
  QCOMPARE(lines.size(), 3);
  const std::string expected[] = {(shots / "job.png").string() + "\t", (shots / "job-2.png").string() + "\t",
                                  (shots / "two_lines_.png").string() + "\t"};
  for (int i = 0; i < 3; ++i) {
    QVERIFY2(lines[i].startsWith(QByteArray::fromStdString(expected[i])), lines[i].constData());
    QVERIFY(fs::file_size(expected[i].substr(0, expected[i].size() - 1)) > 0);
  }
  QCOMPARE(std::distance(fs::directory_iterator(shots), fs::directory_iterator()), 3);
}

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  CacheFeedTest t;
  return QTest::qExec(&t, argc, argv);
}

#include "cache_feed_test.moc"
