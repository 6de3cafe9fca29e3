// VRN7FileViewer [FILE...]: a window for each job file given, and for each job that arrives in the
// cache folder (those completed before the start too). One viewer runs per user: a later start
// hands its files to it and ends.
// VRN7FileViewer --screenshots DIR [FILE...], for scripts and the demo (runs offscreen): each
// window is written as DIR/<job>.png once drawn (<job>-2.png and so on for a name met before) and
// its path printed with its layers, one line each (control characters escaped). With files
// the program ends after their windows; without, it watches the cache folder and writes each
// job's window as it arrives, until it is ended.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QSocketNotifier>
#include <cstdio>
#include <string>

#include "cache_feed.h"
#include "command_line.h"
#include "document_window.h"
#include "main_window.h"
#include "paths.h"
#include "printer_panel.h"
#include "qt_services.h"
#include "shot_names.h"
#include "single_instance.h"
#include "viewer_app.h"

using namespace vrn7;

namespace {

std::string line(const QString& s) { return viewer::escapeLine(s.toStdString()); }

// The window as DIR/<job>.png, and "<png>\tlayers: <title>, ..." on standard output.
bool writeShot(viewerqt::DocumentWindow* w, const QString& dir, viewer::ShotNames& names) {
  QCoreApplication::processEvents();
  const QString path = QDir(dir).filePath(QString::fromStdString(names.take(w->document().file())));
  if (!w->grab().save(path, "PNG")) {
    std::fprintf(stderr, "VRN7FileViewer: cannot write %s\n", line(path).c_str());
    return false;
  }
  std::string layers;
  for (const std::string& t : w->document().layerTitles()) layers += (layers.empty() ? "" : ", ") + t;
  std::printf("%s\tlayers: %s\n", line(path).c_str(), viewer::escapeLine(layers).c_str());
  std::fflush(stdout);
  return true;
}

int gEndPipe[2] = {-1, -1};

void onEndSignal(int) {
  const char c = 0;
  (void)!write(gEndPipe[1], &c, 1);
}

// SIGTERM, SIGINT and SIGHUP (a logout) end the event loop, so that the link to later starts is
// removed; the windows are not closed, so the jobs the user has not dealt with stay in the cache
// folder and open again at the next start.
void endOnSignals(QApplication& app, viewerqt::Viewer& viewer) {
  if (pipe2(gEndPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  auto* n = new QSocketNotifier(gEndPipe[0], QSocketNotifier::Read, &app);
  QObject::connect(n, &QSocketNotifier::activated, &app, [&viewer] {
    for (viewerqt::DocumentWindow* w : viewer.windows()) w->document().keepJobFile();
    QCoreApplication::exit(0);  // quit() would close the windows first
  });
  struct sigaction sa {};
  sa.sa_handler = onEndSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  for (int s : {SIGTERM, SIGINT, SIGHUP}) sigaction(s, &sa, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // After Qt has taken its own options: --screenshots DIR before the first file; every other
  // argument is a file's name, whatever it looks like.
  QStringList args;
  QString shots;
  const cli::CommandLine commandLine{.options = {{"--screenshots", true,
                                                  [&](const char* v) {
                                                    shots = QString::fromLocal8Bit(v);
                                                    return true;
                                                  }}},
                                     .positional =
                                         [&](const char* arg) {
                                           args << QString::fromLocal8Bit(arg);
                                           return true;
                                         },
                                     .passUnknown = true,
                                     .optionsFirst = true};
  // A --screenshots without its folder is a file's name too.
  if (const auto parsed = cli::parseCommandLine(commandLine, argc, argv); !parsed.done())
    args << QString::fromLocal8Bit(parsed.arg);
  auto bundle = ui::Bundle::ofRunningProgram();
  if (!bundle) {
    std::fprintf(stderr, "VRN7FileViewer: cannot find the application folder\n");
    return 1;
  }
  uiqt::QtServices qt(*bundle);
  const ui::Services& s = qt.services();
  viewer::ThreadExecutor background;
  viewer::CupsJobSubmitter submitter;
  ui::ZdPrinter printers(s.printSystem, s.resources);
  viewerqt::PrinterSender sender(s.strings, {s.strings, s.alerts, s.mainQueue, printers, submitter});
  viewerqt::Viewer viewer({s.strings, s.alerts, s.files, s.mainQueue, background, sender});

  if (!shots.isEmpty()) {
    QDir().mkpath(shots);
    viewer::ShotNames names;
    int failed = 0;
    for (const QString& a : args) {
      viewerqt::DocumentWindow* w = viewer.open(a.toStdString(), true);
      if (!w) std::fprintf(stderr, "VRN7FileViewer: %s: the job file could not be read\n", line(a).c_str());
      if (!w || !writeShot(w, shots, names)) ++failed;
    }
    if (!args.isEmpty()) return failed ? 1 : 0;
    viewerqt::CacheFeed feed(viewer);
    feed.onWindow = [&shots, &names](viewerqt::DocumentWindow* w) { writeShot(w, shots, names); };
    feed.start();
    return app.exec();
  }

  endOnSignals(app, viewer);
  QStringList files;
  for (const QString& a : args) files << QFileInfo(a).absoluteFilePath();
  const QString linkName = viewerqt::SingleInstance::linkName(QString::fromStdString(img::cacheFolder()));
  if (linkName.isEmpty())
    std::fprintf(stderr,
                 "VRN7FileViewer: %s is not a folder of this user's alone; running without the link to later "
                 "starts\n",
                 line(viewerqt::SingleInstance::fallbackFolder()).c_str());
  viewerqt::SingleInstance link(linkName);
  // A viewer that starts at the same moment may win the link between the two steps.
  if (!linkName.isEmpty() && (link.forward(files) || (!link.listen() && link.forward(files)))) return 0;

  viewerqt::MainWindow main(viewer);
  qt.setWindow(&main);
  main.show();
  link.received = [&](const QStringList& handed) {
    QWidget* front = &main;
    for (const QString& f : handed)
      if (viewerqt::DocumentWindow* w = viewer.open(f.toStdString(), true)) front = w;
    viewerqt::bringToFront(front);
  };
  for (const QString& f : files) viewer.open(f.toStdString(), true);
  viewerqt::CacheFeed feed(viewer);
  feed.setAlertWindow(&main);
  feed.start();
  return app.exec();
}
